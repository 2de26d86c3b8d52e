// fontx chart, run on fixture fonts made here: the PNG decoded with libpng
// and its pixels compared, at the places the chart's geometry puts them,
// with the fixture's bits; then bad arguments and unwritable output in a
// table of exact messages and statuses, and the README's chart kept up to
// date.
//
// The geometry, for glyphs of 14 pixels or more high: labels of the 5 x 7
// label font at 2 pixels a dot, a margin of 8 pixels, cells padded by 4
// around the glyph, one-pixel rules between cells. So for an 8 x 8 font at
// its default scale of 2, with two-digit row labels: the grid's left rule is
// at x = 8 + 30 = 38, column c's cell starts at x = 39 + 25 c; the column
// labels are 22 pixels high, so the first rule is at y = 30, row r's cell
// starts at y = 31 + 25 r, and its glyph 4 pixels in from the cell's corner.
#include "fontx_file.h"
#include "chart.h"
#include "fixture_folder.h"
#include "png_decode.h"
#include "run_tool.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

const unsigned char PAPER = 255, RULE = 136, ABSENT = 204;

/* ---- fixtures ---- */

// A FONTX file: header, block table (tnum, if given, is the count byte as
// written), glyph bytes.
std::string fontx(int width, int height, int code_type, std::vector<std::pair<unsigned, unsigned>> blocks,
                  const std::string &glyphs, int tnum = -1)
{
    std::string f = "FONTX2FIXTURE";
    f.resize(14, ' ');
    f += static_cast<char>(width);
    f += static_cast<char>(height);
    f += static_cast<char>(code_type);
    if (code_type == 0)
        return f + glyphs;
    f += static_cast<char>(tnum >= 0 ? tnum : blocks.size());
    for (auto b : blocks)
        for (unsigned code : {b.first, b.second}) {
            f += static_cast<char>(code & 0xFF);
            f += static_cast<char>(code >> 8);
        }
    return f + glyphs;
}


// abc.fon's glyphs, for codes 41-43: a box, a diagonal, a checkerboard.
const std::string BOX = bytes({0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF});
const std::string DIAGONAL = bytes({0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01});
const std::string CHECKER = bytes({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55});

// Glyph c of the single-byte fixture: its code in the top row, the code
// inverted in the bottom one, so that every cell is told from the others.
std::string single_byte_glyph(int c)
{
    std::string g(8, '\0');
    g[0] = static_cast<char>(c);
    g[7] = static_cast<char>(~c);
    return g;
}

std::string single_byte_glyphs()
{
    std::string g;
    for (int c = 0; c < 256; c++)
        g += single_byte_glyph(c);
    return g;
}

// 257 blocks of one code each, whose count byte says 1; block 256 holds
// code 2000.
std::string overflowed()
{
    std::vector<std::pair<unsigned, unsigned>> blocks;
    for (unsigned i = 0; i < 256; i++)
        blocks.emplace_back(0x1000 + i, 0x1000 + i);
    blocks.emplace_back(0x2000, 0x2000);
    return fontx(8, 8, 1, blocks, std::string(8 * 256, '\0') + BOX, 1);
}

std::map<std::string, std::string> fixtures()
{
    return {
        {"abc.fon", fontx(8, 8, 1, {{0x41, 0x43}}, BOX + DIAGONAL + CHECKER)},
        // 5 dots wide, every padding bit set.
        {"padded.fon", fontx(5, 8, 1, {{0x30, 0x30}}, std::string(8, '\xFF'))},
        // Three codes in its block, two and a half glyphs in the file.
        {"short.fon", fontx(8, 8, 1, {{0x41, 0x43}}, BOX + DIAGONAL + "\xFF\xFF\xFF\xFF")},
        {"single.fon", fontx(8, 8, 0, {}, single_byte_glyphs())},
        {"bands.fon", fontx(8, 8, 1, {{0x8140, 0x8142}, {0x8240, 0x8240}}, BOX + DIAGONAL + CHECKER + BOX)},
        {"overflowed.fon", overflowed()},
        {"type2.fon", fontx(8, 8, 2, {{0x41, 0x41}}, BOX)},
        {"noblocks.fon", fontx(8, 8, 1, {}, "")},
        {"flat.fon", fontx(8, 0, 1, {{0x41, 0x41}}, "")},
        {"notfont.fon", "GIF89a, or anything but a font"},
        {"header.fon", "FONTX2AB"},
        {"count.fon", fontx(8, 8, 1, {}, "").substr(0, 17)},
        {"table.fon", fontx(8, 8, 1, {{0x41, 0x41}, {0x42, 0x42}}, "").substr(0, 20)},
        {"empty.fon", ""},
        {"huge.fon", fontx(255, 255, 1, {{0x0000, 0x0FFF}}, "")},
        {"big16.fon", fontx(16, 16, 1, {{0x0000, 0x0FFF}}, "")},
    };
}

