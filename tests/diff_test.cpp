// fontx diff end to end: a table of exact output, messages and statuses on
// fixture fonts; then pairs of fonts made here, compared glyph by glyph by
// a plain model of the comparison, dot by dot, whose codes only in A, only
// in B and glyphs that differ the drawing and the summary must give; and
// the README's example on the sample font. FONTX_CMD runs another command.
#include "codes.h"
#include "fontx_file.h"
#include "fixture_folder.h"
#include "run_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

using Blocks = std::vector<std::pair<unsigned, unsigned>>;

std::string font(const std::string &name, int width, int height, Blocks blocks, const std::string &glyphs,
                 int codetype = 1)
{
    return fontx_bytes(name, width, height, std::move(blocks), glyphs, -1, codetype);
}

// A single-byte font of 256 glyphs of rows bytes each, glyph n's bytes all
// n & mask, but where other gives one.
std::string single_byte(const std::string &name, int width, int rows, int mask, std::map<int, std::string> other = {})
{
    std::string g;
    for (int n = 0; n < 256; n++)
        g += other.count(n) != 0 ? other[n] : std::string(rows, static_cast<char>(n & mask));
    return font(name, width, rows, {}, g, 0);
}

// one.fon and two.fon, 8 x 2, CP932: Ａ only in one, Ｄ only in two, Ｂ the
// same in both, Ｃ a dot apart.
const std::string ONE = font("ONE", 8, 2, {{0x8260, 0x8262}}, bytes({0xF0, 0x0F, 0x18, 0x18, 0xFF, 0x00}));
const std::string TWO = font("ONE", 8, 2, {{0x8261, 0x8263}}, bytes({0x18, 0x18, 0xFF, 0x01, 0x3C, 0x3C}));

std::map<std::string, std::string> fixtures()
{
    return {
        {"one.fon", ONE},
        {"two.fon", TWO},
        // one.fon under another name, and in other blocks: no glyph differs.
        {"renamed.fon", font("RENAMED", 8, 2, {{0x8260, 0x8260}, {0x8261, 0x8262}},
                             bytes({0xF0, 0x0F, 0x18, 0x18, 0xFF, 0x00}))},
        // one.fon's glyphs in a 12 x 3 cell: Ａ and Ｂ blank beyond one.fon's
        // cell, Ｃ with a dot at x = 11 of its first row.
        {"wide.fon", font("ONE", 12, 3, {{0x8260, 0x8262}},
                          bytes({0xF0, 0, 0x0F, 0, 0, 0, 0x18, 0, 0x18, 0, 0, 0, 0xFF, 0x10, 0, 0, 0, 0}))},
        // 6 x 1, single-byte: the same dots, but for the padding bits of A.
        {"pad.fon", single_byte("PAD", 6, 1, 0xFC, {{0x41, "\x43"}})},
        {"nopad.fon", single_byte("PAD", 6, 1, 0xFC)},
        // 8 x 1, single-byte and as a double-byte font of codes 0000-00FF.
        {"bytes.fon", single_byte("BYTES", 8, 1, 0xFF)},
        {"bytes2.fon", [] {
             std::string f = single_byte("BYTES", 8, 1, 0xFF);
             return font("BYTES", 8, 1, {{0x00, 0xFF}}, f.substr(17));
         }()},
        // 8 x 1, single-byte: é (0xE9) differs.
        {"e.fon", single_byte("BYTES", 8, 1, 0xFF, {{0xE9, "\x81"}})},
        // 36 x 1: a pair too wide for 80 columns side by side.
        {"long.fon", font("LONG", 36, 1, {{0x8260, 0x8260}}, bytes({0xFF, 0, 0, 0, 0xF0}))},
        {"long2.fon", font("LONG", 36, 1, {{0x8260, 0x8260}}, bytes({0xFF, 0, 0, 0, 0}))},
        // one.fon cut after its first glyph.
        {"short.fon", ONE.substr(0, 22 + 2)},
        {"empty.fon", ""},
        {"notfont.fon", "\x89PNG\r\n\x1a\n" + std::string(40, '\0')},
    };
}

