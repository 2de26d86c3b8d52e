// fontx subset, end to end: the built fontx run on fonts the test makes,
// its exact output, messages and status compared; the files it writes,
// and what it leaves where it fails. FONTX_CMD runs another command in
// its place.
#include "fontx_file.h"
#include "fixture_folder.h"
#include "run_tool.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

/* ---- fixtures ---- */

using Blocks = std::vector<std::pair<unsigned, unsigned>>;

std::string font(const std::string &name, int width, int height, Blocks blocks, const std::string &glyphs,
                 int codetype = 1)
{
    return fontx_bytes(name, width, height, std::move(blocks), glyphs, -1, codetype);
}

// runs.fon, 8 x 1, Shift_JIS: 　、。 Ａ Ｂ Ｃ あ ぃ, glyphs 1 to 8.
const std::string RUNS = font("RUNS", 8, 1, {{0x8140, 0x8142}, {0x8260, 0x8262}, {0x82A0, 0x82A1}},
                              bytes({1, 2, 3, 4, 5, 6, 7, 8}));

// latin.fon, single-byte 8 x 2: glyph n is the rows n and 255 - n.
std::string latin_glyphs()
{
    std::string g;
    for (int n = 0; n < 256; n++) {
        g += static_cast<char>(n);
        g += static_cast<char>(255 - n);
    }
    return g;
}
const std::string LATIN = font("LATIN", 8, 2, {}, latin_glyphs(), 0);

// A single-byte 8 x 2 font that holds only the glyphs of codes, as latin.fon has them.
std::string latin_subset(const std::vector<unsigned> &codes)
{
    std::string g(512, '\0');
    for (unsigned code : codes)
        g.replace(2 * code, 2, LATIN.substr(17 + 2 * code, 2));
    return font("LATIN", 8, 2, {}, g, 0);
}

// many.fon, 8 x 1, codes 0100-0400 (Unicode by the rule), glyph = the code's low byte.
std::string many_font()
{
    std::string g;
    for (unsigned code = 0x100; code <= 0x400; code++)
        g += static_cast<char>(code & 0xFF);
    return font("MANY", 8, 1, {{0x100, 0x400}}, g);
}

std::map<std::string, std::string> fixtures()
{
    return {
        {"tiny.fon", font("TINY", 8, 2, {{0x41, 0x42}}, bytes({0x81, 0xFF, 0x55, 0x00}))},
        {"runs.fon", RUNS},
        {"latin.fon", LATIN},
        {"many.fon", many_font()},
        {"short.fon", font("SHORT", 8, 2, {{0x8140, 0x8142}}, "\x01\x02\x03")},
        {"width0.fon", font("W0", 0, 8, {}, "", 0)},
        {"empty.fon", ""},
        {"notfont.fon", "This is not a font file at all, just words.\n"},
        {"chars.txt", "ＡＡ\r\nＢ\n"},
        {"invalid.txt", "Ａ\xFF\n"},
        {"dir/keep", ""},
    };
}

std::string dir; // the fixtures, and the scratch files of the runs

const ::testing::Environment *const fixtures_env =
    ::testing::AddGlobalTestEnvironment(new FixtureFolder(&dir, "fontx-export", {"dir"}, fixtures));

// FONTX_CMD runs another command instead (words split at spaces, 'quoted'
// words whole), as "valgrind -q --error-exitcode=1 build/fontx".
Result fontx(std::vector<std::string> args, const std::string &input = "", const std::string &stdout_path = "")
{
    const char *cmd = std::getenv("FONTX_CMD");
    std::vector<std::string> command = cmd != nullptr ? split_words(cmd) : std::vector<std::string>{FONTX_BIN};
    args.insert(args.begin(), command.begin(), command.end());
    return run_tool(args, input, dir, dir, stdout_path);
}

bool exists(const std::string &path)
{
    struct stat st;
    return stat((dir + "/" + path).c_str(), &st) == 0;
}

// Files in the fixture folder whose names start with prefix.
int files_starting(const std::string &prefix)
{
    int n = 0;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            n += std::string(e->d_name).compare(0, prefix.size(), prefix) == 0;
        closedir(d);
    }
    return n;
}

/* ---- the table ---- */

const std::string SUBSET_USAGE =
    "usage: fontx subset [--encoding NAME] (--chars TEXT | --chars-from FILE | --codes FIRST-LAST)... FONT OUT\n";
