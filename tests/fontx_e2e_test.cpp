// End-to-end cases of fontx: the built program run on fixture fonts with
// given arguments and standard input, its exact standard output, standard
// error and exit status compared (FONTX_CMD runs another command, as
// under valgrind). Then the pipeline the README shows first:
// fontx find's ordinals typed into glyphpeek draw the characters looked up.
// --write-seeds DIR writes the cases as seeds for fuzz/fontx_fuzz.cpp.
#include "fontx_file.h"
#include "fixture_folder.h"
#include "run_tool.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Blocks = std::vector<std::pair<unsigned, unsigned>>;

std::string font(const std::string &name, int width, int height, Blocks blocks, const std::string &glyphs,
                 int count = -1, int codetype = 1)
{
    return fontx_bytes(name, width, height, std::move(blocks), glyphs, count, codetype);
}

// sjis.fon, 8 x 2: blocks 8140-8142 and 829F-82A1, glyph n's rows n and 0x80 + n.
std::string sjis_glyphs()
{
    std::string g;
    for (int n = 0; n < 6; n++) {
        g += static_cast<char>(n);
        g += static_cast<char>(0x80 + n);
    }
    return g;
}

// latin.fon, single-byte 6 x 1: glyph n is the byte n with its padding
// bits (0x03) cleared, but for 0xE9 (é), which keeps them.
std::string latin_glyphs()
{
    std::string g;
    for (int n = 0; n < 256; n++)
        g += static_cast<char>(n == 0xE9 ? n : n & 0xFC);
    return g;
}

// overflow.fon: 259 blocks of one code each (0x0100 on), its count byte 3.
std::string overflowed()
{
    Blocks blocks;
    for (int i = 0; i < 259; i++)
        blocks.emplace_back(0x100 + i, 0x100 + i);
    return font("OVER", 8, 1, blocks, std::string(259, '\x0F'), 3);
}

// jis.fon, 8 x 1, codes 2421-2423: two bytes of 0x21 to 0x7E each, as JIS
// X 0208's ぁあぃ are, and Unicode's ␡␢␣ too.
std::string jis() { return font("JIS", 8, 1, {{0x2421, 0x2423}}, "\x01\x02\x03"); }

// jisfill.fon: two JIS rows and the filler block FFFF-FFFF that many fonts
// end with; jisshort.fon: one JIS row and a block past the file's end.
std::string jis_filled() { return font("JIS", 8, 1, {{0x2121, 0x217E}, {0x2221, 0x227E}, {0xFFFF, 0xFFFF}}, std::string(189, '\x01')); }
std::string jis_short() { return font("JIS", 8, 1, {{0x2421, 0x2423}, {0x8140, 0x8140}}, "\x01\x02\x03"); }

// big.fon, 16 x 16, codes 0000-7FFF from offset 22: glyph 32767 ends past 1 MiB.
std::string big() { return font("BIG", 16, 16, {{0, 0x7FFF}}, std::string(32 * 32768, '\0')); }

std::map<std::string, std::string> fixtures()
{
    return {
        {"sjis.fon", font("SJIS", 8, 2, {{0x8140, 0x8142}, {0x829F, 0x82A1}}, sjis_glyphs())},
        {"latin.fon", font("LATIN", 6, 1, {}, latin_glyphs(), -1, 0)},
        {"short.fon", font("SHORT", 8, 2, {{0x8140, 0x8142}}, "\x01\x02\x03")},
        {"long.fon", font("LONG", 8, 1, {{0x41, 0x42}}, "\x01\x02\x03\x04")},
        {"overflow.fon", overflowed()},
        {"big.fon", big()},
        {"jis.fon", jis()},
        {"jisfill.fon", jis_filled()},
        {"jisshort.fon", jis_short()},
        {"empty.fon", ""},
        {"header.fon", "FONTX2SJIS"},
        {"notfont.fon", "\x89PNG\r\n\x1a\n" + std::string(40, '\0')},
        {"type2.fon", font("T2", 8, 8, {}, "", -1, 2)},
        {"dir/keep", ""},
    };
}

struct Case {
    std::string name;
    std::vector<std::string> args; // after "fontx"
    std::string input;
    std::string out;
    std::string err;
    int status;
    bool full_stdout = false;      // standard output on a full device
};

