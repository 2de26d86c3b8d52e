// fontx transform end to end: the built fontx run on fonts the test makes,
// of odd widths whose padding bits are set and of both code types; each
// font it writes compared byte for byte with the font the tests' model
// makes of the same glyphs, dot by dot; its exact messages and statuses;
// and the README's example. FONTX_CMD runs another command in its place.
#include "fixture_folder.h"
#include "fontx_file.h"
#include "run_tool.h"
#include "transform_model.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace {

/* ---- fixtures ---- */

using Blocks = std::vector<std::pair<unsigned, unsigned>>;

struct Fixture {
    std::string name; // the name field
    int width, height, codetype;
    Blocks blocks;
    long glyphs;       // in the table
    std::string bytes; // the glyphs' bytes, padding bits and all
};

// Bytes that look like glyphs and set padding bits too.
std::string noise(std::size_t n, unsigned seed)
{
    std::string s(n, '\0');
    for (char &c : s) {
        seed = seed * 1103515245 + 12345;
        c = static_cast<char>(seed >> 16);
    }
    return s;
}

long table_glyphs(const Blocks &blocks)
{
    long n = 0;
    for (const auto &b : blocks)
        n += b.second >= b.first ? b.second - b.first + 1 : 0;
    return n;
}

Fixture fixture(const std::string &name, int w, int h, int codetype, Blocks blocks, unsigned seed)
{
    long n = codetype == 0 ? 256 : table_glyphs(blocks);
    return {name, w, h, codetype, blocks, n, noise(n * model_row_bytes(w) * h, seed)};
}

// Single-byte, 5 x 7: three padding bits a row.
const Fixture ODD5 = fixture("ODD5", 5, 7, 0, {}, 5);
// Double-byte Shift_JIS, 13 x 11, in three blocks.
const Fixture ODD13 = fixture("ODD13", 13, 11, 1, {{0x8140, 0x8142}, {0x8260, 0x8260}, {0x82A0, 0x82A4}}, 13);
// Double-byte, its codes Unicode, 9 x 4, its blocks as a file may have them:
// one of no glyph (its first code above its last), and two that overlap.
const Fixture UNI9 = fixture("UNI9", 9, 4, 1, {{0x20, 0x21}, {0x3043, 0x3042}, {0x3042, 0x3044}, {0x3044, 0x3044}}, 9);

std::string file_of(const Fixture &f) { return fontx_bytes(f.name, f.width, f.height, f.blocks, f.bytes, -1, f.codetype); }

// overflow.fon: 257 blocks of one code each, the count byte wrapped to 1.
std::string overflowed()
{
    Blocks blocks;
    for (unsigned i = 0; i < 257; i++)
        blocks.emplace_back(0x8140 + i, 0x8140 + i);
    std::string f = fontx_bytes("OVF", 8, 1, blocks, std::string(257, '\x18'));
    f[17] = 1;
    return f;
}

std::map<std::string, std::string> fixtures()
{
    return {
        {"odd5.fon", file_of(ODD5)},
        {"odd13.fon", file_of(ODD13)},
        {"uni9.fon", file_of(UNI9)},
        // Glyph A of 3 x 2 dots, its padding bits set: ##. over ..#.
        {"tiny.fon", fontx_bytes("TINY", 3, 2, {{0x41, 0x41}}, bytes({0xDF, 0x3F}))},
        {"short.fon", fontx_bytes("SHORT", 8, 2, {{0x8140, 0x8142}}, "\x01\x02\x03")},
        // 65,536 glyphs of 32 x 32 announced, none there.
        {"big.fon", fontx_bytes("BIG", 32, 32, {{0x0000, 0xFFFF}}, "")},
        {"overflow.fon", overflowed()},
        {"width0.fon", fontx_bytes("W0", 0, 8, {}, "", -1, 0)},
        {"notfont.fon", "This is not a font file at all, just words.\n"},
        {"dir/keep", ""},
    };
}

std::string dir; // the fixtures, and the scratch files of the runs

const ::testing::Environment *const fixtures_env =
    ::testing::AddGlobalTestEnvironment(new FixtureFolder(&dir, "fontx-transform", {"dir"}, fixtures));

Result fontx(std::vector<std::string> args, const std::string &stdout_path = "")
{
    std::vector<std::string> command = tool_command("FONTX_CMD", FONTX_BIN);
    args.insert(args.begin(), command.begin(), command.end());
    return run_tool(args, "", dir, dir, stdout_path);
}

