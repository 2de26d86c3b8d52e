// fontx merge end to end: the built fontx run on fonts the test makes, its
// exact output, messages and status compared, and each merged file against
// a plain model of the merge: which code comes from which font, the first
// one to hold a code winning. Then the README's example on the sample
// fonts. FONTX_CMD runs another command in its place.
#include "fontx_file.h"
#include "fixture_folder.h"
#include "run_tool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

/* ---- the model ---- */

// A font of the model: its cell, code type and the glyph of each code it
// holds. A single-byte font's other codes are blank.
struct Font {
    std::string name;
    int width, height;
    bool single;
    std::map<unsigned, std::string> glyphs;
};

int glyph_bytes(const Font &f) { return (f.width + 7) / 8 * f.height; }

// The file of a model font: a double-byte one in a block for each run of
// its codes, a single-byte one with its 256 glyphs.
std::string file_of(const Font &f)
{
    std::string g;
    if (f.single) {
        for (unsigned code = 0; code < 256; code++)
            g += f.glyphs.count(code) != 0 ? f.glyphs.at(code) : std::string(glyph_bytes(f), '\0');
        return fontx_bytes(f.name, f.width, f.height, {}, g, -1, 0);
    }
    std::vector<std::pair<unsigned, unsigned>> blocks;
    for (const auto &c : f.glyphs) {
        if (!blocks.empty() && blocks.back().second + 1 == c.first)
            blocks.back().second = c.first;
        else
            blocks.emplace_back(c.first, c.first);
        g += c.second;
    }
    return fontx_bytes(f.name, f.width, f.height, blocks, g);
}

// Whether a glyph has a dot within the width, for a single-byte font
// holds the codes whose glyphs have one.
bool inked(const Font &f, const std::string &glyph)
{
    int row = (f.width + 7) / 8;
    for (int y = 0; y < f.height; y++)
        for (int x = 0; x < f.width; x++)
            if (glyph[y * row + x / 8] & (0x80 >> x % 8))
                return true;
    return false;
}

// One font of a merge: its glyphs go to their own codes, or by character
// to the codes of to, where a code not in to has no place.
struct Source {
    const Font *font;
    bool by_character;
    std::map<unsigned, unsigned> to;

    Source(const Font *f) : font(f), by_character(false) {}
    Source(const Font *f, bool by_char, std::map<unsigned, unsigned> codes)
        : font(f), by_character(by_char), to(std::move(codes))
    {
    }
};

// The merge: the first font's name, cell and code type, and each code's
// glyph from the first source that holds it.
// A single-byte merge keeps the first font's glyphs where no font holds
// the code, padding bits and all.
Font merged(const std::vector<Source> &sources)
{
    Font out = *sources[0].font;
    if (!out.single)
        out.glyphs.clear();
    std::map<unsigned, bool> held;
    for (const Source &s : sources)
        for (const auto &c : s.font->glyphs) {
            unsigned code = s.by_character ? (s.to.count(c.first) != 0 ? s.to.at(c.first) : 0x10000) : c.first;
            if ((s.font->single && !inked(*s.font, c.second)) || code > 0xFFFF || held[code])
                continue;
            held[code] = true;
            out.glyphs[code] = c.second;
        }
    return out;
}

/* ---- fixtures ---- */

// Glyphs of 8 x 2 dots, each the code's two bytes, so that each is its own.
Font font8x2(const std::string &name, std::vector<unsigned> codes)
{
    Font f{name, 8, 2, false, {}};
    for (unsigned code : codes)
        f.glyphs[code] = std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    return f;
}

// Single-byte, 6 x 2 dots: the glyphs given, the others blank.
Font single6x2(const std::string &name, std::map<unsigned, std::string> glyphs)
{
    return Font{name, 6, 2, true, std::move(glyphs)};
}