const std::string USAGE = "usage: fontx VERB [ARGS...]\n"
                          "       fontx VERB --help | fontx --help | fontx --version\n\n"
                          "Reads FONTX bitmap font files as the format defines them.\n\n"
                          "  check     report what is wrong with font files\n"
                          "  find      print the glyph ordinals of codes and characters\n"
                          "  list      list every glyph: ordinal, code, character, offset\n"
                          "  show      draw glyphs on a UTF-8 terminal\n"
                          "  diff      compare two fonts glyph by glyph\n"
                          "  text      write a font as text that fontx make reads\n"
                          "  make      build a font file from its text\n"
                          "  chart     draw a code chart as a PNG\n"
                          "  subset    keep only the glyphs of some characters and codes\n"
                          "  merge     put the glyphs of several fonts into one\n"
                          "  export    write a font as BDF, or as a C array for firmware\n"
                          "  render    draw text in its fonts, on a terminal or as a PNG\n"
                          "  import    make a font file from a TrueType, OpenType, BDF or PCF font\n"
                          "  transform rotate, flip, scale, embolden, invert or re-cell every glyph\n"
                          "  edit      edit glyphs in the browser, served on this machine\n"
                          "\nSee fontx(1).\n";
// show's help: what it draws, its rows, and when it draws in half blocks by itself.
const std::string SHOW_HELP =
    "usage: fontx show [--encoding NAME] [--compact] FONT [ITEM...]\n"
    "Draws the glyphs of the items (as find reads them: codes as 0x82A0, code points\n"
    "as U+3042, text; else the text on standard input) on a UTF-8 terminal, side by\n"
    "side, each under a label line \"#ORDINAL CODE CHARACTER @OFFSET\" in a frame of\n"
    "its width and height, each row's bytes beside it, padding bits included.\n"
    "\n"
    "  --encoding NAME  the encoding of the characters and of the labels\n"
    "                   (default: CP932, or UCS-2BE for a font whose codes\n"
    "                   are Unicode)\n"
    "  --compact        draw in half blocks, one column a dot and two rows a line:\n"
    "                   half as wide\n"
    "\n"
    "Where a frame is wider than the terminal's window, whose lines would wrap into\n"
    "each other, the glyphs are drawn in half blocks, as --compact draws them, and\n"
    "that is said on standard error. An item with no glyph is said as find says it,\n"
    "with status 1.\n"
    "\n"
    "See fontx(1).\n";
const std::string FIND_USAGE = "usage: fontx find [--encoding NAME] FONT [ITEM...]\n";
const std::string SINGLE_WARNING = "fontx find: latin.fon: warning: glyphpeek reads every file as double-byte: this "
                                   "single-byte font's glyphs come out shifted there\n";
// The notice of a font read as Unicode, after "fontx VERB: FONT: "; the
// verbs but check -v give it only where that is in doubt (DOUBT).
const std::string UNICODE = "a code below 0x8140, which no double-byte Shift_JIS code is: reading its codes as "
                            "Unicode (UCS-2BE); --encoding names another encoding\n";
const std::string DOUBT = "every code is below 0x8140, which no double-byte Shift_JIS code is, but each is two bytes "
                          "of 0x21 to 0x7E, as a JIS X 0208 code is too: reading its codes as Unicode (UCS-2BE); "
                          "--encoding names another encoding\n";

// The notice of overflow.fon's repaired block count, after "fontx VERB: ".
const std::string REPAIR = "overflow.fon: reading 259 blocks, not the 3 the block count says: the count "
                           "overflowed its one byte, and 259 blocks fit the file exactly\n";
const std::string FULL = "standard output: No space left on device\n";

