#include "charsets.h"

#include "code_table.h"
#include "codes.h"
#include "encoding.h"
#include "items.h"

#include <algorithm>

namespace {

typedef std::pair<unsigned, unsigned> S_RANGE; // first and last, inclusive

// A set: its code points as they are, or the characters that an encoding
// gives a range of its codes, kept where they lie among those of within.
struct S_CHARSET_ROW {
    const char *name;
    const char *encoding;     // nullptr where ranges are code points
    S_RANGE ranges[3];        // {0, 0} after the last
    S_RANGE within;           // the code points kept of those the codes give
};

const S_RANGE ALL = {0, 0x10FFFF};

// The rows of JIS X 0208 are the codes of CP932 that Shift_JIS gives them:
// rows 1-8 at 8140-84BE, level 1 (rows 16-47) at 889F-9872, level 2 (rows
// 48-84) at 989F-EAA4; CP932's own rows (NEC's 13, IBM's) lie outside.
// The two-byte codes of the others all have a lead byte of 0x80 and above,
// and a code that is not one character gives none.
const S_CHARSET_ROW CHARSETS[] = {
    {"ascii", nullptr, {{0x20, 0x7E}}, ALL},
    {"jis-x0201", nullptr, {{0x20, 0x7E}, {0xFF61, 0xFF9F}}, ALL},
    {"jis-x0208", "CP932", {{0x8140, 0x84BE}, {0x889F, 0x9872}, {0x989F, 0xEAA4}}, ALL},
    {"jis-level1", "CP932", {{0x889F, 0x9872}}, ALL},
    {"jis-level2", "CP932", {{0x989F, 0xEAA4}}, ALL},
    {"gb2312", "EUC-CN", {{0x8000, 0xFFFF}}, ALL},
    {"big5", "BIG5", {{0x8000, 0xFFFF}}, ALL},
    {"ksx1001", "EUC-KR", {{0x8000, 0xFFFF}}, ALL},
    {"hangul2350", "EUC-KR", {{0x8000, 0xFFFF}}, {0xAC00, 0xD7A3}},
};

const S_CHARSET_ROW *charset_row(const std::string &name)
{
    for (const S_CHARSET_ROW &row : CHARSETS)
        if (name == row.name)
            return &row;
    return nullptr;
}

} // namespace

std::string charset_names()
{
    std::string names;
    for (const S_CHARSET_ROW &row : CHARSETS)
        names += (names.empty() ? "" : ", ") + std::string(row.name);
    return names;
}

bool is_charset(const std::string &name) { return charset_row(name) != nullptr; }

bool charset_chars(const std::string &name, std::vector<unsigned long> *cps, std::string *err)
{
    const S_CHARSET_ROW *row = charset_row(name);
    cps->clear();
    if (row == nullptr) {
        *err = "no such set";
        return false;
    }
    if (row->encoding == nullptr) {
        for (const S_RANGE &r : row->ranges)
            for (unsigned long cp = r.first; r.second != 0 && cp <= r.second; cp++)
                cps->push_back(cp);
        return true;
    }
    S_CODEC codec;
    if (!codec_open(&codec, row->encoding, err))
        return false;
    std::vector<bool> wanted(0x10000, false);
    for (const S_RANGE &r : row->ranges)
        for (unsigned code = r.first; r.second != 0 && code <= r.second; code++)
            wanted[code] = true;
    S_CODE_TABLE table;
    make_code_table(&codec, wanted, &table);
    for (unsigned code = 0; code < table.chars.size(); code++) {
        std::string utf8(table_char(table, code));
        if (utf8.empty())
            continue;
        unsigned long cp = code_point_of(utf8);
        if (cp >= row->within.first && cp <= row->within.second)
            cps->push_back(cp);
    }
    // Two codes may give one character (Big5 has such pairs).
    std::sort(cps->begin(), cps->end());
    cps->erase(std::unique(cps->begin(), cps->end()), cps->end());
    return true;
}

std::string set_kept(const std::string &name, unsigned long kept, unsigned long total,
                     const std::vector<S_SET_REST> &rest)
{
    std::string s = "kept " + grouped(kept) + " of the " + grouped(total) + " characters of " + name;
    const char *between = ": ";
    for (const S_SET_REST &r : rest) {
        if (r.n == 0)
            continue;
        s += between + grouped(r.n) + " " + (r.n == 1 ? r.one : r.many);
        between = ", ";
    }
    return s;
}