const std::string FULL = "standard output: No space left on device\n";
std::string unicode_note(const std::string &verb, const std::string &font)
{
    return "fontx " + verb + ": " + font + ": a code below 0x8140, which no double-byte Shift_JIS code is: reading "
                                          "its codes as Unicode (UCS-2BE); --encoding names another encoding\n";
}

struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string input;
    std::string out, err;
    int status;
    bool full_stdout = false; // standard output on a full disk
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

std::vector<Case> cases()
{
    const std::string nothing = "none of the characters and codes given is in the font: no file written\n";
    return {
        // subset: characters and codes kept, byte for byte, in the fewest blocks.
        {"SubsetChars", {"subset", "--chars", "ＢＡ", "runs.fon", "-"}, "",
         font("RUNS", 8, 1, {{0x8260, 0x8261}}, bytes({4, 5})), "", 0},
        {"SubsetCharsTwice", {"subset", "--chars", "Ａ", "--chars=Ｃ", "runs.fon", "-"}, "",
         font("RUNS", 8, 1, {{0x8260, 0x8260}, {0x8262, 0x8262}}, bytes({4, 6})), "", 0},
        {"SubsetCodes", {"subset", "--codes", "8141-0x8261", "runs.fon", "-"}, "",
         font("RUNS", 8, 1, {{0x8141, 0x8142}, {0x8260, 0x8261}}, bytes({2, 3, 4, 5})), "", 0},
        {"SubsetCharsAndCodes", {"subset", "--codes", "82a0-82a1", "--chars", "\u3000Ａあ", "runs.fon", "-"}, "",
         font("RUNS", 8, 1, {{0x8140, 0x8140}, {0x8260, 0x8260}, {0x82A0, 0x82A1}}, bytes({1, 4, 7, 8})), "", 0},
        {"SubsetCharsFrom", {"subset", "--chars-from", "chars.txt", "runs.fon", "-"}, "",
         font("RUNS", 8, 1, {{0x8260, 0x8261}}, bytes({4, 5})), "", 0},
        {"SubsetCharsFromStdin", {"subset", "--chars-from", "-", "runs.fon", "-"}, "ぃ\nＣ",
         font("RUNS", 8, 1, {{0x8262, 0x8262}, {0x82A1, 0x82A1}}, bytes({6, 8})), "", 0},
        {"SubsetFontFromStdin", {"subset", "--chars", "。", "-", "-"}, RUNS,
         font("RUNS", 8, 1, {{0x8142, 0x8142}}, bytes({3})), "", 0},
        {"SubsetUnicodeCoded", {"subset", "--chars", "B", "tiny.fon", "-"}, "",
         font("TINY", 8, 2, {{0x42, 0x42}}, bytes({0x55, 0x00})), unicode_note("subset", "tiny.fon"), 0},
        {"SubsetEncoding", {"subset", "--encoding", "UCS-2BE", "--chars", "蠀", "many.fon", "-"}, "", "",
         "fontx subset: many.fon: 蠀 (U+8800), code 0x8800, is not in the font\nfontx subset: many.fon: " + nothing,
         1},
        {"SubsetSingleByte", {"subset", "--chars", "BA", "--codes", "ff-ff", "latin.fon", "-"}, "",
         latin_subset({0x41, 0x42, 0xFF}), "", 0},
        {"SubsetSingleByteEncoding", {"subset", "--encoding", "ISO-8859-5", "--chars", "Жж", "latin.fon", "-"}, "",
         latin_subset({0xB6, 0xD6}), "", 0},

        // subset: what is not in the font is said once, and the rest written.
        {"SubsetNotInFont", {"subset", "--chars", "ううＡう", "runs.fon", "-"}, "",
         font("RUNS", 8, 1, {{0x8260, 0x8260}}, bytes({4})),
         "fontx subset: runs.fon: う (U+3046), code 0x82A4, is not in the font\n", 1},
        {"SubsetNoCode", {"subset", "--chars", "éＡ", "runs.fon", "-"}, "",
         font("RUNS", 8, 1, {{0x8260, 0x8260}}, bytes({4})),
         "fontx subset: runs.fon: é (U+00E9) has no code in CP932\n", 1},
        {"SubsetInvalidUtf8", {"subset", "--chars-from", "invalid.txt", "runs.fon", "-"}, "",
         font("RUNS", 8, 1, {{0x8260, 0x8260}}, bytes({4})),
         "fontx subset: runs.fon: \"\\xEF\\xBC\\xA1\\xFF\" is not valid UTF-8: byte 0xFF at 3\n", 1},
        {"SubsetRangeNotInFont", {"subset", "--chars", "Ａ", "--codes", "8000-80ff", "runs.fon", "-"}, "",
         font("RUNS", 8, 1, {{0x8260, 0x8260}}, bytes({4})),
         "fontx subset: runs.fon: no code of 8000-80ff is in the font\n", 1},
        {"SubsetShortFile", {"subset", "--codes", "8140-8142", "short.fon", "-"}, "",
         font("SHORT", 8, 2, {{0x8140, 0x8140}}, bytes({1, 2})),
         "fontx subset: short.fon: code 0x8141 is missing: the file ends before its glyph, ordinal 1\n"
         "fontx subset: short.fon: code 0x8142 is missing: the file ends before its glyph, ordinal 2\n",
         1},
        {"SubsetNothingKept", {"subset", "--chars", "う", "runs.fon", "-"}, "", "",
         "fontx subset: runs.fon: う (U+3046), code 0x82A4, is not in the font\nfontx subset: runs.fon: " + nothing,
         1},
        {"SubsetOnlyLineEnds", {"subset", "--chars-from", "-", "runs.fon", "-"}, "\n\r\n", "",
         "fontx subset: runs.fon: " + nothing, 1},

        // subset: usage errors and files that cannot be used.
        {"SubsetHelp", {"subset", "-h"}, "", "", "", 0},
        {"SubsetNothingGiven", {"subset", "runs.fon", "-"}, "", "",
         "fontx subset: nothing to keep: give --chars, --chars-from or --codes\n" + SUBSET_USAGE, 2},
        {"SubsetNoOut", {"subset", "--chars", "Ａ", "runs.fon"}, "", "",
         "fontx subset: too few arguments\n" + SUBSET_USAGE, 2},
        {"SubsetBadCodes", {"subset", "--codes", "8140", "runs.fon", "-"}, "", "",
         "fontx subset: --codes wants FIRST-LAST, two 16-bit codes in hexadecimal (8140-84BE), not '8140'\n" +
             SUBSET_USAGE,
         2},
        {"SubsetCodesReversed", {"subset", "--codes", "8142-8140", "runs.fon", "-"}, "", "",
         "fontx subset: --codes 8142-8140: the first code is above the last\n" + SUBSET_USAGE, 2},
        {"SubsetEncodingWithoutChars", {"subset", "--encoding", "UCS-2BE", "--codes", "41-42", "tiny.fon", "-"}, "",
         "", "fontx subset: --encoding is for --chars and --chars-from: --codes are the font's own\n" + SUBSET_USAGE,
         2},
        {"SubsetStdinTwice", {"subset", "--chars-from", "-", "-", "-"}, "", "",
         "fontx subset: standard input (-) can be read once: as FONT or one --chars-from\n" + SUBSET_USAGE, 2},
        {"SubsetEmptyChars", {"subset", "--chars", "", "runs.fon", "-"}, "", "",
         "fontx subset: --chars wants text\n" + SUBSET_USAGE, 2},
        {"SubsetUnknownEncoding", {"subset", "--encoding", "NOPE", "--chars", "A", "runs.fon", "-"}, "", "",
         "fontx subset: unknown encoding 'NOPE' (iconv -l lists the known ones)\n", 2},
        {"SubsetMissingFont", {"subset", "--chars", "A", "missing.fon", "-"}, "", "",
         "fontx subset: missing.fon: No such file or directory\n", 2},
        {"SubsetMissingCharsFrom", {"subset", "--chars-from", "missing.txt", "runs.fon", "-"}, "", "",
         "fontx subset: missing.txt: No such file or directory\n", 2},
        {"SubsetNotAFont", {"subset", "--chars", "A", "notfont.fon", "-"}, "", "",
         "fontx subset: notfont.fon: no FONTX2 signature: not a FONTX file\n", 1},
        {"SubsetEmptyFile", {"subset", "--chars", "A", "empty.fon", "-"}, "", "",
         "fontx subset: empty.fon: the file is empty: not a FONTX file\n", 1},
        {"SubsetWidth0", {"subset", "--codes", "00-ff", "width0.fon", "-"}, "", "",
         "fontx subset: width0.fon: glyphs of 0 x 8 dots: width and height must be 1 to 255\n", 1},
        {"SubsetOutIsTheFont", {"subset", "--chars", "Ａ", "runs.fon", "./runs.fon"}, "", "",
         "fontx subset: ./runs.fon: OUT is the font file itself; not replaced by its subset\n", 2},
        {"SubsetOutDirectory", {"subset", "--chars", "Ａ", "runs.fon", "dir"}, "", "",
         "fontx subset: dir: Is a directory\n", 1},
        {"SubsetOutDevice", {"subset", "--chars", "Ａ", "runs.fon", "/dev/null"}, "", "",
         "fontx subset: /dev/null: not a regular file (- writes to standard output)\n", 1},
        {"SubsetOutNoFolder", {"subset", "--chars", "Ａ", "runs.fon", "nofolder/new.fon"}, "", "",
         "fontx subset: nofolder/new.fon: No such file or directory\n", 1},
        {"SubsetFullDevice", {"subset", "--chars", "Ａ", "runs.fon", "-"}, "", "", "fontx subset: " + FULL, 1, true},
    };
}