std::string fixture_dir;

const ::testing::Environment *const fixtures_env =
    ::testing::AddGlobalTestEnvironment(new FixtureFolder(&fixture_dir, "fontx-chart", {"dir.fon", "dir.png"}, fixtures));

Result fontx_chart(std::vector<std::string> args, const std::string &stdout_path = "")
{
    args.insert(args.begin(), {FONTX_BIN, "chart"});
    return run_tool(args, "", fixture_dir, fixture_dir, stdout_path);
}

/* ---- the picture ---- */

// Charts the fixture with the given options and decodes the PNG.
S_PICTURE chart(const std::string &font, std::vector<std::string> options = {})
{
    options.push_back(font);
    options.push_back("out.png");
    unlink((fixture_dir + "/out.png").c_str());
    Result r = fontx_chart(options);
    EXPECT_EQ(r.status, 0) << r.err;
    S_PICTURE p;
    EXPECT_TRUE(decode(read_file(fixture_dir + "/out.png"), &p)) << "out.png is not a PNG file";
    return p;
}

// Where the picture differs from text in the label font at (x, y), 2
// pixels a dot: "" when it does not.
std::string label_difference(const S_PICTURE &p, int x, int y, const std::string &text)
{
    S_FONT_VIEW labels;
    std::string err;
    if (!load_label_font(&labels, &err))
        return err;
    for (std::size_t i = 0; i < text.size(); i++) {
        long n = ordinal_of_code(labels.image(), labels.layout, static_cast<unsigned char>(text[i]));
        if (n < 0)
            return std::string("the label font lacks ") + text[i];
        std::string glyph(reinterpret_cast<const char *>(labels.image() + labels.layout.start_offset + n * 7), 7);
        std::string d = glyph_difference(p, x + 12 * static_cast<int>(i), y, glyph, 5, 7, 2);
        if (!d.empty())
            return std::string("label ") + text[i] + ": " + d;
    }
    return "";
}

/* ---- pixels where the tests look ---- */

TEST(ChartPixels, CellsOfADoubleByteFont)
{
    S_PICTURE p = chart("abc.fon");
    ASSERT_EQ(p.width, 8 + 30 + 16 * 25 + 1 + 8);
    ASSERT_EQ(p.height, 8 + 22 + 1 + 25 + 8);
    // Codes 41, 42 and 43 are columns 1 to 3 of row 40; their glyphs are
    // 16 pixels square, 4 pixels in.
    EXPECT_EQ(glyph_difference(p, 39 + 25 * 1 + 4, 35, BOX, 8, 8, 2), "");
    EXPECT_EQ(glyph_difference(p, 39 + 25 * 2 + 4, 35, DIAGONAL, 8, 8, 2), "");
    EXPECT_EQ(glyph_difference(p, 39 + 25 * 3 + 4, 35, CHECKER, 8, 8, 2), "");
    // The rest of the row is codes the font lacks: shaded, whole cells.
    EXPECT_TRUE(filled(p, 39, 31, 24, 24, ABSENT));
    for (int c = 4; c < 16; c++)
        EXPECT_TRUE(filled(p, 39 + 25 * c, 31, 24, 24, ABSENT)) << "column " << c;
    // A held glyph's cell is white around its glyph.
    EXPECT_TRUE(filled(p, 64, 31, 24, 4, PAPER));
    // The rules: the grid's left edge, between columns, below the labels.
    EXPECT_TRUE(filled(p, 38, 30, 1, 26, RULE));
    EXPECT_TRUE(filled(p, 63, 31, 1, 24, RULE));
    EXPECT_TRUE(filled(p, 38, 30, 16 * 25 + 1, 1, RULE));
    EXPECT_TRUE(filled(p, 38, 55, 16 * 25 + 1, 1, RULE));
}