std::string dir;

const ::testing::Environment *const fixtures_env =
    ::testing::AddGlobalTestEnvironment(new FixtureFolder(&dir, "fontx-diff", {}, fixtures));

Result fontx(std::vector<std::string> args, const std::string &input = "", const std::string &stdout_path = "")
{
    std::vector<std::string> command = tool_command("FONTX_CMD", FONTX_BIN);
    args.insert(args.begin(), command.begin(), command.end());
    return run_tool(args, input, dir, dir, stdout_path);
}

/* ---- the table ---- */

struct Case {
    std::string name;
    std::vector<std::string> args; // after "fontx"
    std::string input;
    std::string out;
    std::string err;
    int status;
    bool full_stdout = false; // standard output on a full device
};

const std::string USAGE = "usage: fontx diff [--encoding NAME]... [-q] [--padding] A B\n";

const std::string ONE_TWO = "1 code only in A:\n"
                            "\n"
                            "A 0x8260 Ａ\n"
                            "+--------+\n"
                            "|▀▀▀▀▄▄▄▄| F0 0F\n"
                            "+--------+\n"
                            "\n"
                            "1 code only in B:\n"
                            "\n"
                            "B 0x8263 Ｄ\n"
                            "+--------+\n"
                            "|  ████  | 3C 3C\n"
                            "+--------+\n"
                            "\n"
                            "1 glyph differs:\n"
                            "\n"
                            "A 0x8262 Ｃ       B 0x8262 Ｃ\n"
                            "+--------+        +--------+\n"
                            "|▀▀▀▀▀▀▀▀| FF 00  |▀▀▀▀▀▀▀█| FF 01\n"
                            "+--------+        +--------+\n"
                            "\n"
                            "1 code only in A, 1 only in B, 1 glyph differs, 1 the same\n";