std::vector<Case> cases()
{
    return {
        // The program and its usage.
        {"Bare", {}, "", "", "fontx: no verb given\n\n" + USAGE, 2},
        {"Help", {"--help"}, "", USAGE, "", 0},
        {"Version", {"--version"}, "", "fontx 1.1.0\n", "", 0},
        {"UnknownVerb", {"frob"}, "", "", "fontx: unknown verb 'frob'\n\n" + USAGE, 2},
        {"VerbHelp", {"find", "--help"}, "", FIND_USAGE, "", 0},
        {"HelpFullDevice", {"--help"}, "", "", "fontx: " + FULL, 1, true},
        {"ShowHelp", {"show", "--help"}, "", SHOW_HELP, "", 0},
        {"VerbHelpFullDevice", {"show", "--help"}, "", "", "fontx show: " + FULL, 1, true},
        {"NoFont", {"find"}, "", "", "fontx find: no font file given\n" + FIND_USAGE, 2},
        {"UnknownOption", {"check", "-x", "sjis.fon"}, "", "",
         "fontx check: unknown option '-x'\nusage: fontx check [-v] FONT...\n", 2},
        {"EncodingWithoutName", {"find", "sjis.fon", "--encoding"}, "", "",
         "fontx find: --encoding wants the name of an encoding\n" + FIND_USAGE, 2},
        {"FindTextTooLong", {"find", "sjis.fon"}, std::string((1 << 20) + 1, 'A'), "",
         "fontx find: standard input: larger than 1 MiB: give less text at a time\n", 2},
        {"EncodingEmpty", {"find", "--encoding=", "sjis.fon", "A"}, "", "",
         "fontx find: --encoding wants the name of an encoding\n" + FIND_USAGE, 2},
        {"UnknownEncoding", {"find", "--encoding", "NOPE", "sjis.fon", "A"}, "", "",
         "fontx find: unknown encoding 'NOPE' (iconv -l lists the known ones)\n", 2},
        {"StatefulEncoding", {"list", "--encoding", "UTF-16", "sjis.fon"}, "", "",
         "fontx list: encoding 'UTF-16' keeps a state from one character to the next (a byte order mark or shift "
         "sequences): name a fixed-order form such as UTF-16BE, UTF-16LE, UTF-32BE or UTF-32LE\n",
         2},
        {"ListTwoFonts", {"list", "sjis.fon", "latin.fon"}, "", "",
         "fontx list: too many arguments\nusage: fontx list [--encoding NAME] FONT\n", 2},

        // check: files that cannot be read, files that are not fonts.
        {"CheckMissing", {"check", "missing.fon"}, "", "", "fontx check: missing.fon: No such file or directory\n", 2},
        {"CheckDirectory", {"check", "dir"}, "", "", "fontx check: dir: Is a directory\n", 2},
        {"CheckNotFonts", {"check", "empty.fon", "header.fon", "notfont.fon", "type2.fon"}, "",
         "empty.fon: the file is empty: not a FONTX file\n"
         "header.fon: the file ends inside its header, after 10 of 17 bytes\n"
         "notfont.fon: no FONTX2 signature: not a FONTX file\n"
         "type2.fon: unknown code type 2 (0 is single-byte, 1 double-byte)\n",
         "", 1},
        {"CheckUnreadableWins", {"check", "empty.fon", "missing.fon", "sjis.fon"}, "",
         "empty.fon: the file is empty: not a FONTX file\n", "fontx check: missing.fon: No such file or directory\n", 2},

        // check: clean files say nothing; faults, and -v's summary and notes.
        {"CheckClean", {"check", "sjis.fon", "big.fon"}, "", "", "", 0},
        {"CheckFaults", {"check", "short.fon", "long.fon", "latin.fon"}, "",
         "short.fon: the file ends 3 bytes short of its last glyph: 2 of 3 glyphs missing, from code 0x8141 "
         "(ordinal 1) on\n"
         "long.fon: 2 bytes beyond the last glyph, from offset 0x18\n"
         "latin.fon: 1 glyph has padding bits set beyond its 6 dots of width: code 0xE9 (ordinal 233)\n",
         "", 1},
        {"CheckVerbose", {"check", "-v", "sjis.fon", "latin.fon", "overflow.fon"}, "",
         "sjis.fon: 38 bytes, name \"SJIS\", 8 x 2 dots, double-byte (code type 1), 2 blocks, 6 glyphs\n"
         "latin.fon: 273 bytes, name \"LATIN\", 6 x 1 dots, single-byte (code type 0), 1 block, 256 glyphs\n"
         "latin.fon: 1 glyph has padding bits set beyond its 6 dots of width: code 0xE9 (ordinal 233)\n"
         "latin.fon: note: glyphpeek reads every file as double-byte: this single-byte font's glyphs come out "
         "shifted there\n"
         "overflow.fon: 1313 bytes, name \"OVER\", 8 x 1 dots, double-byte (code type 1), 259 blocks, 259 glyphs, "
         "codes read as Unicode (UCS-2BE): one is below 0x8140\n"
         "overflow.fon: note: " + UNICODE +
         "overflow.fon: the block count says 3, but 259 blocks fit the file exactly: the count overflowed its one "
         "byte (read as written, 1280 bytes lie beyond the last glyph)\n"
         "overflow.fon: note: glyphpeek reads the block count as written, 3 blocks of 259: its ordinals draw "
         "other glyphs than these\n",
         "", 1},
        {"CheckStandardInput", {"check", "-"}, font("LONG", 8, 1, {{0x41, 0x42}}, "\x01\x02\x03\x04"),
         "-: 2 bytes beyond the last glyph, from offset 0x18\n", "", 1},
        {"CheckFullDevice", {"check", "-v", "sjis.fon"}, "", "", "fontx check: " + FULL, 1, true},
        {"CheckUnreadableAndFullDevice", {"check", "missing.fon", "long.fon"}, "", "",
         "fontx check: missing.fon: No such file or directory\nfontx check: " + FULL, 2, true},
        {"CheckBeyondOneMebibyte", {"check", "-v", "big.fon"}, "",
         "big.fon: 1048598 bytes, name \"BIG\", 16 x 16 dots, double-byte (code type 1), 1 block, 32768 glyphs, "
         "codes read as Unicode (UCS-2BE): one is below 0x8140\n"
         "big.fon: note: " + UNICODE +
         "big.fon: note: glyphpeek reads only the first 1 MiB: glyphs from code 0x7FFF (ordinal 32767) on lie "
         "beyond it\n",
         "", 0},

        // find: codes, code points, text, standard input.
        {"FindItems", {"find", "sjis.fon", "あ", "0x8140", "U+3041", "、ぃ"}, "", "4\n0\n3\n1\n5\n", "", 0},
        {"FindStandardInput", {"find", "sjis.fon"}, "あ\r\n\n\u3000\n", "4\n0\n", "", 0},
        {"FindNotInFont", {"find", "sjis.fon", "あA", "0x8143", "é", "U+D800", "0xZZ", "-", "ぁ"}, "",
         "4\n3\n",
         "fontx find: sjis.fon: A (U+0041), code 0x0041, is not in the font\n"
         "fontx find: sjis.fon: code 0x8143 is not in the font\n"
         "fontx find: sjis.fon: é (U+00E9) has no code in CP932\n"
         "fontx find: sjis.fon: U+D800 is not a character: it wants a code point of U+0000 to U+10FFFF, not a "
         "surrogate\n"
         "fontx find: sjis.fon: 0xZZ is not a code: it wants hex digits of at most 32 bits after 0x\n"
         "fontx find: sjis.fon: - (U+002D), code 0x002D, is not in the font\n",
         1},
        {"FindInvalidUtf8", {"find", "sjis.fon"}, "\xff\xe3\x81\x82\n", "4\n",
         "fontx find: sjis.fon: \"\\xFF\\xE3\\x81\\x82\" is not valid UTF-8: byte 0xFF at 0\n", 1},
        {"FindMissingGlyph", {"find", "short.fon", "0x8140", "0x8142"}, "", "0\n",
         "fontx find: short.fon: code 0x8142 is missing: the file ends before its glyph, ordinal 2\n", 1},
        {"FindSingleByte", {"find", "--encoding", "ISO-8859-1", "latin.fon", "Aé"}, "", "65\n233\n",
         SINGLE_WARNING, 0},
        // Where glyphpeek, a byte off, draws the same dots at these
        // ordinals (A is 0x40, as B is), nothing to say.
        {"FindSingleByteDrawnAlike", {"find", "--encoding", "ISO-8859-1", "latin.fon", "A", "A"}, "", "65\n65\n", "",
         0},
        {"FindSingleByteOnceForAll", {"find", "--encoding", "ISO-8859-1", "latin.fon", "éAé"}, "", "233\n65\n233\n",
         SINGLE_WARNING, 0},
        {"FindOverflowed", {"find", "--encoding=UCS-2BE", "overflow.fon", "0x0102", "U+0202"}, "", "2\n258\n",
         "fontx find: " + REPAIR + "fontx find: overflow.fon: warning: glyphpeek reads the block count as written, 3 blocks of 259: its "
                  "ordinals draw other glyphs than these\n",
         0},
        {"FindBeyondOneMebibyte", {"find", "big.fon", "0x0041", "0x7FFF"}, "", "65\n32767\n",
         "fontx find: big.fon: warning: code 0x7FFF, ordinal 32767, lies beyond the first 1 MiB, which is all "
         "glyphpeek reads\n",
         0},
        {"FindNotAFont", {"find", "notfont.fon", "A"}, "", "", "fontx find: notfont.fon: no FONTX2 signature: not a FONTX file\n", 1},
        {"FindMissingFile", {"find", "missing.fon", "A"}, "", "", "fontx find: missing.fon: No such file or directory\n", 2},
        {"FindFullDevice", {"find", "sjis.fon", "あ"}, "", "", "fontx find: " + FULL, 1, true},

        // The Unicode notice: said where the codes could be JIS X 0208's,
        // not for codes below 0x100 (Latin and ASCII), and by check -v.
        {"ListUnicodeInDoubt", {"list", "jis.fon"}, "",
         "0\t0x2421\t\u2421\t0x16\n1\t0x2422\t\u2422\t0x17\n2\t0x2423\t\u2423\t0x18\n", "fontx list: jis.fon: " + DOUBT,
         0},
        {"ListUnicodeInDoubtNamed", {"list", "--encoding", "UCS-2BE", "jis.fon"}, "",
         "0\t0x2421\t\u2421\t0x16\n1\t0x2422\t\u2422\t0x17\n2\t0x2423\t\u2423\t0x18\n", "", 0},
        {"FindUnicodeInDoubtFiller", {"find", "jisfill.fon", "0xFFFF"}, "", "188\n", "fontx find: jisfill.fon: " + DOUBT, 0},
        {"FindUnicodeInDoubtBlockPastEnd", {"find", "jisshort.fon", "0x2423"}, "", "2\n",
         "fontx find: jisshort.fon: " + DOUBT, 0},
        {"FindUnicodeNotInDoubt", {"find", "big.fon", "A"}, "", "65\n", "", 0},
        {"CheckVerboseUnicodeInDoubt", {"check", "-v", "jis.fon"}, "",
         "jis.fon: 25 bytes, name \"JIS\", 8 x 1 dots, double-byte (code type 1), 1 block, 3 glyphs, codes read as "
         "Unicode (UCS-2BE): one is below 0x8140\n"
         "jis.fon: note: " + DOUBT,
         "", 0},

        // list: the index, tab-separated; control characters have no face.
        {"List", {"list", "sjis.fon"}, "",
         "0\t0x8140\t\u3000\t0x1A\n1\t0x8141\t、\t0x1C\n2\t0x8142\t。\t0x1E\n"
         "3\t0x829F\tぁ\t0x20\n4\t0x82A0\tあ\t0x22\n5\t0x82A1\tぃ\t0x24\n",
         "", 0},
        {"ListShort", {"list", "short.fon"}, "", "0\t0x8140\t\u3000\t0x16\n",
         "fontx list: short.fon: the file ends before glyph 1: 2 of 3 glyphs are missing (see fontx check)\n", 1},
        {"ListEmpty", {"list", "empty.fon"}, "", "", "fontx list: empty.fon: the file is empty: not a FONTX file\n", 1},
        {"ListFullDevice", {"list", "sjis.fon"}, "", "", "fontx list: " + FULL, 1, true},

        // show: glyphs framed, labelled, side by side.
        {"Show", {"show", "sjis.fon", "あ", "0x8140"}, "",
         "#4 0x82A0 あ @0x22     #0 0x8140 \u3000 @0x1A\n"
         "+----------------+     +----------------+\n"
         "|          ██    | 04  |                | 00\n"
         "|██        ██    | 84  |██              | 80\n"
         "+----------------+     +----------------+\n",
         "", 0},
        {"ShowSingleByte", {"show", "--encoding", "ISO-8859-1", "latin.fon", "é"}, "",
         "#233 0xE9 é @0xFA\n+------------+\n|██████  ██  | E9\n+------------+\n", "", 0},
        {"ShowFullDevice", {"show", "sjis.fon", "あ"}, "", "", "fontx show: " + FULL, 1, true},
        {"ShowNotInFont", {"show", "sjis.fon", "A"}, "", "", "fontx show: sjis.fon: A (U+0041), code 0x0041, is not in the font\n", 1},

        // show --compact: half blocks, one column a dot and two rows a
        // line, with both rows' bytes; padding bits not drawn, a lone last
        // row drawn in the upper half.
        {"ShowCompact", {"show", "--compact", "sjis.fon", "あ", "0x8141"}, "",
         "#4 0x82A0 あ @0x22  #1 0x8141 、 @0x1C\n"
         "+--------+          +--------+\n"
         "|▄    █  | 04 84    |▄      █| 01 81\n"
         "+--------+          +--------+\n",
         "", 0},
        {"ShowCompactSingleByte", {"show", "--encoding", "ISO-8859-1", "latin.fon", "--compact", "é"}, "",
         "#233 0xE9 é @0xFA\n+------+\n|▀▀▀ ▀ | E9\n+------+\n", "", 0},
    };
}