TEST(ChartPixels, LabelsInTheLabelFont)
{
    S_PICTURE p = chart("abc.fon");
    // The column digits, centred over their columns; the row's code at its
    // left, right-aligned against the grid.
    for (int c = 0; c < 16; c++)
        EXPECT_EQ(label_difference(p, 39 + 25 * c + 7, 12, std::string(1, "0123456789ABCDEF"[c])), "");
    EXPECT_EQ(label_difference(p, 38 - 4 - 22, 31 + 5, "40"), "");
    // Nothing else on the page: its top margin and the top left corner.
    EXPECT_TRUE(filled(p, 0, 0, p.width, 8, PAPER));
    EXPECT_TRUE(filled(p, 0, 8, 38, 22, PAPER));
}

TEST(ChartPixels, Scale)
{
    // At 3 pixels a dot: cells of 24 + 8 pixels.
    S_PICTURE p = chart("abc.fon", {"--scale", "3"});
    ASSERT_EQ(p.width, 8 + 30 + 16 * 33 + 1 + 8);
    EXPECT_EQ(glyph_difference(p, 39 + 33 * 1 + 4, 35, BOX, 8, 8, 3), "");
    EXPECT_EQ(glyph_difference(p, 39 + 33 * 3 + 4, 35, CHECKER, 8, 8, 3), "");

    // At 1, the glyphs are 8 pixels high, and the labels 7, at 1 pixel a
    // dot: a margin of 4, row labels 11 + 4 wide, cells 8 + 4 square,
    // column labels 7 + 4 high.
    p = chart("abc.fon", {"--scale=1"});
    ASSERT_EQ(p.width, 4 + 15 + 16 * 13 + 1 + 4);
    ASSERT_EQ(p.height, 4 + 11 + 1 + 13 + 4);
    EXPECT_EQ(glyph_difference(p, 20 + 13 * 2 + 2, 18, DIAGONAL, 8, 8, 1), "");
    EXPECT_TRUE(filled(p, 20, 16, 12, 12, ABSENT));
}

TEST(ChartPixels, PaddingBitsAreNotDrawn)
{
    // 5 x 8 at scale 2: a glyph of 10 x 16 pixels, in a cell of 18 x 24.
    S_PICTURE p = chart("padded.fon");
    EXPECT_EQ(glyph_difference(p, 39 + 4, 35, std::string(8, '\xF8'), 5, 8, 2), "");
    EXPECT_TRUE(filled(p, 39 + 4 + 10, 31, 4, 24, PAPER));
}

TEST(ChartPixels, GlyphsBeyondTheFileAreShaded)
{
    S_PICTURE p = chart("short.fon");
    EXPECT_EQ(glyph_difference(p, 39 + 25 * 1 + 4, 35, BOX, 8, 8, 2), "");
    EXPECT_EQ(glyph_difference(p, 39 + 25 * 2 + 4, 35, DIAGONAL, 8, 8, 2), "");
    EXPECT_TRUE(filled(p, 39 + 25 * 3, 31, 24, 24, ABSENT));
}

TEST(ChartPixels, SingleByteFontIsOneTable)
{
    S_PICTURE p = chart("single.fon");
    ASSERT_EQ(p.width, 8 + 30 + 16 * 25 + 1 + 8);
    ASSERT_EQ(p.height, 8 + 22 + 1 + 16 * 25 + 8);
    for (int code = 0; code < 256; code++) {
        int r = code >> 4, c = code & 0xF;
        EXPECT_EQ(glyph_difference(p, 39 + 25 * c + 4, 31 + 25 * r + 4, single_byte_glyph(code), 8, 8, 2), "")
            << "code " << code;
    }
    EXPECT_EQ(label_difference(p, 12, 31 + 25 * 15 + 5, "F0"), "");
}

