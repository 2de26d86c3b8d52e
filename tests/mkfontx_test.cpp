// mkfontx refuses what FONTX cannot hold, naming the source line, and
// writes the header fields that glyphpeek and fontx read.
#include "run_tool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Each test runs the mkfontx binary inside a fresh temporary directory and checks its exit status,
// its exact error text or the bytes of the font it wrote. Sources are built as text by blocks()
// and code(), then go through make(); the pattern test calls run_tool directly, as it needs no
// source. SetUp must have filled dir before either is used, and TearDown deletes it with all it
// holds.
class Mkfontx : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, so this has to be a writable array.
        char templ[] = "/tmp/mkfontx-test-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    Result make(const std::string &source)
    {
        // EXPECT, not ASSERT: a fatal assertion can only stand in a function that returns void.
        EXPECT_TRUE(write_file(dir + "/font.txt", source));
        return run_tool({MKFONTX_BIN, "font.txt", "font.fon"}, "", dir, dir);
    }
};

// The code of one-code block i: 100, 200, ... ff00.
std::string code(int i)
{
    char hex[16];
    // i = 254 gives ff00; 255 would give 10000, past 16 bits. Codes below 100 stay free, so the
    // extra block 20 20 overlaps none of these.
    std::snprintf(hex, sizeof hex, "%x00", i + 1);
    return hex;
}

std::string blocks(int n)
{
    std::string out;
    for (int i = 0; i < n; i++)
        out += "block " + code(i) + " " + code(i) + "\n";
    return out;
}

TEST_F(Mkfontx, RefusesWhatTheFormatCannotHoldNamingTheLine)
{
    struct {
        std::string source;
        std::string error;
    } cases[] = {
        {"name N\nsize 8 8\n" + blocks(255) + "block 20 20\n",
         "mkfontx: font.txt:258: more than 255 blocks: the count has one byte\n"},
        {"size 8 8\nblock 8140 10000\n", "mkfontx: font.txt:2: block reaches beyond ffff: codes have 16 bits\n"},
        {"; wide\nsize 256 8\n", "mkfontx: font.txt:2: size wants a width and a height of 1 to 255\n"},
        {"size 8 0\n", "mkfontx: font.txt:1: size wants a width and a height of 1 to 255\n"},
    };
    // The cases share one directory, so a font.fon written by one would fail the later ones too.
    for (const auto &c : cases) {
        Result r = make(c.source);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.error);
        EXPECT_NE(access((dir + "/font.fon").c_str(), F_OK), 0) << "no file written for " << c.error;
    }
}

TEST_F(Mkfontx, WritesADoubleByteFontOf255Blocks)
{
    std::string source = "name N\nsize 8 1\n" + blocks(255);
    for (int i = 0; i < 255; i++)
        source += "glyph " + code(i) + "\n#.......\n";
    Result r = make(source);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string font = read_file(dir + "/font.fon");
    // 18 + 1020 + 255 = 1293 bytes, a glyph of 8 x 1 dots taking one. Fatal, because the indexing
    // below relies on this length.
    ASSERT_EQ(font.size(), 18u + 4 * 255 + 255);
    EXPECT_EQ(font[16], '\x01') << "code type: double-byte";
    EXPECT_EQ(font[17], '\xFF') << "Tnum";
    // Codes are stored low byte first. The length 4 is given because the literal begins with a
    // zero byte.
    EXPECT_EQ(font.substr(18 + 4 * 254, 4), std::string("\x00\xFF\x00\xFF", 4)) << "the last block, ff00-ff00";
}

TEST_F(Mkfontx, PatternsOfMoreThan65536GlyphsTakeMoreBlocks)
{
    struct {
        long count;
        std::string table; // Tnum and the blocks
    } cases[] = {
        {65536, std::string("\x01" "\x00\x00\xFF\xFF", 5)},
        {65537, std::string("\x02" "\x00\x00\xFF\xFF" "\x00\x00\x00\x00", 9)},
        {131069, std::string("\x02" "\x00\x00\xFF\xFF" "\x00\x00\xFC\xFF", 9)},
    };
    // For 131069, the second block holds 131069 - 65536 = 65533 glyphs, so it ends at fffc, stored
    // as FC FF.
    for (const auto &c : cases) {
        Result r = run_tool({MKFONTX_BIN, "--pattern", "8", "1", std::to_string(c.count), "p.fon"}, "", dir, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string font = read_file(dir + "/p.fon");
        EXPECT_EQ(font[16], '\x01') << "code type: double-byte";
        EXPECT_EQ(font.substr(17, c.table.size()), c.table) << c.count << " glyphs";
        EXPECT_EQ(font.size(), 17 + c.table.size() + c.count) << c.count << " glyphs";
    }
    Result r = run_tool({MKFONTX_BIN, "--pattern", "8", "1", std::to_string(255L * 65536 + 1), "p.fon"}, "", dir, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "mkfontx: --pattern: more than 255 blocks of 65536 glyphs: the count has one byte\n");
}

} // namespace