std::string fixture_dir;

// FONTX_CMD runs another command instead of the built program, words split
// at spaces, 'quoted' words whole ("valgrind -q '/my build/fontx'"); the
// built program's own path is one word, whatever it holds.
std::vector<std::string> fontx_command()
{
    return tool_command("FONTX_CMD", FONTX_BIN);
}

Result run(const Case &c)
{
    std::vector<std::string> argv = fontx_command();
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    return run_tool(argv, c.input, fixture_dir, fixture_dir, c.full_stdout ? "/dev/full" : "");
}

const ::testing::Environment *const fixtures_env =
    ::testing::AddGlobalTestEnvironment(new FixtureFolder(&fixture_dir, "fontx-e2e", {"dir"}, fixtures));

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class FontxEndToEnd : public ::testing::TestWithParam<Case> {};

TEST_P(FontxEndToEnd, OutputErrorsAndStatus)
{
    const Case &c = GetParam();
    Result r = run(c);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(r.out == c.out) << hex_difference(c.out, r.out) << "\n" << r.out;
    EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Table, FontxEndToEnd, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case> &info) { return info.param.name; });

// What the README shows first: the ordinals fontx find prints, piped into
// glyphpeek, draw the same bytes as typing the ordinals of those characters.
TEST(Pipeline, FindIntoGlyphpeekDrawsTheCharacters)
{
    std::vector<std::string> argv = fontx_command();
    argv.insert(argv.end(), {"find", "sjis.fon", "あぃ\u3000"});
    Result find = run_tool(argv, "", fixture_dir, fixture_dir);
    ASSERT_EQ(find.status, 0) << find.err;
    EXPECT_EQ(find.out, "4\n5\n0\n");
    Result piped = run_tool({GLYPHPEEK_BIN, "sjis.fon"}, find.out, fixture_dir, fixture_dir);
    Result typed = run_tool({GLYPHPEEK_BIN, "sjis.fon"}, "4\n5\n0\n", fixture_dir, fixture_dir);
    EXPECT_EQ(piped.status, 0);
    EXPECT_TRUE(piped.out == typed.out) << hex_difference(typed.out, piped.out);
    // あ's glyph, rows 0x04 and 0x84, comes first, after the report.
    auto row = [](int bits) {
        std::string out;
        for (int x = 0; x < 8; x++)
            out += bits & 0x80 >> x ? "\x81\xA1" : "\x81\x40";
        return out + "\n";
    };
    EXPECT_NE(piped.out.find("h\nInput offset : " + row(0x04) + row(0x84) + "Input offset : "), std::string::npos);
}

// Writes each case that reads one small fixture font as a seed for the
// fuzz target: the font's length in 16 bits, little-endian, the font, then
// the case's items, one a line, or its standard input.
int write_seeds(const std::string &dir)
{
    auto files = fixtures();
    int n = 0;
    for (const Case &c : cases()) {
        auto font = c.args.end();
        for (auto a = c.args.begin(); a != c.args.end(); ++a)
            if (files.count(*a) != 0 && files[*a].size() <= 0xFFFF) {
                font = a;
                break;
            }
        if (font == c.args.end())
            continue;
        const std::string &bytes = files[*font];
        std::string seed = {static_cast<char>(bytes.size() & 0xFF), static_cast<char>(bytes.size() >> 8)};
        seed += bytes;
        for (auto a = font + 1; a != c.args.end(); ++a)
            seed += *a + "\n";
        seed += c.input;
        n += write_file(dir + "/" + c.name, seed);
    }
    std::printf("%d seeds in %s\n", n, dir.c_str());
    return n > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--write-seeds")
        return write_seeds(argv[2]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