std::vector<Case> cases()
{
    return {
        // The usage.
        {"Help", {"diff", "--help"}, "", USAGE, "", 0},
        {"NoFonts", {"diff"}, "", "", "fontx diff: too few arguments\n" + USAGE, 2},
        {"OneFont", {"diff", "one.fon"}, "", "", "fontx diff: too few arguments\n" + USAGE, 2},
        {"ThreeFonts", {"diff", "one.fon", "two.fon", "one.fon"}, "", "", "fontx diff: too many arguments\n" + USAGE, 2},
        {"UnknownOption", {"diff", "-x", "one.fon", "two.fon"}, "", "", "fontx diff: unknown option '-x'\n" + USAGE, 2},
        {"StandardInputTwice", {"diff", "-", "-"}, "", "",
         "fontx diff: standard input (-) holds one font: give it once\n" + USAGE, 2},
        {"EncodingAfterTheFonts", {"diff", "one.fon", "two.fon", "--encoding", "CP932"}, "", "",
         "fontx diff: --encoding CP932 follows the last font: it applies to the fonts after it, so give it before "
         "them\n" + USAGE,
         2},
        {"UnknownEncoding", {"diff", "--encoding", "NOPE", "one.fon", "two.fon"}, "", "",
         "fontx diff: unknown encoding 'NOPE' (iconv -l lists the known ones)\n", 2},

        // The same glyphs: the summary alone, whatever the blocks and the
        // name; a name that differs is said first, status 0 all the same.
        {"Same", {"diff", "one.fon", "one.fon"}, "", "0 codes only in A, 0 only in B, 0 glyphs differ, 3 the same\n",
         "", 0},
        {"OtherNameAndBlocks", {"diff", "one.fon", "renamed.fon"}, "",
         "name: \"ONE\" in A, \"RENAMED\" in B\n\n0 codes only in A, 0 only in B, 0 glyphs differ, 3 the same\n", "",
         0},
        {"QuietSame", {"diff", "-q", "one.fon", "renamed.fon"}, "",
         "0 codes only in A, 0 only in B, 0 glyphs differ, 3 the same\n", "", 0},

        // The differences, each drawn: A's glyph left of B's.
        {"Differences", {"diff", "one.fon", "two.fon"}, "", ONE_TWO, "", 1},
        {"Quiet", {"diff", "-q", "one.fon", "two.fon"}, "",
         "1 code only in A, 1 only in B, 1 glyph differs, 1 the same\n", "", 1},
        {"TheOtherWay", {"diff", "-q", "two.fon", "one.fon"}, "",
         "1 code only in A, 1 only in B, 1 glyph differs, 1 the same\n", "", 1},
        {"StandardInput", {"diff", "-", "two.fon"}, ONE, ONE_TWO, "", 1},

        // Cells that differ: the glyphs at their top left corners, blank
        // beyond their cells.
        {"OtherCell", {"diff", "one.fon", "wide.fon"}, "",
         "cell: 8 x 2 in A, 12 x 3 in B; glyphs compared at their top left corners\n"
         "\n"
         "1 glyph differs:\n"
         "\n"
         "A 0x8262 Ｃ       B 0x8262 Ｃ\n"
         "+--------+        +------------+\n"
         "|▀▀▀▀▀▀▀▀| FF 00  |▀▀▀▀▀▀▀▀   ▀| FF10 0000\n"
         "+--------+        |            | 0000\n"
         "                  +------------+\n"
         "\n"
         "0 codes only in A, 0 only in B, 1 glyph differs, 2 the same\n",
         "", 1},

        // A pair wider than the line: one glyph under the other.
        {"TooWideSideBySide", {"diff", "long.fon", "long2.fon"}, "",
         "1 glyph differs:\n"
         "\n"
         "A 0x8260 Ａ\n"
         "+------------------------------------+\n"
         "|▀▀▀▀▀▀▀▀                        ▀▀▀▀| FF000000F0\n"
         "+------------------------------------+\n"
         "B 0x8260 Ａ\n"
         "+------------------------------------+\n"
         "|▀▀▀▀▀▀▀▀                            | FF00000000\n"
         "+------------------------------------+\n"
         "\n"
         "0 codes only in A, 0 only in B, 1 glyph differs, 0 the same\n",
         "", 1},

        // Padding bits count only with --padding.
        {"PaddingLeftOut", {"diff", "pad.fon", "nopad.fon"}, "",
         "0 codes only in A, 0 only in B, 0 glyphs differ, 256 the same\n", "", 0},
        {"Padding", {"diff", "--padding", "pad.fon", "nopad.fon"}, "",
         "1 glyph differs:\n"
         "\n"
         "A 0x41 A     B 0x41 A\n"
         "+------+     +------+\n"
         "| ▀    | 43  | ▀    | 40\n"
         "+------+     +------+\n"
         "\n"
         "0 codes only in A, 0 only in B, 1 glyph differs, 255 the same\n",
         "", 1},

        // Code types that differ: codes are numbers, 0x41 is 0x0041; the
        // double-byte font's codes read as Unicode.
        {"OtherCodeType", {"diff", "bytes.fon", "bytes2.fon"}, "",
         "code type: single-byte in A, double-byte in B; 0x41 is compared with 0x0041\n"
         "encoding: CP932 in A, UCS-2BE in B; codes compared as numbers\n"
         "\n"
         "0 codes only in A, 0 only in B, 0 glyphs differ, 256 the same\n",
         "", 0},

        // An encoding for each font, for the characters of its codes.
        {"AnEncodingEach", {"diff", "--encoding", "ISO-8859-1", "bytes.fon", "--encoding", "KOI8-R", "e.fon"}, "",
         "encoding: ISO-8859-1 in A, KOI8-R in B; codes compared as numbers\n"
         "\n"
         "1 glyph differs:\n"
         "\n"
         "A 0xE9 é       B 0xE9 И\n"
         "+--------+     +--------+\n"
         "|▀▀▀ ▀  ▀| E9  |▀      ▀| 81\n"
         "+--------+     +--------+\n"
         "\n"
         "0 codes only in A, 0 only in B, 1 glyph differs, 255 the same\n",
         "", 1},
        {"OneEncodingForBoth", {"diff", "-q", "--encoding", "ISO-8859-1", "bytes.fon", "e.fon"}, "",
         "0 codes only in A, 0 only in B, 1 glyph differs, 255 the same\n", "", 1},

        // Trouble: status 2, what can be compared still said.
        {"Missing", {"diff", "missing.fon", "one.fon"}, "", "", "fontx diff: missing.fon: No such file or directory\n",
         2},
        {"NotAFont", {"diff", "one.fon", "notfont.fon"}, "", "",
         "fontx diff: notfont.fon: no FONTX2 signature: not a FONTX file\n", 2},
        {"Empty", {"diff", "empty.fon", "one.fon"}, "", "",
         "fontx diff: empty.fon: the file is empty: not a FONTX file\n", 2},
        {"ShortFile", {"diff", "-q", "short.fon", "one.fon"}, "",
         "0 codes only in A, 2 only in B, 0 glyphs differ, 1 the same\n",
         "fontx diff: short.fon: the file ends before glyph 1: the glyphs of 2 codes are missing, and those codes "
         "are taken as not in the font\n",
         2},
        {"FullDisk", {"diff", "one.fon", "one.fon"}, "", "", "fontx diff: standard output: No space left on device\n",
         2, true},
    };
}