const Font A = font8x2("AAA", {0x8260, 0x8261, 0x8262});          // Ａ Ｂ Ｃ
const Font B = font8x2("BBB", {0x8261, 0x8262, 0x8263, 0xF040});  // Ｂ Ｃ Ｄ and a code of the user area
const Font ICONS = font8x2("ICONS", {0xF040, 0xF041, 0xF042});    // the user area's first three
const Font SEVEN = font8x2("SEVEN", {0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265, 0x8266});
// Unicode-coded: A, ☃, a lone surrogate, U+E000, Ａ and Ｄ.
const Font U = font8x2("UNI", {0x0041, 0x2603, 0xD800, 0xE000, 0xFF21, 0xFF24});
// CP932's ≒ and NEC's copy of it, and 85A0, no character.
const Font DUP = font8x2("DUP", {0x81E0, 0x8790, 0x85A0});
// CP932's ￢ and its NEC and IBM copies.
const Font NOT3 = font8x2("NOT3", {0x81CA, 0xEEF9, 0xFA54});
// Unicode's E000-E002, which read as CP932 where nothing is named.
const Font UHIGH = font8x2("UHIGH", {0xE000, 0xE001, 0xE002});
// Codes of two bytes of 0x21-0x7E alone, where Unicode is in doubt.
const Font DOUBT = font8x2("DOUBT", {0x2422});
// A code below 0x8140 in a font read as CP932.
const Font LOW = font8x2("LOW", {0x0041, 0x8264});
const Font WIDE = Font{"WIDE", 16, 2, false, {{0x8263, std::string(4, '\x11')}}};
// 0x45 has only padding bits, no dot.
const Font S1 = single6x2("S1", {{0x41, bytes({0x40, 0x80})}, {0x42, bytes({0x04, 0})}, {0x45, bytes({0x01, 0})}});
// 0x42 held by S1, 0x43 free, 0x44 only padding bits, 0x45 free in S1.
const Font S2 = single6x2("S2", {{0x42, bytes({0x80, 0x80})}, {0x43, bytes({0, 0x08})}, {0x44, bytes({0x03, 0x01})},
                                 {0x45, bytes({0x20, 0})}});
// ISO-8859-1: A, C and é.
const Font L1 = single6x2("L1", {{0x41, bytes({0x08, 0x08})}, {0x43, bytes({0x10, 0})}, {0xE9, bytes({0x20, 0x20})}});

// Blocks out of order, and one that repeats a code: the file holds 8262,
// then 8260-8261, then 8261 again, whose first glyph wins.
const std::string UNORDERED = fontx_bytes("UNORD", 8, 2, {{0x8262, 0x8262}, {0x8260, 0x8261}, {0x8261, 0x8261}},
                                          bytes({1, 2, 3, 4, 5, 6, 7, 8}));
const Font UNORDERED_MODEL = Font{"UNORD", 8, 2, false, {{0x8260, bytes({3, 4})}, {0x8261, bytes({5, 6})},
                                                         {0x8262, bytes({1, 2})}}};
// 8263-8265, and the file ends before the last glyph.
const Font SHORT_MODEL = font8x2("SHORT", {0x8263, 0x8264});
const std::string SHORT = fontx_bytes("SHORT", 8, 2, {{0x8263, 0x8265}}, file_of(SHORT_MODEL).substr(22));

std::map<std::string, std::string> fixtures()
{
    std::map<std::string, std::string> files = {
        {"unordered.fon", UNORDERED}, {"short.fon", SHORT}, {"notfont.fon", "not a font\n"}, {"dir/keep", ""}};
    for (const Font *f : {&A, &B, &ICONS, &SEVEN, &U, &DUP, &NOT3, &UHIGH, &DOUBT, &LOW, &WIDE, &S1, &S2, &L1})
        files[f->name + ".fon"] = file_of(*f);
    return files;
}

std::string dir; // the fixtures, and the scratch files of the runs

const ::testing::Environment *const fixtures_env =
    ::testing::AddGlobalTestEnvironment(new FixtureFolder(&dir, "fontx-merge", {"dir"}, fixtures));

Result fontx(std::vector<std::string> args, const std::string &input = "")
{
    std::vector<std::string> command = tool_command("FONTX_CMD", FONTX_BIN);
    args.insert(args.begin(), command.begin(), command.end());
    return run_tool(args, input, dir, dir);
}

/* ---- the table ---- */

const std::string USAGE = "usage: fontx merge [--encoding NAME]... FONT FONT... OUT\n";

struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string input;
    std::string out, err; // out: the font on standard output, or nothing
    int status;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

std::string m(const std::vector<Source> &sources) { return file_of(merged(sources)); }