/* ---- the model's font ---- */

std::string grouped(unsigned long long n)
{
    std::string s = std::to_string(n);
    for (int at = static_cast<int>(s.size()) - 3; at > 0; at -= 3)
        s.insert(at, ",");
    return s;
}

// The steps of a command line, as the model takes them: each --offset
// joins the --cell before it.
std::vector<Step> steps_of(const std::vector<std::string> &args)
{
    std::vector<Step> steps;
    for (std::size_t i = 0; i < args.size(); i++) {
        std::string arg = args[i], value;
        std::size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        } else if (arg != "--bold" && arg != "--invert" && i + 1 < args.size()) {
            value = args[++i];
        }
        if (arg == "--offset")
            steps.back().insert(steps.back().end(), {arg, value});
        else if (arg == "--bold" || arg == "--invert")
            steps.push_back({arg});
        else
            steps.push_back({arg, value});
    }
    return steps;
}

struct Made {
    std::string font, err; // the font, and what the run says of it
};

// The font fontx transform makes of f by the steps, and its messages of
// what they cut, OUT named as named.
Made model_font(const Fixture &f, const std::vector<std::string> &args, const std::string &named)
{
    std::vector<Step> steps = steps_of(args);
    std::vector<unsigned long long> dots(steps.size(), 0), glyphs(steps.size(), 0);
    std::string out;
    int w = f.width, h = f.height, size = model_row_bytes(f.width) * f.height;
    for (long n = 0; n < f.glyphs; n++) {
        std::vector<unsigned long long> cut;
        Dots d = through(dots_of(f.bytes.substr(n * size, size), f.width, f.height), steps, &cut);
        out += glyph_of(d);
        w = d.width;
        h = d.height;
        for (std::size_t i = 0; i < steps.size(); i++) {
            dots[i] += cut[i];
            glyphs[i] += cut[i] != 0;
        }
    }
    Made m = {fontx_bytes(f.name, w, h, f.blocks, out, -1, f.codetype), ""};
    for (std::size_t i = 0; i < steps.size(); i++) {
        if (dots[i] == 0)
            continue;
        std::string words = steps[i][0] + " " + steps[i][1];
        if (steps[i].size() > 2 && steps[i][3] != "0,0")
            words += " --offset " + steps[i][3];
        m.err += "fontx transform: " + named + ": " + words + " cuts " + grouped(dots[i]) +
                 (dots[i] == 1 ? " dot" : " dots") + " off " + grouped(glyphs[i]) + (glyphs[i] == 1 ? " glyph" : " glyphs") +
                 ": they fall outside the cell\n";
    }
    return m;
}

/* ---- the steps, against the model ---- */

struct ModelCase {
    std::string name;
    const Fixture *font;
    const char *file;
    std::vector<std::string> steps;
};

void PrintTo(const ModelCase &c, std::ostream *os) { *os << c.name; }

std::vector<ModelCase> model_cases()
{
    std::vector<ModelCase> cases;
    const std::vector<std::pair<std::string, std::vector<std::string>>> steps = {
        // Each step alone, every value.
        {"Rotate90", {"--rotate", "90"}},
        {"Rotate180", {"--rotate", "180"}},
        {"Rotate270", {"--rotate=270"}},
        {"FlipH", {"--flip", "h"}},
        {"FlipV", {"--flip", "v"}},
        {"Scale2", {"--scale", "2"}},
        {"Scale3", {"--scale", "3"}},
        {"Scale8", {"--scale", "8"}},
        {"Bold", {"--bold"}},
        {"Invert", {"--invert"}},
        {"CellLarger", {"--cell", "16x12"}},
        {"CellMoved", {"--cell", "20x20", "--offset", "3,4"}},
        {"CellSmallerAndBack", {"--cell", "4x3", "--offset=-1,-2"}},
        {"CellOutOfSight", {"--cell", "6x6", "--offset", "-40,0"}},
        // Runs of steps, in the order given.
        {"RotateThenFlip", {"--rotate", "90", "--flip", "h"}},
        {"FlipThenRotate", {"--flip", "h", "--rotate", "90"}},
        {"FourQuarterTurns", {"--rotate", "90", "--rotate", "90", "--rotate", "90", "--rotate", "90"}},
        {"InvertTwice", {"--invert", "--invert"}},
        {"ScaleRotateBold", {"--scale", "2", "--rotate", "270", "--bold"}},
        {"BoldThenInvert", {"--bold", "--invert"}},
        {"InvertThenBold", {"--invert", "--bold"}},
        {"CellThenRotate", {"--cell", "8x9", "--offset", "1,-1", "--rotate", "90"}},
        {"TwoCells", {"--cell", "3x3", "--offset", "-1,-1", "--scale", "2", "--cell", "5x7", "--offset", "1,1"}},
    };
    const std::pair<const Fixture *, const char *> fonts[] = {{&ODD5, "odd5.fon"}, {&ODD13, "odd13.fon"},
                                                              {&UNI9, "uni9.fon"}};
    for (const auto &font : fonts)
        for (const auto &s : steps)
            cases.push_back({std::string(font.second).substr(0, std::string(font.second).find('.')) + "_" + s.first,
                             font.first, font.second, s.second});
    return cases;
}