class Diff : public ::testing::TestWithParam<Case> {};

TEST_P(Diff, OutputMessagesAndStatus)
{
    const Case &c = GetParam();
    Result r = fontx(c.args, c.input, c.full_stdout ? "/dev/full" : "");
    EXPECT_EQ(r.status, c.status);
    if (c.name == "Help") {
        EXPECT_EQ(r.out.compare(0, USAGE.size(), USAGE), 0) << r.out;
        EXPECT_NE(r.out.find("\n  --padding  "), std::string::npos) << r.out;
    } else {
        EXPECT_TRUE(r.out == c.out) << hex_difference(c.out, r.out) << "\n" << r.out;
    }
    EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Table, Diff, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case> &info) { return info.param.name; });

/* ---- the model ---- */

// A font as the model reads it, plainly: the header's fields, the blocks,
// and each code's glyph, the first block's where several hold it, none
// where the file ends before it.
struct Model {
    std::string bytes;
    int width = 0, height = 0, row_size = 0;
    bool single = false;
    Blocks blocks;

    explicit Model(const std::string &file) : bytes(file)
    {
        width = static_cast<unsigned char>(file[14]);
        height = static_cast<unsigned char>(file[15]);
        single = file[16] == 0;
        row_size = (width + 7) / 8;
        if (single) {
            blocks.emplace_back(0x00, 0xFF);
            return;
        }
        for (int i = 0; i < static_cast<unsigned char>(file[17]); i++) {
            const unsigned char *b = reinterpret_cast<const unsigned char *>(file.data()) + 18 + 4 * i;
            blocks.emplace_back(b[0] | b[1] << 8, b[2] | b[3] << 8);
        }
    }
    const unsigned char *glyph(unsigned code) const
    {
        std::size_t size = static_cast<std::size_t>(row_size) * height, n = 0;
        std::size_t start = single ? 17 : 18 + 4 * blocks.size();
        for (const auto &b : blocks) {
            if (code >= b.first && code <= b.second) {
                std::size_t at = start + (n + code - b.first) * size;
                if (at + size > bytes.size())
                    return nullptr;
                return reinterpret_cast<const unsigned char *>(bytes.data()) + at;
            }
            if (b.first <= b.second)
                n += b.second - b.first + 1;
        }
        return nullptr;
    }
    // Dot (x, y) of a glyph: blank outside the cell, or outside the row's
    // bytes where the padding counts.
    bool dot(const unsigned char *g, int x, int y, bool padding) const
    {
        if (y >= height || x >= (padding ? 8 * row_size : width))
            return false;
        return g[y * row_size + x / 8] >> (7 - x % 8) & 1;
    }
};