std::vector<Case> cases()
{
    const std::string said = "fontx merge: ";
    return {
        // By code: the first font's glyph wins, and what each later font
        // gave and lost is said.
        {"TwoFonts", {"merge", "AAA.fon", "BBB.fon", "-"}, "", m({{&A}, {&B}}),
         said + "BBB.fon: gave 2 codes, lost 2 already held: 0x8261, 0x8262\n", 0},
        {"IconsAtFreeCodes", {"merge", "AAA.fon", "ICONS.fon", "-"}, "", m({{&A}, {&ICONS}}),
         said + "ICONS.fon: gave 3 codes, lost none\n", 0},
        {"TheFirstWins", {"merge", "BBB.fon", "AAA.fon", "-"}, "", m({{&B}, {&A}}),
         said + "AAA.fon: gave 1 code, lost 2 already held: 0x8261, 0x8262\n", 0},
        {"ThreeFonts", {"merge", "AAA.fon", "BBB.fon", "ICONS.fon", "-"}, "", m({{&A}, {&B}, {&ICONS}}),
         said + "BBB.fon: gave 2 codes, lost 2 already held: 0x8261, 0x8262\n" + said +
             "ICONS.fon: gave 2 codes, lost 1 already held: 0xF040\n",
         0},
        {"TheFirstFewLost", {"merge", "SEVEN.fon", "SEVEN.fon", "-"}, "", m({{&SEVEN}}),
         said + "SEVEN.fon: gave 0 codes, lost 7 already held, the first 0x8260, 0x8261, 0x8262, 0x8263, 0x8264\n",
         0},
        {"FontFromStdin", {"merge", "-", "ICONS.fon", "-"}, file_of(A), m({{&A}, {&ICONS}}),
         said + "ICONS.fon: gave 3 codes, lost none\n", 0},
        {"LaterFontFromStdin", {"merge", "AAA.fon", "-", "-"}, file_of(B), m({{&A}, {&B}}),
         said + "standard input: gave 2 codes, lost 2 already held: 0x8261, 0x8262\n", 0},
        // The blocks made anew in code order, a code repeated once, with
        // its first glyph.
        {"BlocksInCodeOrder", {"merge", "unordered.fon", "ICONS.fon", "-"}, "", m({{&UNORDERED_MODEL}, {&ICONS}}),
         said + "ICONS.fon: gave 3 codes, lost none\n", 0},
        // Codes given that the first font's encoding has no character for,
        // as Unicode's read as CP932, are said, with the fix.
        {"CodesOfNoCharacterSaid", {"merge", "AAA.fon", "UHIGH.fon", "-"}, "", m({{&A}, {&UHIGH}}),
         said + "UHIGH.fon: gave 3 codes, lost none; 3 of them have no character in CP932, which no text reaches: "
                "0xE000, 0xE001, 0xE002 (give --encoding UCS-2BE before a font whose codes are Unicode)\n",
         0},

        // By character, where the encodings differ: into the first font's
        // codes, what has no place there lost and said, with status 1.
        {"ByCharacter", {"merge", "AAA.fon", "--encoding", "UCS-2BE", "UNI.fon", "-"}, "",
         m({{&A}, {&U, true, {{0xE000, 0xF040}, {0xFF21, 0x8260}, {0xFF24, 0x8263}}}}),
         said + "UNI.fon: gave 2 codes, lost 4: 1 already held: Ａ (U+FF21); 2 with no code of two bytes in CP932: "
                "A (U+0041), ☃ (U+2603); 1 with no character in UCS-2BE: 0xD800\n",
         1},
        {"ByCharacterIntoUnicode",
         {"merge", "--encoding", "UCS-2BE", "UNI.fon", "--encoding", "CP932", "AAA.fon", "DUP.fon", "-"}, "",
         m({{&U}, {&A, true, {{0x8260, 0xFF21}, {0x8261, 0xFF22}, {0x8262, 0xFF23}}},
            {&DUP, true, {{0x81E0, 0x2252}, {0x8790, 0x2252}}}}),
         said + "AAA.fon: gave 2 codes, lost 1 already held: Ａ (U+FF21)\n" + said +
             "DUP.fon: gave 1 code, lost 2: 1 that it holds twice: ≒ (U+2252); 1 with no character in CP932: 0x85A0\n",
         1},
        {"OneCharacterThrice", {"merge", "--encoding", "UCS-2BE", "UNI.fon", "--encoding", "CP932", "NOT3.fon", "-"},
         "", m({{&U}, {&NOT3, true, {{0x81CA, 0xFFE2}}}}),
         said + "NOT3.fon: gave 1 code, lost 2 that it holds twice, the first ￢ (U+FFE2)\n", 0},
        // A first font named Unicode takes codes below 0x8140, as one
        // whose codes read as Unicode does.
        {"NamedUnicodeTakesLowCodes",
         {"merge", "--encoding", "UCS-2BE", "ICONS.fon", "--encoding", "CP932", "LOW.fon", "-"}, "",
         m({{&ICONS}, {&LOW, true, {{0x0041, 0x0041}, {0x8264, 0xFF25}}}}), said + "LOW.fon: gave 2 codes, lost none\n",
         0},
        {"SameEncodingByCode", {"merge", "--encoding", "cp932", "AAA.fon", "--encoding", "CP932", "BBB.fon", "-"}, "",
         m({{&A}, {&B}}), said + "BBB.fon: gave 2 codes, lost 2 already held: 0x8261, 0x8262\n", 0},
        {"ACodeThatWouldReadAsUnicode", {"merge", "AAA.fon", "--encoding", "CP932", "LOW.fon", "-"}, "",
         m({{&A}, {&LOW, true, {{0x8264, 0x8264}}}}),
         said + "LOW.fon: gave 1 code, lost 1 below 0x8140, which would make the codes read as Unicode: 0x0041\n", 1},

        // Single-byte fonts hold the codes whose glyphs have a dot.
        {"SingleByte", {"merge", "S1.fon", "S2.fon", "-"}, "", m({{&S1}, {&S2}}),
         said + "S2.fon: gave 2 codes, lost 1 already held: 0x42\n", 0},
        {"SingleByteByCharacter", {"merge", "S1.fon", "--encoding", "ISO-8859-1", "L1.fon", "-"}, "",
         m({{&S1}, {&L1, true, {{0x41, 0x41}, {0x43, 0x43}}}}),
         said + "L1.fon: gave 1 code, lost 2: 1 already held: A (U+0041); 1 with no code of one byte in CP932: é "
                "(U+00E9)\n",
         1},

        // A glyph past the end of a short file is lost, and said.
        {"ShortFile", {"merge", "AAA.fon", "short.fon", "-"}, "", m({{&A}, {&SHORT_MODEL}}),
         said + "short.fon: gave 2 codes, lost 1 past the end of the file: 0x8265\n", 1},
        {"ShortFirstFont", {"merge", "short.fon", "AAA.fon", "-"}, "", m({{&SHORT_MODEL}, {&A}}),
         said + "short.fon: gave 2 codes, lost 1 past the end of the file: 0x8265\n" + said +
             "AAA.fon: gave 3 codes, lost none\n",
         1},

        // Refused before any work.
        {"CellRefused", {"merge", "AAA.fon", "WIDE.fon", "out.fon"}, "", "",
         said + "WIDE.fon: glyphs of 16 x 2 dots, where AAA.fon has 8 x 2: a merge is of fonts of one cell; fontx "
                "transform --cell 8x2 --offset X,Y puts its glyphs in that cell\n",
         2},
        // Refused alone: no note on the first font's codes before it.
        {"CellRefusedAlone", {"merge", "DOUBT.fon", "WIDE.fon", "out.fon"}, "", "",
         said + "WIDE.fon: glyphs of 16 x 2 dots, where DOUBT.fon has 8 x 2: a merge is of fonts of one cell; fontx "
                "transform --cell 8x2 --offset X,Y puts its glyphs in that cell\n",
         2},
        {"CodeTypeRefused", {"merge", "AAA.fon", "S1.fon", "out.fon"}, "", "",
         said + "S1.fon: a single-byte font (code type 0), where AAA.fon is a double-byte font (code type 1): a "
                "merge is of fonts of one code type\n",
         2},
        {"OneOperand", {"merge", "AAA.fon"}, "", "", said + "too few arguments\n" + USAGE, 2},
        // OUT forgotten: one font and the file it would replace.
        {"OneFont", {"merge", "AAA.fon", "BBB.fon"}, "", "", said + "too few arguments\n" + USAGE, 2},
        {"EncodingAfterTheLastFont", {"merge", "AAA.fon", "BBB.fon", "--encoding", "CP932", "out.fon"}, "", "",
         said + "--encoding CP932 follows the last font: it applies to the fonts after it, so give it before them\n" +
             USAGE,
         2},
        {"StdinTwice", {"merge", "-", "-", "out.fon"}, file_of(A), "",
         said + "standard input (-) holds one font: give it once\n" + USAGE, 2},
        {"OutIsAFont", {"merge", "AAA.fon", "BBB.fon", "BBB.fon"}, "", "",
         said + "BBB.fon: OUT is one of the fonts; not replaced by the merge\n", 2},
        {"UnknownEncoding", {"merge", "AAA.fon", "--encoding", "NOPE", "BBB.fon", "out.fon"}, "", "",
         said + "unknown encoding 'NOPE' (iconv -l lists the known ones)\n", 2},
        {"MissingFont", {"merge", "AAA.fon", "missing.fon", "out.fon"}, "", "",
         said + "missing.fon: No such file or directory\n", 2},
        {"NotAFont", {"merge", "AAA.fon", "notfont.fon", "out.fon"}, "", "",
         said + "notfont.fon: no FONTX2 signature: not a FONTX file\n", 1},
        {"OutDirectory", {"merge", "AAA.fon", "BBB.fon", "dir"}, "", "", said + "dir: Is a directory\n", 1},
    };
}