TEST(ChartPixels, BandsWhereTheHighByteChanges)
{
    // Four-digit row labels: the grid starts at x = 8 + 54. Each band has
    // its heading (81xx with the column digits); 8 pixels between bands.
    S_PICTURE p = chart("bands.fon");
    ASSERT_EQ(p.height, 8 + (22 + 1 + 25) + 8 + (22 + 1 + 25) + 8);
    EXPECT_EQ(label_difference(p, 12, 12, "81xx"), "");
    EXPECT_EQ(label_difference(p, 12, 36, "8140"), "");
    EXPECT_EQ(glyph_difference(p, 63 + 4, 35, BOX, 8, 8, 2), "");
    EXPECT_EQ(glyph_difference(p, 63 + 25 * 2 + 4, 35, CHECKER, 8, 8, 2), "");
    EXPECT_EQ(label_difference(p, 12, 64 + 4, "82xx"), "");
    EXPECT_EQ(label_difference(p, 63 + 7, 64 + 4, "0"), "");
    EXPECT_EQ(label_difference(p, 12, 64 + 23 + 5, "8240"), "");
    EXPECT_EQ(glyph_difference(p, 63 + 4, 64 + 23 + 4, BOX, 8, 8, 2), "");
    EXPECT_TRUE(filled(p, 63 + 25, 64 + 23, 24, 24, ABSENT));
}

TEST(ChartPixels, PartOfAFont)
{
    // Codes outside the range are shaded as if the font lacked them.
    S_PICTURE p = chart("abc.fon", {"--codes", "0x42-42"});
    EXPECT_TRUE(filled(p, 39 + 25 * 1, 31, 24, 24, ABSENT));
    EXPECT_EQ(glyph_difference(p, 39 + 25 * 2 + 4, 35, DIAGONAL, 8, 8, 2), "");
    EXPECT_TRUE(filled(p, 39 + 25 * 3, 31, 24, 24, ABSENT));
}

TEST(ChartPixels, OverflowedBlockCount)
{
    // All 257 blocks are read: the last one's glyph is drawn, in the last row.
    S_PICTURE p = chart("overflowed.fon");
    int rows = 16 + 1, bands = 2;
    ASSERT_EQ(p.height, 8 + bands * 23 + 8 + rows * 25 + 8);
    EXPECT_EQ(glyph_difference(p, 63 + 4, p.height - 8 - 25 + 4, BOX, 8, 8, 2), "");
}

/* ---- messages and statuses ---- */

struct S_CASE {
    std::string name;
    std::vector<std::string> args;
    int status;
    std::string err;               // standard error, exactly
    bool png = false;              // whether out.png is there afterwards
    bool full_stdout = false;      // standard output on a full disk
};

const std::string USAGE = "usage: fontx chart [--scale N] [--codes FIRST-LAST] FONT OUT.png\n";