struct Found {
    std::vector<unsigned> only_a, only_b, differ;
    long same = 0;
};

Found model_diff(const Model &a, const Model &b, bool padding)
{
    Found f;
    int width = 8 * std::max(a.row_size, b.row_size), height = std::max(a.height, b.height);
    for (unsigned code = 0; code <= 0xFFFF; code++) {
        const unsigned char *ga = a.glyph(code), *gb = b.glyph(code);
        if (ga == nullptr || gb == nullptr) {
            if (ga != nullptr)
                f.only_a.push_back(code);
            if (gb != nullptr)
                f.only_b.push_back(code);
            continue;
        }
        bool same = true;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                same = same && a.dot(ga, x, y, padding) == b.dot(gb, x, y, padding);
        if (same)
            f.same++;
        else
            f.differ.push_back(code);
    }
    return f;
}

std::string summary(const Found &f)
{
    return grouped(f.only_a.size()) + (f.only_a.size() == 1 ? " code" : " codes") + " only in A, " +
           grouped(f.only_b.size()) + " only in B, " + grouped(f.differ.size()) +
           (f.differ.size() == 1 ? " glyph differs" : " glyphs differ") + ", " + grouped(f.same) + " the same\n";
}

// What the drawing shows: the codes of each section's labels, and whether
// each glyph that differs stands as A's beside B's of the same code.
Found drawn(const std::string &out, std::string *fault)
{
    Found f;
    std::vector<unsigned> *section = nullptr;
    const std::regex label("(^|  )([AB]) 0x([0-9A-F]{2,4})");
    std::vector<std::pair<char, unsigned>> pair;
    for (std::size_t at = 0; at < out.size();) {
        std::size_t end = out.find('\n', at);
        std::string line = out.substr(at, end - at);
        at = end + 1;
        if (std::regex_search(line, std::regex("^[0-9,]+ codes? only in A:$")))
            section = &f.only_a;
        else if (std::regex_search(line, std::regex("^[0-9,]+ codes? only in B:$")))
            section = &f.only_b;
        else if (std::regex_search(line, std::regex("^[0-9,]+ glyphs? differs?:$")))
            section = &f.differ;
        if (section == nullptr)
            continue;
        for (std::sregex_iterator m(line.begin(), line.end(), label), none; m != none; ++m) {
            char side = (*m)[2].str()[0];
            unsigned code = static_cast<unsigned>(std::stoul((*m)[3].str(), nullptr, 16));
            if (section == &f.differ) {
                pair.emplace_back(side, code);
                if (pair.size() < 2)
                    continue;
                if (pair[0].first != 'A' || pair[1].first != 'B' || pair[0].second != pair[1].second)
                    *fault += "a glyph that differs not drawn as A's beside B's: " + line + "\n";
                section->push_back(pair[0].second);
                pair.clear();
            } else {
                if (side != (section == &f.only_a ? 'A' : 'B'))
                    *fault += "a glyph of the other font in a section of one: " + line + "\n";
                section->push_back(code);
            }
        }
    }
    return f;
}

// A deterministic stream of numbers, the same on every run.
struct Random {
    uint32_t state;
    unsigned next(unsigned n)
    {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    }
};

// A pair of fonts made here, from the same seed: B is A changed.
struct Pair {
    std::string name;
    std::string a, b;
};