class TransformModel : public ::testing::TestWithParam<ModelCase> {};

TEST_P(TransformModel, TheModelsFontAndWhatIsCut)
{
    const ModelCase &c = GetParam();
    std::vector<std::string> args = {"transform"};
    args.insert(args.end(), c.steps.begin(), c.steps.end());
    args.insert(args.end(), {c.file, "-"});
    Result r = fontx(args);
    Made m = model_font(*c.font, c.steps, "standard output");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out == m.font) << hex_difference(m.font, r.out);
    EXPECT_EQ(r.err, m.err);
}

INSTANTIATE_TEST_SUITE_P(Steps, TransformModel, ::testing::ValuesIn(model_cases()),
                         [](const ::testing::TestParamInfo<ModelCase> &info) { return info.param.name; });

/* ---- the table: exact output, messages and status ---- */

const std::string USAGE = "usage: fontx transform (--rotate 90|180|270 | --flip h|v | --scale N | --bold | --invert | "
                          "--cell WxH | --offset X,Y)... FONT OUT\n";

struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string out, err;
    int status;
    bool full_stdout = false; // standard output on a full device
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

std::vector<Case> cases()
{
    const std::string offset = "places the glyph in a new cell: give it right after its --cell WxH, once\n";
    const std::string cell = "fontx transform: --cell wants WxH, a width and a height of 1 to 255 dots (16x16), not '";
    return {
        // A glyph worked out by hand: ##. over ..# turned clockwise is .#, .#, #.
        {"RotateByHand", {"transform", "--rotate", "90", "tiny.fon", "-"}, fontx_bytes("TINY", 2, 3, {{0x41, 0x41}},
                                                                                       bytes({0x40, 0x40, 0x80})),
         "", 0},
        {"CellByHand", {"transform", "--cell", "2x2", "--offset", "-1,0", "tiny.fon", "-"},
         fontx_bytes("TINY", 2, 2, {{0x41, 0x41}}, bytes({0x80, 0x40})),
         "fontx transform: standard output: --cell 2x2 --offset -1,0 cuts 1 dot off 1 glyph: they fall outside the "
         "cell\n",
         0},
        {"Help", {"transform", "--help"}, USAGE, "", 0},

        // Usage errors, before the font is read.
        {"NoStep", {"transform", "odd5.fon", "-"}, "",
         "fontx transform: no step given: give --rotate, --flip, --scale, --bold, --invert or --cell\n" + USAGE, 2},
        {"RotateBad", {"transform", "--rotate", "45", "odd5.fon", "-"}, "",
         "fontx transform: --rotate wants 90, 180 or 270, degrees clockwise, not '45'\n" + USAGE, 2},
        {"RotateNone", {"transform", "--rotate", "360", "odd5.fon", "-"}, "",
         "fontx transform: --rotate wants 90, 180 or 270, degrees clockwise, not '360'\n" + USAGE, 2},
        {"RotateMissing", {"transform", "odd5.fon", "-", "--rotate"}, "",
         "fontx transform: --rotate wants 90, 180 or 270\n" + USAGE, 2},
        {"FlipBad", {"transform", "--flip", "x", "odd5.fon", "-"}, "",
         "fontx transform: --flip wants h (left to right) or v (top to bottom), not 'x'\n" + USAGE, 2},
        {"ScaleOne", {"transform", "--scale", "1", "odd5.fon", "-"}, "",
         "fontx transform: --scale wants a whole number from 2 to 8, not '1'\n" + USAGE, 2},
        {"ScaleNine", {"transform", "--scale", "9", "odd5.fon", "-"}, "",
         "fontx transform: --scale wants a whole number from 2 to 8, not '9'\n" + USAGE, 2},
        {"CellZero", {"transform", "--cell", "0x5", "odd5.fon", "-"}, "", cell + "0x5'\n" + USAGE, 2},
        {"CellOver", {"transform", "--cell", "256x1", "odd5.fon", "-"}, "", cell + "256x1'\n" + USAGE, 2},
        {"CellOneNumber", {"transform", "--cell", "16", "odd5.fon", "-"}, "", cell + "16'\n" + USAGE, 2},
        {"OffsetBad", {"transform", "--cell", "8x8", "--offset", "1", "odd5.fon", "-"}, "",
         "fontx transform: --offset wants X,Y, dots right and down from -255 to 255 (-1,2), not '1'\n" + USAGE, 2},
        {"OffsetOver", {"transform", "--cell", "8x8", "--offset", "0,-256", "odd5.fon", "-"}, "",
         "fontx transform: --offset wants X,Y, dots right and down from -255 to 255 (-1,2), not '0,-256'\n" + USAGE,
         2},
        {"OffsetAlone", {"transform", "--offset", "1,1", "--cell", "8x8", "odd5.fon", "-"}, "",
         "fontx transform: --offset 1,1 " + offset + USAGE, 2},
        {"OffsetTwice", {"transform", "--cell", "8x8", "--offset", "1,1", "--offset", "0,0", "odd5.fon", "-"}, "",
         "fontx transform: --offset 0,0 " + offset + USAGE, 2},
        {"OffsetAfterAnotherStep", {"transform", "--cell", "8x8", "--bold", "--offset", "1,1", "odd5.fon", "-"}, "",
         "fontx transform: --offset 1,1 " + offset + USAGE, 2},
        {"BoldWithValue", {"transform", "--bold=1", "odd5.fon", "-"}, "",
         "fontx transform: unknown option '--bold=1'\n" + USAGE, 2},
        {"NoOut", {"transform", "--bold", "odd5.fon"}, "", "fontx transform: too few arguments\n" + USAGE, 2},

        // What the steps would make, refused before any glyph is.
        {"CellOver255", {"transform", "--scale", "8", "--scale", "8", "odd13.fon", "-"}, "",
         "fontx transform: odd13.fon: --scale 8 makes the 104 x 88 cell 832 x 704 dots: a cell is at most 255 dots "
         "a side\n",
         1},
        {"CellOver255Later", {"transform", "--cell", "200x100", "--rotate", "90", "--scale", "2", "odd5.fon", "-"}, "",
         "fontx transform: odd5.fon: --scale 2 makes the 100 x 200 cell 200 x 400 dots: a cell is at most 255 dots "
         "a side\n",
         1},
        {"FileOverTheMost", {"transform", "--scale", "3", "big.fon", "-"}, "",
         "fontx transform: big.fon: glyphs of 96 x 96 dots make a font of 75,497,494 bytes, more than the 64 MiB "
         "that fontx reads\n",
         1},
        {"TooManyBlocks", {"transform", "--bold", "overflow.fon", "-"}, "",
         "fontx transform: overflow.fon: reading 257 blocks, not the 1 the block count says: the count overflowed "
         "its one byte, and 257 blocks fit the file exactly\nfontx transform: overflow.fon: its 257 blocks are more "
         "than the 255 that a file's count holds: fontx subset --codes 0000-ffff makes them anew\n",
         1},

        // Fonts that cannot be used, and a short one.
        {"ShortFile", {"transform", "--flip", "v", "short.fon", "-"},
         fontx_bytes("SHORT", 8, 2, {{0x8140, 0x8142}}, bytes({2, 1, 0, 0, 0, 0})),
         "fontx transform: short.fon: the file ends before 2 of its 3 glyphs, from code 0x8141 (ordinal 1) on: "
         "written blank\n",
         1},
        {"Width0", {"transform", "--bold", "width0.fon", "-"}, "",
         "fontx transform: width0.fon: glyphs of 0 x 8 dots: nothing to transform\n", 1},
        {"NotAFont", {"transform", "--bold", "notfont.fon", "-"}, "",
         "fontx transform: notfont.fon: no FONTX2 signature: not a FONTX file\n", 1},
        {"MissingFont", {"transform", "--bold", "missing.fon", "-"}, "",
         "fontx transform: missing.fon: No such file or directory\n", 2},

        // OUT, refused before any work.
        {"OutIsTheFont", {"transform", "--bold", "odd5.fon", "./odd5.fon"}, "",
         "fontx transform: ./odd5.fon: OUT is the font file itself; not replaced by its transform\n", 2},
        {"OutDirectory", {"transform", "--bold", "odd5.fon", "dir"}, "", "fontx transform: dir: Is a directory\n", 1},
        {"OutDevice", {"transform", "--bold", "odd5.fon", "/dev/null"}, "",
         "fontx transform: /dev/null: not a regular file (- writes to standard output)\n", 1},
        {"OutNoFolder", {"transform", "--bold", "odd5.fon", "nofolder/new.fon"}, "",
         "fontx transform: nofolder/new.fon: No such file or directory\n", 1},
        {"FullDevice", {"transform", "--bold", "odd5.fon", "-"}, "",
         "fontx transform: standard output: No space left on device\n", 1, true},
    };
}