std::vector<S_CASE> cases()
{
    return {
        // Arguments.
        {"NoArguments", {}, 2, "fontx chart: too few arguments\n" + USAGE},
        {"OneArgument", {"abc.fon"}, 2, "fontx chart: too few arguments\n" + USAGE},
        {"ThreeArguments", {"abc.fon", "out.png", "x"}, 2, "fontx chart: too many arguments\n" + USAGE},
        {"UnknownOption", {"--size", "2", "abc.fon", "out.png"}, 2, "fontx chart: unknown option '--size'\n" + USAGE},
        {"ScaleZero", {"--scale", "0", "abc.fon", "out.png"}, 2,
         "fontx chart: --scale wants a whole number from 1 to 100, not '0'\n" + USAGE},
        {"ScaleTooLarge", {"--scale=101", "abc.fon", "out.png"}, 2,
         "fontx chart: --scale wants a whole number from 1 to 100, not '101'\n" + USAGE},
        {"ScaleNotANumber", {"--scale", "+2", "abc.fon", "out.png"}, 2,
         "fontx chart: --scale wants a whole number from 1 to 100, not '+2'\n" + USAGE},
        {"ScaleWithoutValue", {"abc.fon", "out.png", "--scale"}, 2, "fontx chart: --scale wants a number\n" + USAGE},
        {"ScaleEmpty", {"--scale=", "abc.fon", "out.png"}, 2,
         "fontx chart: --scale wants a number\n" + USAGE},
        {"CodesWithoutValue", {"abc.fon", "out.png", "--codes"}, 2, "fontx chart: --codes wants FIRST-LAST\n" + USAGE},
        {"CodesNotARange", {"--codes", "41", "abc.fon", "out.png"}, 2,
         "fontx chart: --codes wants FIRST-LAST, two 16-bit codes in hexadecimal (8140-84BE), not '41'\n" + USAGE},
        {"CodesBeyond16Bits", {"--codes", "0-10000", "abc.fon", "out.png"}, 2,
         "fontx chart: --codes wants FIRST-LAST, two 16-bit codes in hexadecimal (8140-84BE), not '0-10000'\n" +
             USAGE},
        {"CodesBackwards", {"--codes", "43-41", "abc.fon", "out.png"}, 2,
         "fontx chart: --codes 43-41: the first code is above the last\n" + USAGE},

        // Fonts that cannot be charted.
        {"MissingFont", {"missing.fon", "out.png"}, 2, "fontx chart: missing.fon: No such file or directory\n"},
        {"Directory", {"dir.fon", "out.png"}, 2, "fontx chart: dir.fon: Is a directory\n"},
        {"EmptyFile", {"empty.fon", "out.png"}, 1, "fontx chart: empty.fon: the file is empty: not a FONTX file\n"},
        {"NotAFont", {"notfont.fon", "out.png"}, 1,
         "fontx chart: notfont.fon: no FONTX2 signature: not a FONTX file\n"},
        {"ShortHeader", {"header.fon", "out.png"}, 1,
         "fontx chart: header.fon: the file ends inside its header, after 8 of 17 bytes\n"},
        {"ShortBlockTable", {"table.fon", "out.png"}, 1,
         "fontx chart: table.fon: the file ends inside its block table, after 0 of its 2 blocks\n"},
        {"UnknownCodeType", {"type2.fon", "out.png"}, 1,
         "fontx chart: type2.fon: unknown code type 2 (0 is single-byte, 1 double-byte)\n"},
        {"NoBlockCount", {"count.fon", "out.png"}, 1,
         "fontx chart: count.fon: the file ends before its block count, after 17 bytes\n"},
        {"EmptyGlyphs", {"flat.fon", "out.png"}, 1, "fontx chart: flat.fon: the height is 0 dots: the glyphs hold nothing to draw\n"},
        {"NoGlyph", {"noblocks.fon", "out.png"}, 1, "fontx chart: noblocks.fon: no glyph to draw\n"},
        {"NoGlyphInRange", {"--codes", "9000-9fff", "abc.fon", "out.png"}, 1,
         "fontx chart: abc.fon: no glyph in codes 9000-9FFF\n"},
        {"TooLarge", {"huge.fon", "out.png"}, 1,
         "fontx chart: huge.fon: the chart would be 4295 x 68088 pixels, more than 200 million; "
         "try part of the font with --codes FIRST-LAST\n"},
        {"TooLargeAtThatScale", {"--scale", "20", "big16.fon", "out.png"}, 1,
         "fontx chart: big16.fon: the chart would be 5335 x 84728 pixels, more than 200 million; "
         "try --scale 1, or part of the font with --codes FIRST-LAST\n"},

        // What the reading found, said on the way.
        {"GlyphsBeyondTheFile", {"short.fon", "out.png"}, 0,
         "fontx chart: short.fon: 1 glyph missing, from code 0x0043 on: the file is too short; drawn as missing\n",
         true},
        {"OverflowedCount", {"overflowed.fon", "out.png"}, 0,
         "fontx chart: overflowed.fon: reading 257 blocks, not the 1 the block count says: the count overflowed "
         "its one byte, and 257 blocks fit the file exactly\n",
         true},
        {"PartOfAHugeFont", {"--codes", "0-FF", "huge.fon", "out.png"}, 0,
         "fontx chart: huge.fon: 256 glyphs missing, from code 0x0000 on: the file is too short; drawn as missing\n",
         true},

        // Output that cannot be written.
        {"NoSuchFolder", {"abc.fon", "nowhere/out.png"}, 1,
         "fontx chart: nowhere/out.png: No such file or directory\n"},
        // A folder is refused before the font is drawn: this chart is too large.
        {"OutIsAFolder", {"huge.fon", "dir.png"}, 1, "fontx chart: dir.png: Is a directory\n"},
        // A PNG file under another name would be opened as something else.
        {"NotPngName", {"abc.fon", "out.jpg"}, 2,
         "fontx chart: OUT.png 'out.jpg' is not a .png name: the picture is a PNG file; give a name ending in .png, "
         "or - for standard output\n" + USAGE},
        {"NotPngInAFolderOfADot", {"abc.fon", "dir.png/chart.PNG.gif"}, 2,
         "fontx chart: OUT.png 'dir.png/chart.PNG.gif' is not a .png name: the picture is a PNG file; give a name "
         "ending in .png, or - for standard output\n" + USAGE},
        {"OutIsTheFont", {"abc.fon", "./abc.fon"}, 2,
         "fontx chart: ./abc.fon: is the font file itself; not replaced by its chart\n"},
        {"FullDisk", {"abc.fon", "-"}, 1, "fontx chart: standard output: No space left on device\n", false, true},
    };
}