class Merge : public ::testing::TestWithParam<Case> {};

TEST_P(Merge, OutputMessagesAndStatus)
{
    const Case &c = GetParam();
    Result r = fontx(c.args, c.input);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(r.out == c.out) << hex_difference(c.out, r.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_FALSE(exists_in(dir, "out.fon")) << "no file is written";
    EXPECT_EQ(files_starting(dir, ".fontx-"), 0) << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(Table, Merge, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case> &info) { return info.param.name; });

/* ---- files, help ---- */

// Into a file as to standard output; a failed merge leaves an old OUT as
// it was.
TEST(MergeFile, WrittenInPlaceAndAnOldOneKeptOnFailure)
{
    Result r = fontx({"merge", "AAA.fon", "ICONS.fon", "merged.fon"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string expected = m({{&A}, {&ICONS}});
    EXPECT_TRUE(read_file(dir + "/merged.fon") == expected) << hex_difference(expected, read_file(dir + "/merged.fon"));
    r = fontx({"merge", "AAA.fon", "WIDE.fon", "merged.fon"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(read_file(dir + "/merged.fon") == expected);
    EXPECT_EQ(files_starting(dir, ".fontx-"), 0);
    std::remove((dir + "/merged.fon").c_str());
}

// A font whose codes are Unicode by the rule is read as UCS-2BE, as with
// --encoding UCS-2BE: merged by character into a CP932 font.
TEST(MergeFile, AUnicodeCodedFontMergesByCharacterByItself)
{
    Result given = fontx({"merge", "AAA.fon", "--encoding", "UCS-2BE", "UNI.fon", "-"});
    Result own = fontx({"merge", "AAA.fon", "UNI.fon", "-"});
    EXPECT_EQ(own.status, 1);
    EXPECT_FALSE(own.out.empty());
    EXPECT_TRUE(own.out == given.out) << hex_difference(given.out, own.out);
    std::string summary = given.err.substr(given.err.find("UNI.fon: gave"));
    EXPECT_EQ(own.err.substr(own.err.size() - summary.size()), summary) << own.err;
}

// Two fonts of 150 codes each, every fourth code from 8140 and from 8142:
// merged, 300 runs of one code, whose blocks are made as subset makes them
// of a font of all 300, 255 with a blank glyph in 45 gaps, and said.
TEST(MergeFile, MoreThan255RunsAreMergedAsSubsetMergesThem)
{
    std::vector<std::pair<unsigned, unsigned>> even, odd, all;
    std::string glyphs;
    for (unsigned i = 0; i < 300; i++) {
        unsigned code = 0x8140 + 2 * i;
        (i % 2 == 0 ? even : odd).emplace_back(code, code);
        all.emplace_back(code, code);
        glyphs += static_cast<char>(i);
    }
    std::string even_glyphs, odd_glyphs;
    for (std::size_t i = 0; i < glyphs.size(); i++)
        (i % 2 == 0 ? even_glyphs : odd_glyphs) += glyphs[i];
    ASSERT_TRUE(write_file(dir + "/even.fon", fontx_bytes("EVEN", 8, 1, even, even_glyphs)));
    ASSERT_TRUE(write_file(dir + "/odd.fon", fontx_bytes("ODD", 8, 1, odd, odd_glyphs)));
    ASSERT_TRUE(write_file(dir + "/all.fon", fontx_bytes("EVEN", 8, 1, all, glyphs)));
    Result merged = fontx({"merge", "even.fon", "odd.fon", "-"});
    Result subset = fontx({"subset", "--codes", "0000-ffff", "all.fon", "-"});
    EXPECT_EQ(merged.status, 0);
    EXPECT_EQ(merged.err, "fontx merge: odd.fon: gave 150 codes, lost none; 56 of them have no character in CP932, "
                          "which no text reaches, the first 0x81AE, 0x81B2, 0x81B6, 0x81C2, 0x81C6 (give --encoding "
                          "UCS-2BE before a font whose codes are Unicode)\n"
                          "fontx merge: standard output: 300 runs of codes merged into 255 blocks: 45 blank glyphs "
                          "(45 bytes) fill the gaps\n");
    EXPECT_EQ(subset.status, 0) << subset.err;
    EXPECT_EQ(merged.out.size(), 18u + 4 * 255 + 345);
    EXPECT_TRUE(merged.out == subset.out) << hex_difference(subset.out, merged.out);
    for (const char *name : {"even.fon", "odd.fon", "all.fon"})
        std::remove((dir + "/" + name).c_str());
}

// Two fonts that fontx reads whose merge it could not: refused from the
// plan, naming OUT, and no file made.
TEST(MergeFile, AMergeTooLargeIsRefused)
{
    const unsigned first = 4113, second = 4112, glyph = 32 * 255;
    const unsigned b_first = 0x8140 + first;
    ASSERT_TRUE(write_file(dir + "/big_a.fon",
                           fontx_bytes("BIGA", 255, 255, {{0x8140, b_first - 1}}, std::string(first * glyph, '\0'))));
    ASSERT_TRUE(write_file(dir + "/big_b.fon", fontx_bytes("BIGB", 255, 255, {{b_first, b_first + second - 1}},
                                                           std::string(second * glyph, '\0'))));
    Result r = fontx({"merge", "big_a.fon", "big_b.fon", "out.fon"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "fontx merge: out.fon: the merge would be 67,116,022 bytes, more than the 64 MiB that fontx "
                     "reads\n");
    EXPECT_FALSE(exists_in(dir, "out.fon"));
    EXPECT_EQ(files_starting(dir, ".fontx-"), 0);
    for (const char *name : {"big_a.fon", "big_b.fon"})
        std::remove((dir + "/" + name).c_str());
}

TEST(MergeFile, Help)
{
    Result r = fontx({"merge", "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.compare(0, USAGE.size(), USAGE), 0) << r.out;
    EXPECT_NE(r.out.find("  --encoding NAME  the encoding of the FONTs after it"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nSee fontx(1).\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
}

/* ---- the README ---- */

// The README's icons, made from samples/icons16.txt, merged into the
// sample font at the free codes F040-F042, and drawn in a status line: the
// commands and all they print stand in the README as here, and the font
// is the sample font's glyphs and then the icons'.
TEST(Readme, TheIconsExampleIsAsShown)
{
    Result made = fontx({"make", ICONS_SOURCE, "icons16.fon"});
    ASSERT_EQ(made.status, 0) << made.err;
    Result merge = fontx({"merge", SAMPLE_FONT, "icons16.fon", "app.fon"});
    EXPECT_EQ(merge.status, 0);
    std::string sample = read_file(SAMPLE_FONT), icons = read_file(dir + "/icons16.fon");
    ASSERT_EQ(sample.substr(17, 9), bytes({2, 0x4F, 0x82, 0x58, 0x82, 0x60, 0x82, 0x79, 0x82}));
    ASSERT_EQ(icons.substr(17, 5), bytes({1, 0x40, 0xF0, 0x42, 0xF0}));
    std::string expected = sample.substr(0, 17) + bytes({3}) + sample.substr(18, 8) + icons.substr(18, 4) +
                           sample.substr(26) + icons.substr(22);
    EXPECT_TRUE(read_file(dir + "/app.fon") == expected) << hex_difference(expected, read_file(dir + "/app.fon"));
    Result render = fontx({"render", "--text", "\uE000 ＯＫ \uE002", HALF_FONT, "app.fon"});
    EXPECT_EQ(render.status, 0) << render.err;

    std::string shown = "    $ build/fontx make samples/icons16.txt icons16.fon\n"
                        "    $ build/fontx merge build/demo16.fon icons16.fon app.fon\n";
    for (const std::string *out : {&merge.err, &render.out}) {
        if (out == &render.out)
            shown += "    $ build/fontx render --text $'\\uE000 ＯＫ \\uE002' build/half16.fon app.fon\n";
        for (std::size_t at = 0; at < out->size();) {
            std::size_t end = out->find('\n', at) + 1;
            shown += "    " + out->substr(at, end - at);
            at = end;
        }
    }
    EXPECT_NE(read_file(README_MD).find(shown), std::string::npos) << "the README shows:\n" << shown;
    EXPECT_EQ(merge.err, "fontx merge: icons16.fon: gave 3 codes, lost none\n");
}

} // namespace
