// fontx list [--encoding NAME] FONT: the font's index, one glyph a line,
// tab-separated: ordinal, code, character (UTF-8, empty where the encoding
// has none), offset of the glyph in the file.
#include "verbs.h"

#include "encoding.h"
#include "findings.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>

// Number formatting by hand, into a line buffer: snprintf per field would
// cost more than all the rest of the listing.
static char *put_decimal(char *p, unsigned long long n)
{
    char buf[24], *d = buf + sizeof buf;
    do
        *--d = static_cast<char>('0' + n % 10);
    while ((n /= 10) != 0);
    std::size_t len = buf + sizeof buf - d;
    std::memcpy(p, d, len);
    return p + len;
}

static char *put_hex(char *p, unsigned long long n, int digits)
{
    char buf[24], *end = buf + sizeof buf, *d = end;
    while (n != 0 || end - d < digits) {
        *--d = "0123456789ABCDEF"[n & 15];
        n >>= 4;
    }
    *p++ = '0';
    *p++ = 'x';
    std::memcpy(p, d, end - d);
    return p + (end - d);
}

int verb_list(int argc, char *argv[])
{
    // Options, the encoding and the font.
    S_VERB_ARGS a;
    int status = parse_verb_args(argc, argv, "e", 1, 1, &a);
    if (status >= 0)
        return status;
    S_CODEC codec;
    S_FONT_VIEW f;
    if ((status = open_codec_and_font(a, &codec, &f)) != 0)
        return status;

    // The index, block by block, in a buffer written out as it fills.
    const S_LAYOUT &l = f.layout;
    long in_file = static_cast<long>(std::min<int64_t>(l.nglyphs, glyphs_in_file(l)));
    const std::size_t SIZE = 1 << 16, LINE = 80; // a line: two numbers of at most 20 digits, a face
                                                 // of at most 4 bytes, an offset, tabs, a line feed
    std::vector<char> buf(SIZE + LINE);
    char *p = buf.data();
    long n = 0;
    int digits = l.single_byte ? 2 : 4;
    std::vector<std::string> faces;
    const unsigned long RUN = 512; // codes whose characters are looked up at once
    for (long i = 0; i < l.nblocks && n < in_file; i++) {
        unsigned first = layout_block_start(f.image(), l, i), last = layout_block_end(f.image(), l, i);
        for (unsigned long code = first; code <= last && n < in_file; code++, n++) {
            if ((code - first) % RUN == 0)
                faces_of_codes(&codec, code, std::min<unsigned long>(last, code + RUN - 1), &faces);
            p = put_decimal(p, n);
            *p++ = '\t';
            p = put_hex(p, code, digits);
            *p++ = '\t';
            const std::string &face = faces[(code - first) % RUN];
            std::memcpy(p, face.data(), face.size());
            p += face.size();
            *p++ = '\t';
            p = put_hex(p, layout_glyph_offset(l, n), 1);
            *p++ = '\n';
            if (static_cast<std::size_t>(p - buf.data()) >= SIZE) {
                std::fwrite(buf.data(), 1, p - buf.data(), stdout);
                p = buf.data();
            }
        }
    }
    std::string out(buf.data(), p - buf.data());
    codec_close(&codec);
    if (n < l.nglyphs) {
        say(f.path, "the file ends before glyph " + std::to_string(n) + ": " + std::to_string(l.nglyphs - n) +
                        " of " + std::to_string(l.nglyphs) + " glyphs are missing (see fontx check)");
        status = 1;
    }
    return write_and_finish(out, status);
}