// Random glyphs for blocks of a cell, padding bits set where padding.
std::string glyphs_for(Random *r, const Blocks &blocks, int width, int height, bool padding)
{
    int row_size = (width + 7) / 8;
    std::string g;
    for (const auto &b : blocks)
        for (unsigned code = b.first; code <= b.second; code++)
            for (int y = 0; y < height; y++)
                for (int i = 0; i < row_size; i++) {
                    unsigned byte = r->next(256);
                    int dots = std::min(8, width - 8 * i);
                    if (!padding)
                        byte &= 0xFF00u >> dots;
                    g += static_cast<char>(byte);
                }
    return g;
}

// B's glyphs: A's, a few bytes changed, some of them padding bits only.
std::string changed(Random *r, std::string g, std::size_t from)
{
    for (int k = 0; k < 12 && from < g.size(); k++) {
        std::size_t at = from + r->next(static_cast<unsigned>(g.size() - from));
        g[at] = static_cast<char>(g[at] ^ (1 << r->next(8)));
    }
    return g;
}

std::vector<Pair> pairs()
{
    std::vector<Pair> p;
    Random r{7};
    // One cell, blocks that overlap (the first holds 8142), some glyphs changed.
    Blocks blocks = {{0x8140, 0x8150}, {0x8142, 0x8143}, {0x8260, 0x8270}};
    std::string g = glyphs_for(&r, blocks, 8, 3, false);
    p.push_back({"OneCell", font("A", 8, 3, blocks, g), font("B", 8, 3, blocks, changed(&r, g, 0))});
    // Other codes in B: some gone, some added.
    Blocks other = {{0x8145, 0x8155}, {0x8260, 0x8262}, {0x8300, 0x8304}};
    p.push_back({"OtherCodes", font("A", 8, 3, blocks, g), font("A", 8, 3, other, glyphs_for(&r, other, 8, 3, false))});
    // Padding bits, set at random, and changed.
    Blocks one = {{0x8140, 0x81FF}};
    std::string padded = glyphs_for(&r, one, 6, 5, true);
    p.push_back({"Padding", font("P", 6, 5, one, padded), font("P", 6, 5, one, changed(&r, padded, 0))});
    // A's glyphs in a wider and taller cell: blank beyond, or not.
    std::string small = glyphs_for(&r, one, 6, 3, false), wide;
    for (std::size_t n = 0; n < 192; n++) {
        for (int y = 0; y < 4; y++) {
            unsigned byte = y < 3 ? static_cast<unsigned char>(small[n * 3 + y]) : 0;
            if (n % 7 == 0)
                byte |= 1u << r.next(8); // a dot beyond A's width, or in its padding
            wide += static_cast<char>(byte);
            wide += static_cast<char>(n % 11 == 0 && y == 3 ? 0x80 : 0);
        }
    }
    p.push_back({"OtherCell", font("S", 6, 3, one, small), font("S", 10, 4, one, wide)});
    // Single-byte against double-byte, codes 0000-00FF, some changed.
    std::string bytes = glyphs_for(&r, {{0, 0xFF}}, 8, 2, false);
    p.push_back({"OtherCodeType", font("X", 8, 2, {}, bytes, 0),
                 font("X", 8, 2, {{0x20, 0x7E}, {0xA0, 0xFF}}, changed(&r, bytes.substr(0x20 * 2, 0x5F * 2) +
                                                                             bytes.substr(0xA0 * 2), 0))});
    // B cut short: its last glyphs missing.
    std::string whole = font("A", 8, 3, blocks, g);
    p.push_back({"ShortFile", whole, whole.substr(0, whole.size() - 3 * 9 - 1)});
    return p;
}

class DiffModel : public ::testing::TestWithParam<Pair> {};

