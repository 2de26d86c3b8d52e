// libFuzzer target: an encoding's codes and characters, both ways. A code's
// character must give the code back, or another code of the same character
// (a character two codes share); the faces of a run of codes must be those
// of its codes one at a time; a character's code must have a character;
// utf8_length must stay inside its text.
//
// Input layout: a byte choosing the encoding, then the rest read twice: as
// 16-bit big-endian codes (the first two of them also give a run of codes),
// and as UTF-8 text.
#include "code_table.h"
#include "encoding.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

static const char *const NAMES[] = {"CP932", "UCS-2BE", "UTF-8", "ISO-8859-1", "EUC-JP"};
static const std::size_t COUNT = sizeof NAMES / sizeof NAMES[0];
static S_CODEC codecs[COUNT];

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    for (std::size_t i = 0; i < COUNT; i++) {
        std::string err;
        if (!codec_open(&codecs[i], NAMES[i], &err)) {
            std::fprintf(stderr, "codec_fuzz: %s\n", err.c_str());
            std::abort();
        }
    }
    return 0;
}

static void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    S_CODEC *c = &codecs[data[0] % COUNT];
    bool utf8 = data[0] % COUNT == 2;
    std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);

    // The codes: each character found names a code of its own.
    std::vector<unsigned long> codes;
    for (std::size_t i = 0; i + 1 < rest.size(); i += 2)
        codes.push_back(static_cast<unsigned char>(rest[i]) << 8 | static_cast<unsigned char>(rest[i + 1]));
    for (unsigned long code : codes) {
        std::string ch = char_of_code(c, code), face = face_of_code(c, code);
        check(face.empty() || face == ch);
        if (ch.empty())
            continue;
        check(utf8_length(ch, 0) == ch.size());
        unsigned long back = 0;
        check(code_of_char(c, ch, &back));
        check(back == code || char_of_code(c, back) == ch);
    }

    // A table of the codes and, from the first code, as many after it as
    // the second's low byte: each as the code alone.
    if (!codes.empty()) {
        std::vector<bool> wanted(0x10000, false);
        for (unsigned long code : codes)
            wanted[code] = true;
        unsigned long first = codes[0], last = codes.size() >= 2 ? first + (codes[1] & 0xFF) : first;
        for (unsigned long code = first; code <= last && code <= 0xFFFF; code++)
            wanted[code] = true;
        S_CODE_TABLE table;
        make_code_table(c, wanted, &table);
        for (unsigned code = 0; code <= 0xFFFF; code++)
            if (wanted[code])
                check(table_char(table, code) == char_of_code(c, code) && table_face(table, code) == face_of_code(c, code));
    }

    // The text: a character's code has a character, and in UTF-8 the code
    // is the character's own bytes, so iconv agrees that they are valid.
    for (std::size_t at = 0; at < rest.size();) {
        std::size_t len = utf8_length(rest, at);
        check(len <= rest.size() - at);
        if (len == 0) {
            at++;
            continue;
        }
        std::string ch = rest.substr(at, len);
        unsigned long code = 0;
        bool found = code_of_char(c, ch, &code);
        check(!utf8 || found);
        if (found) {
            check(!char_of_code(c, code).empty());
            unsigned long bytes = 0;
            for (unsigned char b : ch)
                bytes = bytes << 8 | b;
            check(!utf8 || code == bytes);
        }
        at += len;
    }
    return 0;
}