class ChartCase : public ::testing::TestWithParam<S_CASE> {};

TEST_P(ChartCase, Run)
{
    const S_CASE &c = GetParam();
    std::string out = fixture_dir + "/out.png";
    unlink(out.c_str());
    Result r = fontx_chart(c.args, c.full_stdout ? "/dev/full" : "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(access(out.c_str(), F_OK) == 0, c.png);
}

INSTANTIATE_TEST_SUITE_P(Table, ChartCase, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<S_CASE> &info) { return info.param.name; });

TEST(ChartOutput, StandardOutput)
{
    Result r = fontx_chart({"abc.fon", "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    S_PICTURE p;
    EXPECT_TRUE(decode(r.out, &p));
    EXPECT_EQ(p.width, 447);
}

TEST(ChartOutput, FailureLeavesTheOldFileAndNoOther)
{
    std::string out = fixture_dir + "/keep/out.png";
    mkdir((fixture_dir + "/keep").c_str(), 0755);
    ASSERT_TRUE(write_file(out, "the old file"));
    Result r = fontx_chart({"noblocks.fon", "keep/out.png"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(out), "the old file");
    // A success replaces it, and leaves no temporary file beside it.
    r = fontx_chart({"abc.fon", "keep/out.png"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(out).compare(0, 4, "\x89PNG"), 0);
    std::string list = "ls -A '" + fixture_dir + "/keep' | grep -v '^out.png$' | grep -q .";
    EXPECT_NE(std::system(list.c_str()), 0) << "a file besides out.png in keep/";
}

TEST(ChartOutput, HelpOnStandardOutput)
{
    Result r = fontx_chart({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.compare(0, USAGE.size(), USAGE), 0) << r.out;
    EXPECT_EQ(r.err, "");
}

/* ---- the README's chart ---- */

TEST(ReadmeChart, UpToDate)
{
    // Compared as pixels, so that another zlib's bytes do not count.
    Result r = run_tool({FONTX_BIN, "chart", SAMPLE_FONT, "-"}, "", fixture_dir, fixture_dir);
    ASSERT_EQ(r.status, 0) << r.err;
    S_PICTURE now, committed;
    ASSERT_TRUE(decode(r.out, &now));
    ASSERT_TRUE(decode(read_file(README_CHART), &committed)) << README_CHART << " is missing or not a PNG file";
    EXPECT_TRUE(now.width == committed.width && now.height == committed.height && now.grey == committed.grey)
        << README_CHART << " is out of date: cmake --build BUILD --target readme_chart";
}

} // namespace