TEST_P(DiffModel, TheDrawingAndTheSummaryAreTheModels)
{
    const Pair &p = GetParam();
    ASSERT_TRUE(write_file(dir + "/a.fon", p.a));
    ASSERT_TRUE(write_file(dir + "/b.fon", p.b));
    bool short_file = p.name == "ShortFile";
    for (bool padding : {false, true}) {
        SCOPED_TRACE(padding ? "--padding" : "without --padding");
        Found expected = model_diff(Model(p.a), Model(p.b), padding);
        int status = short_file ? 2 : expected.only_a.empty() && expected.only_b.empty() && expected.differ.empty() ? 0 : 1;
        std::vector<std::string> args = {"diff", "a.fon", "b.fon"};
        if (padding)
            args.insert(args.begin() + 1, "--padding");
        Result r = fontx(args);
        EXPECT_EQ(r.status, status) << r.err;
        std::string fault;
        Found shown = drawn(r.out, &fault);
        EXPECT_EQ(fault, "");
        EXPECT_EQ(shown.only_a, expected.only_a);
        EXPECT_EQ(shown.only_b, expected.only_b);
        EXPECT_EQ(shown.differ, expected.differ);
        std::size_t last = r.out.rfind('\n', r.out.size() - 2);
        EXPECT_EQ(r.out.substr(last == std::string::npos ? 0 : last + 1), summary(expected));
        args.insert(args.begin() + 1, "-q");
        r = fontx(args);
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(r.out, summary(expected));
    }
    // The model sees what each pair is made to show.
    Found found = model_diff(Model(p.a), Model(p.b), false);
    if (p.name == "OneCell" || p.name == "OtherCell" || p.name == "OtherCodeType") {
        EXPECT_FALSE(found.differ.empty());
    }
    if (p.name == "OtherCodes" || p.name == "ShortFile") {
        EXPECT_FALSE(found.only_a.empty());
    }
    if (p.name == "Padding") {
        EXPECT_LT(found.differ.size(), model_diff(Model(p.a), Model(p.b), true).differ.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, DiffModel, ::testing::ValuesIn(pairs()),
                         [](const ::testing::TestParamInfo<Pair> &info) { return info.param.name; });

/* ---- the README ---- */

// The lines the README shows after the command line command: indented or
// blank, up to the next command or the end of the block, unindented.
std::string readme_output(const std::string &readme, const std::string &command)
{
    std::size_t at = readme.find("    $ " + command + "\n");
    if (at == std::string::npos)
        return "(the README has no '" + command + "')";
    at = readme.find('\n', at) + 1;
    std::string out, blanks;
    while (at < readme.size()) {
        std::size_t end = readme.find('\n', at);
        std::string line = readme.substr(at, end - at);
        at = end + 1;
        if (line.empty()) {
            blanks += "\n";
            continue;
        }
        if (line.compare(0, 4, "    ") != 0 || line.compare(0, 6, "    $ ") == 0)
            break;
        out += blanks + line.substr(4) + "\n";
        blanks.clear();
    }
    return out;
}

// The README's example, on the sample font and the subsets of its
// firmware example: the drawing, the summary and the statuses.
TEST(Readme, TheExampleIsAsShown)
{
    std::string readme = read_file(README_MD);
    ASSERT_TRUE(write_file(dir + "/strings.txt", "ＲＥＡＤＹ\nＥＲＲＯＲ\nＴＥＭＰ１２\n"));
    ASSERT_EQ(fontx({"subset", "--chars-from", "strings.txt", SAMPLE_FONT, "app.fon"}).status, 0);
    ASSERT_EQ(fontx({"subset", "--chars", "ＯＫｘ", SAMPLE_FONT, "ok.fon"}).status, 1);
    ASSERT_EQ(fontx({"subset", "--chars", "Ｏ", SAMPLE_FONT, "o.fon"}).status, 0);
    EXPECT_NE(readme.find("    $ build/fontx subset --chars Ｏ build/demo16.fon o.fon\n"), std::string::npos);
    Result r = fontx({"diff", "ok.fon", "o.fon"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, readme_output(readme, "build/fontx diff ok.fon o.fon"));
    r = fontx({"diff", "-q", SAMPLE_FONT, "app.fon"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, readme_output(readme, "build/fontx diff -q build/demo16.fon app.fon"));
}

} // namespace