class ExportSubset : public ::testing::TestWithParam<Case> {};

TEST_P(ExportSubset, OutputMessagesAndStatus)
{
    const Case &c = GetParam();
    Result r = fontx(c.args, c.input, c.full_stdout ? "/dev/full" : "");
    EXPECT_EQ(r.status, c.status);
    if (c.name.find("Help") != std::string::npos)
        EXPECT_EQ(r.out.compare(0, SUBSET_USAGE.size(), SUBSET_USAGE), 0) << r.out;
    else
        EXPECT_TRUE(r.out == c.out) << hex_difference(c.out, r.out);
    EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Table, ExportSubset, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case> &info) { return info.param.name; });

/* ---- subset's files ---- */

// Every code of a clean font whose blocks are runs of codes: the font
// itself, byte for byte.
TEST(Subset, KeepingEveryCodeGivesTheFontBack)
{
    for (const char *name : {"runs.fon", "latin.fon", "many.fon"}) {
        Result r = fontx({"subset", "--codes", "0000-ffff", name, "-"});
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        std::string before = read_file(dir + "/" + name);
        EXPECT_TRUE(r.out == before) << name << ": " << hex_difference(before, r.out);
    }
}

// 300 runs of one code each, two codes apart: 45 gaps of one blank glyph
// merge them into 255 blocks, which the file holds, and it says so.
TEST(Subset, MoreThan255RunsAreMergedAtTheSmallestGaps)
{
    std::vector<std::string> args = {"subset"};
    for (unsigned i = 0; i < 300; i++) {
        unsigned code = 0x100 + 2 * i;
        args.push_back("--codes");
        char range[16];
        std::snprintf(range, sizeof range, "%04X-%04X", code, code);
        args.push_back(range);
    }
    args.insert(args.end(), {"many.fon", "merged.fon"});
    Result r = fontx(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "fontx subset: merged.fon: 300 runs of codes merged into 255 blocks: 45 blank glyphs (45 bytes) "
                     "fill the gaps\n");
    // The first 45 gaps are merged (ties go to the lower codes): one block
    // 0100-015A with its blanks, then blocks of one code each.
    Blocks blocks = {{0x100, 0x15A}};
    std::string glyphs;
    for (unsigned code = 0x100; code <= 0x15A; code++)
        glyphs += static_cast<char>(code % 2 == 0 ? code & 0xFF : 0);
    for (unsigned i = 45; i < 300; i++) {
        unsigned code = 0x100 + 2 * i;
        if (code > 0x15A) {
            blocks.emplace_back(code, code);
            glyphs += static_cast<char>(code & 0xFF);
        }
    }
    std::string expected = font("MANY", 8, 1, blocks, glyphs), made = read_file(dir + "/merged.fon");
    EXPECT_EQ(blocks.size(), 255u);
    EXPECT_TRUE(made == expected) << hex_difference(expected, made);
}

// A character the font lacks is said, and the file is written all the
// same; where nothing is kept, no file is made and an old one stays as it
// was. No temporary file is left either way.
TEST(Subset, WritesTheFileUnlessNothingIsKept)
{
    unlink((dir + "/kept.fon").c_str());
    Result r = fontx({"subset", "--chars", "Ａう", "runs.fon", "kept.fon"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "fontx subset: runs.fon: う (U+3046), code 0x82A4, is not in the font\n");
    EXPECT_EQ(read_file(dir + "/kept.fon"), font("RUNS", 8, 1, {{0x8260, 0x8260}}, bytes({4})));

    r = fontx({"subset", "--chars", "う", "runs.fon", "none.fon"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(exists("none.fon"));
    r = fontx({"subset", "--chars", "う", "runs.fon", "kept.fon"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(dir + "/kept.fon"), font("RUNS", 8, 1, {{0x8260, 0x8260}}, bytes({4})));
    EXPECT_EQ(files_starting(".fontx-"), 0) << "no temporary file is left";
}

} // namespace
