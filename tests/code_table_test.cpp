// The code table against char_of_code and face_of_code, code by code: every
// code of 16 bits, the 256 of a single-byte font, and sets of codes that
// give each code other neighbours in its run, in encodings of one byte a
// character, of fixed widths, of several widths, and that compose characters.
#include "code_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char *const ENCODINGS[] = {
    "CP932",    "SHIFT_JIS", "EUC-JP",   "UCS-2BE",    "UCS-2LE",  "UTF-16BE", "UTF-16LE", "UTF-32BE",
    "UTF-32LE", "UCS-4BE",   "UTF-8",    "ISO-8859-1", "ISO-8859-5", "ISO-8859-7", "KOI8-R", "CP437",
    "IBM037",   "BIG5",      "BIG5-HKSCS", "GB18030",  "GBK",      "CP949",    "CP1255",   "CP1258",
    "TSCII",    "ASCII",     "UCS-4LE",  "WCHAR_T",
};

// Every code of the set, table against the code alone; how many have a character.
long expect_table_is_codes_alone(S_CODEC *c, const std::vector<unsigned> &codes, const char *what)
{
    std::vector<bool> wanted(0x10000, false);
    for (unsigned code : codes)
        wanted[code] = true;
    S_CODE_TABLE t;
    make_code_table(c, wanted, &t);
    long chars = 0;
    for (unsigned code : codes) {
        std::string ch = char_of_code(c, code);
        chars += !ch.empty();
        EXPECT_EQ(std::string(table_char(t, code)), ch) << c->name << ", " << what << ": code " << std::hex << code;
        EXPECT_EQ(std::string(table_face(t, code)), face_of_code(c, code))
            << c->name << ", " << what << ": code " << std::hex << code;
    }
    return chars;
}

TEST(CodeTable, EveryCodeAsCharOfCodeGivesIt)
{
    std::vector<unsigned> all, bytes, odd, sevenths, lows_and_highs;
    for (unsigned code = 0; code < 0x10000; code++) {
        all.push_back(code);
        if (code < 0x100)
            bytes.push_back(code);
        if (code % 2 == 1)
            odd.push_back(code);
        if (code % 7 == 3)
            sevenths.push_back(code);
        // Codes of one byte among those of two, as a double-byte font's first block has them.
        if (code < 0x180 || code >= 0xFF00)
            lows_and_highs.push_back(code);
    }
    for (const char *name : ENCODINGS) {
        S_CODEC c;
        std::string err;
        ASSERT_TRUE(codec_open(&c, name, &err)) << err;
        // An encoding whose codes are all none would prove little.
        EXPECT_GT(expect_table_is_codes_alone(&c, all, "all codes"), 16) << name;
        expect_table_is_codes_alone(&c, bytes, "codes 00-FF");
        expect_table_is_codes_alone(&c, odd, "odd codes");
        expect_table_is_codes_alone(&c, sevenths, "every seventh code");
        expect_table_is_codes_alone(&c, lows_and_highs, "0000-017F and FF00-FFFF");
    }
}

TEST(CodeTable, CodesNotAskedForAreNone)
{
    S_CODEC c;
    std::string err;
    ASSERT_TRUE(codec_open(&c, "CP932", &err)) << err;
    std::vector<bool> wanted(0x10000, false);
    for (unsigned code : {0x82A0, 0x41, 0x0A})
        wanted[code] = true;
    S_CODE_TABLE t;
    make_code_table(&c, wanted, &t);
    EXPECT_EQ(table_char(t, 0x82A0), "あ");
    EXPECT_EQ(table_char(t, 0x41), "A");
    EXPECT_EQ(table_char(t, 0x0A), "\n") << "a line feed, the runs' own separator, is a code's character too";
    EXPECT_EQ(table_face(t, 0x0A), "") << "without a face";
    EXPECT_EQ(table_char(t, 0x42), "") << "not asked for";
}

} // namespace