class Transform : public ::testing::TestWithParam<Case> {};

TEST_P(Transform, OutputMessagesAndStatus)
{
    const Case &c = GetParam();
    Result r = fontx(c.args, c.full_stdout ? "/dev/full" : "");
    EXPECT_EQ(r.status, c.status);
    if (c.name == "Help")
        EXPECT_EQ(r.out.compare(0, c.out.size(), c.out), 0) << r.out;
    else
        EXPECT_TRUE(r.out == c.out) << hex_difference(c.out, r.out);
    EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Table, Transform, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case> &info) { return info.param.name; });

/* ---- files ---- */

// OUT is the model's font, written whole; a refused run leaves an old OUT
// as it was, and no temporary file either way.
TEST(TransformFiles, WrittenWholeOrNotAtAll)
{
    Result r = fontx({"transform", "--cell", "4x3", "--offset", "-1,-2", "odd13.fon", "out.fon"});
    Made m = model_font(ODD13, {"--cell", "4x3", "--offset", "-1,-2"}, "out.fon");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, m.err);
    std::string made = read_file(dir + "/out.fon");
    EXPECT_TRUE(made == m.font) << hex_difference(m.font, made);

    r = fontx({"transform", "--scale", "8", "--scale", "8", "odd13.fon", "out.fon"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(read_file(dir + "/out.fon") == m.font);
    r = fontx({"transform", "--bold", "odd13.fon", "none.fon"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(exists_in(dir, "none.fon"));
    r = fontx({"transform", "--bold", "notfont.fon", "never.fon"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(exists_in(dir, "never.fon"));
    EXPECT_EQ(files_starting(dir, ".fontx-"), 0) << "no temporary file is left";
}

/* ---- the README ---- */

// The README's example of a font turned for a portrait panel: each command
// of its block run as it stands, the build's files for build/, and what it
// prints (standard output, then standard error) as the README shows it.
TEST(Readme, ThePortraitExampleIsAsShown)
{
    std::string readme = read_file(README_MD);
    std::size_t from = readme.find("    $ build/fontx transform");
    ASSERT_NE(from, std::string::npos) << "the README's example";
    std::size_t to = readme.find("\n\n", from);
    std::string block = readme.substr(from, to + 1 - from);
    std::vector<std::pair<std::string, std::string>> runs; // each command and what it prints
    for (std::size_t at = 0; at < block.size();) {
        std::size_t end = block.find('\n', at) + 1;
        std::string line = block.substr(at + 4, end - at - 4);
        if (line.compare(0, 2, "$ ") == 0)
            runs.push_back({line.substr(2, line.size() - 3), ""});
        else
            runs.back().second += line;
        at = end;
    }
    ASSERT_GE(runs.size(), 2u);
    for (const auto &run : runs) {
        std::vector<std::string> words = split_words(run.first);
        ASSERT_EQ(words[0], "build/fontx") << run.first;
        words.erase(words.begin());
        for (std::string &word : words)
            if (word.compare(0, 6, "build/") == 0)
                word = std::string(BUILD_DIR) + word.substr(5);
        Result r = fontx(words);
        EXPECT_EQ(r.status, 0) << run.first;
        EXPECT_EQ(r.out + r.err, run.second) << run.first;
    }
}

} // namespace
