// fontx import's codes: the charsets a bitmap font names, the arithmetic
// from Shift_JIS to JIS X 0208 checked against iconv's own tables of both,
// and the codes that a BDF of fontx export lists in FONTX_CODES_n.
#include "encoding.h"
#include "fontx_properties.h"
#include "import_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(JisOfSjis, TheStandardArithmetic)
{
    struct {
        unsigned sjis, jis;
    } cases[] = {
        {0x8140, 0x2121}, {0x817E, 0x215F}, {0x8180, 0x2160}, {0x819E, 0x217E}, {0x819F, 0x2221},
        {0x81FC, 0x227E}, {0x82A0, 0x2422}, {0x889F, 0x3021}, {0x9FFC, 0x5E7E}, {0xE040, 0x5F21},
        {0xEAA4, 0x7426}, {0xEFFC, 0x7E7E},
        // No double-byte code of JIS X 0208's 94 rows.
        {0x817F, 0}, {0x813F, 0}, {0x81FD, 0}, {0x8040, 0}, {0xA040, 0}, {0xDF9F, 0}, {0xF040, 0},
        {0xFC4B, 0}, {0x0041, 0}, {0x10000 + 0x8140, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(jis_of_sjis(c.sjis), c.jis) << std::hex << c.sjis;
}

// Every double-byte code that iconv's SHIFT_JIS reads is, by the
// arithmetic, the JIS code whose EUC-JP form reads as the same character;
// and none that the arithmetic refuses is a character there.
TEST(JisOfSjis, AgreesWithIconvOnEveryCode)
{
    S_CODEC sjis, euc;
    std::string err;
    ASSERT_TRUE(codec_open(&sjis, "SHIFT_JIS", &err)) << err;
    ASSERT_TRUE(codec_open(&euc, "EUC-JP", &err)) << err;
    int characters = 0;
    for (unsigned code = 0x8100; code <= 0xFFFF; code++) {
        char s[2] = {static_cast<char>(code >> 8), static_cast<char>(code)};
        std::string c = char_of_bytes(&sjis, s, 2);
        unsigned jis = jis_of_sjis(code);
        if (jis == 0) {
            if (code >> 8 <= 0xEF) {
                EXPECT_EQ(c, "") << std::hex << code;
            }
            continue;
        }
        unsigned e = jis | 0x8080;
        char b[2] = {static_cast<char>(e >> 8), static_cast<char>(e)};
        EXPECT_EQ(c, char_of_bytes(&euc, b, 2)) << std::hex << code;
        characters += !c.empty();
    }
    EXPECT_EQ(characters, 6879) << "JIS X 0208's characters";
}

TEST(CharsetOf, TheCharsetsOfBitmapFonts)
{
    struct {
        const char *registry, *encoding;
        bool known;
        const char *iconv;
        bool single_byte, gl94, jis;
    } cases[] = {
        {"ISO8859", "5", true, "ISO-8859-5", true, false, false},
        {"iso8859", "15", true, "ISO-8859-15", true, false, false},
        {"ISO8859", "0", false, "", false, false, false},
        {"ISO8859", "17", false, "", false, false, false},
        {"ISO8859", "x", false, "", false, false, false},
        {"KOI8", "R", true, "KOI8-R", true, false, false},
        {"koi8", "u", true, "KOI8-U", true, false, false},
        {"microsoft", "cp1251", true, "CP1251", true, false, false},
        {"JISX0201.1976", "0", true, "SHIFT_JIS", true, false, false},
        {"JISX0208.1983", "0", true, "EUC-JP", false, true, true},
        {"jisx0208.1990", "0", true, "EUC-JP", false, true, true},
        {"JISX0208.1983", "1", false, "", false, false, false},
        {"KSC5601.1987", "0", true, "EUC-KR", false, true, false},
        {"GB2312.1980", "0", true, "EUC-CN", false, true, false},
        {"ISO10646", "1", false, "", false, false, false},
        {"DEC", "DECTECH", false, "", false, false, false},
        {"", "", false, "", false, false, false},
    };
    for (const auto &c : cases) {
        S_CHARSET cs;
        std::string what = std::string(c.registry) + "-" + c.encoding;
        ASSERT_EQ(charset_of(c.registry, c.encoding, &cs), c.known) << what;
        if (!c.known)
            continue;
        EXPECT_EQ(cs.iconv, c.iconv) << what;
        EXPECT_EQ(cs.single_byte, c.single_byte) << what;
        EXPECT_EQ(cs.gl94, c.gl94) << what;
        EXPECT_EQ(cs.jis_x0208, c.jis) << what;
    }
}

// A value's tokens, a range's codes at consecutive points; any token not
// CODE=POINT or FIRST-LAST=POINT, both hexadecimal, a code of 16 bits and a
// point of Unicode's, refuses the whole value.
TEST(FontxCodes, TheTokensOfAValue)
{
    using Pairs = std::vector<std::pair<unsigned, unsigned long>>;
    const struct {
        const char *value;
        bool ok;
        Pairs listed;
    } cases[] = {
        {"867B-867E=E000 8790=E004 8791=2261", true,
         {{0x867B, 0xE000}, {0x867C, 0xE001}, {0x867D, 0xE002}, {0x867E, 0xE003}, {0x8790, 0xE004}, {0x8791, 0x2261}}},
        {"80=e000  ff-FF=F0000", true, {{0x80, 0xE000}, {0xFF, 0xF0000}}},
        {"FFFF=10FFFF 0-1=10FFFE", true, {{0xFFFF, 0x10FFFF}, {0x0, 0x10FFFE}, {0x1, 0x10FFFF}}},
        {"", true, {}},
        {"8790", false, {}},
        {"8790=", false, {}},
        {"=E000", false, {}},
        {"-8790=E000", false, {}},
        {"8790-=E000", false, {}},
        {"8790=E00G", false, {}},
        {"0x8790=E000", false, {}},
        {"8790=E000-E001", false, {}},
        {"867E-867B=E000", false, {}},
        {"10000=E000", false, {}},
        {"8790=110000", false, {}},
        {"0-1=10FFFF", false, {}},
        {"8790=E004 8791", false, {}},
    };
    for (const auto &c : cases) {
        Pairs listed = {{1, 2}};
        EXPECT_EQ(parse_fontx_codes(c.value, &listed), c.ok) << c.value;
        Pairs expected = {{1, 2}};
        expected.insert(expected.end(), c.listed.begin(), c.listed.end());
        EXPECT_EQ(listed, expected) << c.value;
    }
}

} // namespace
