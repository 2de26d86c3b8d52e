// The named sets of --charset against iconv(3) itself: each set's codes
// converted one at a time, each code alone, as no part of fontx does, and
// the characters that come back compared with the set's.
#include "charsets.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

typedef std::pair<unsigned, unsigned> Range;

// The code point of the one character the two bytes of code are in enc, or
// 0 where they are none, part of one, or more than one.
unsigned long one_char(iconv_t cd, unsigned code)
{
    char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    char out[16];
    char *ip = in, *op = out;
    std::size_t il = 2, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0)
        return 0;
    if (iconv(cd, nullptr, nullptr, &op, &ol) == static_cast<std::size_t>(-1))
        return 0;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(out);
    std::size_t n = static_cast<std::size_t>(op - out);
    if (n == 0)
        return 0;
    std::size_t len = p[0] < 0x80 ? 1 : p[0] < 0xE0 ? 2 : p[0] < 0xF0 ? 3 : 4;
    if (len != n)
        return 0;
    unsigned long cp = len == 1 ? p[0] : len == 2 ? p[0] & 0x1F : len == 3 ? p[0] & 0x0F : p[0] & 0x07;
    for (std::size_t i = 1; i < len; i++)
        cp = cp << 6 | (p[i] & 0x3F);
    return cp;
}

// The distinct characters of the codes of ranges in enc, those from lo to hi.
std::vector<unsigned long> enumerate(const char *enc, const std::vector<Range> &ranges, unsigned long lo = 0,
                                     unsigned long hi = 0x10FFFF)
{
    iconv_t cd = iconv_open("UTF-8", enc);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << enc;
    std::vector<unsigned long> cps;
    if (cd == reinterpret_cast<iconv_t>(-1))
        return cps;
    for (const Range &r : ranges)
        for (unsigned code = r.first; code <= r.second; code++) {
            unsigned long cp = one_char(cd, code);
            if (cp != 0 && cp >= lo && cp <= hi)
                cps.push_back(cp);
        }
    iconv_close(cd);
    std::sort(cps.begin(), cps.end());
    cps.erase(std::unique(cps.begin(), cps.end()), cps.end());
    return cps;
}

std::vector<unsigned long> span(unsigned long first, unsigned long last)
{
    std::vector<unsigned long> cps;
    for (unsigned long cp = first; cp <= last; cp++)
        cps.push_back(cp);
    return cps;
}

std::vector<unsigned long> of(const std::string &name)
{
    std::vector<unsigned long> cps;
    std::string err;
    EXPECT_TRUE(charset_chars(name, &cps, &err)) << name << ": " << err;
    return cps;
}

TEST(Charsets, EachSetIsWhatIconvGivesItsCodes)
{
    const Range lead_high = {0x8000, 0xFFFF};
    std::vector<unsigned long> x0201 = span(0x20, 0x7E), kana = span(0xFF61, 0xFF9F);
    x0201.insert(x0201.end(), kana.begin(), kana.end());
    const std::vector<std::pair<std::string, std::vector<unsigned long>>> sets = {
        {"ascii", span(0x20, 0x7E)},
        {"jis-x0201", x0201},
        {"jis-x0208", enumerate("CP932", {{0x8140, 0x84BE}, {0x889F, 0x9872}, {0x989F, 0xEAA4}})},
        {"jis-level1", enumerate("CP932", {{0x889F, 0x9872}})},
        {"jis-level2", enumerate("CP932", {{0x989F, 0xEAA4}})},
        {"gb2312", enumerate("EUC-CN", {lead_high})},
        {"big5", enumerate("BIG5", {lead_high})},
        {"ksx1001", enumerate("EUC-KR", {lead_high})},
        {"hangul2350", enumerate("EUC-KR", {lead_high}, 0xAC00, 0xD7A3)},
    };
    std::string names;
    for (const auto &set : sets) {
        std::vector<unsigned long> cps = of(set.first);
        EXPECT_EQ(cps.size(), set.second.size()) << set.first;
        EXPECT_TRUE(cps == set.second) << set.first;
        names += (names.empty() ? "" : ", ") + set.first;
    }
    EXPECT_EQ(charset_names(), names);
}

// The counts the sets are known by, and the mapping they follow: CP932's
// wave dash, U+FF5E, where EUC-JP's is U+301C.
TEST(Charsets, TheSetsAreTheKnownOnes)
{
    EXPECT_EQ(of("jis-level1").size(), 2965u);
    EXPECT_EQ(of("hangul2350").size(), 2350u);
    EXPECT_EQ(of("jis-level1").size() + of("jis-level2").size() + 524u, of("jis-x0208").size());
    std::vector<unsigned long> x0208 = of("jis-x0208");
    EXPECT_TRUE(std::binary_search(x0208.begin(), x0208.end(), 0xFF5Eul));
    EXPECT_FALSE(std::binary_search(x0208.begin(), x0208.end(), 0x301Cul));
    EXPECT_FALSE(is_charset("jis"));
    std::vector<unsigned long> cps;
    std::string err;
    EXPECT_FALSE(charset_chars("jis", &cps, &err));
}

} // namespace
