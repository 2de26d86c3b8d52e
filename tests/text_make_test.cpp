// fontx text and fontx make, end to end: the built fontx run on fonts the
// test makes, its exact output, messages and status compared; the round
// trip text | make on fonts of every kind; an edit of one row. FONTX_CMD
// runs another command in its place.
#include "fontx_file.h"
#include "fixture_folder.h"
#include "run_tool.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

/* ---- fixtures ---- */


// A fixed pseudo-random pattern: padding bits set, too.
std::string pattern(std::size_t n, unsigned long seed = 12345)
{
    // One multiplier step per byte, so the same n and seed give the same bytes in each run. A
    // shorter pattern is a prefix of a longer one with the same seed.
    std::string out(n, '\0');
    for (char &c : out) {
        seed = seed * 1103515245 + 12345;
        // Takes bits 16 to 23 of the state. They depend only on its lower 24 bits, so the bytes
        // are the same whether unsigned long has 32 or 64 bits.
        c = static_cast<char>(seed >> 16);
    }
    return out;
}

// A single-byte font gets no count and no table.
std::string font(const std::string &name, int width, int height, std::vector<std::pair<unsigned, unsigned>> blocks,
                 const std::string &glyphs, int codetype = 1)
{
    return fontx_bytes(name, width, height, std::move(blocks), glyphs, -1, codetype);
}

// Eight bytes, exactly the longest name make accepts. A hex escape runs on as long as hex digits
// follow, so this spelling works because t, H and g are not hex digits.
const std::string SJIS_NAME = "\x83t\x83H\x83\x93\x83g"; // フォント in Shift_JIS

// A font of exactly 1 MiB: 10 blocks of 12 x 9 glyphs, 18 bytes each.
std::string mebibyte_font()
{
    std::vector<std::pair<unsigned, unsigned>> blocks;
    // 18 bytes come before the block table and each block takes 4, which leaves 1048518 bytes, or
    // 58251 glyphs of 18 bytes with no remainder. Another glyph size or block count may leave a
    // remainder, and the file would then miss 1 MiB.
    long glyphs = (0x100000 - 18 - 4 * 10) / 18;
    for (int i = 0; i < 10; i++) {
        // The first glyphs % 10 blocks take one glyph more: 58251 gives one block of 5826 and nine
        // of 5825. Starts lie 0x1800 = 6144 codes apart, so the blocks never touch, and the last
        // one, from 0xD800 to 0xEEC0, stays within 16 bits.
        unsigned first = 0x1800 * i, count = glyphs / 10 + (i < glyphs % 10);
        blocks.emplace_back(first, first + count - 1);
    }
    return font("MEBI", 12, 9, blocks, pattern(glyphs * 18));
}

// File name to content, for sound fonts, damaged ones and sources. Glyph bytes must match the
// blocks except where a row wants damage: in overlap.fon the blocks hold 3 + 3 + 0 + 1 glyphs, the
// reversed 50 to 40 none, hence 7 bytes. table.fon is cut 3 bytes into its first 4-byte block
// entry. shorter.fon has 3 bytes for three glyphs of 2. names.fon gives its length, 7, because a
// NUL stands inside the name.
std::map<std::string, std::string> fixtures()
{
    return {
        {"tiny.fon", font("TINY", 8, 2, {{0x41, 0x42}}, bytes({0x81, 0xFF, 0x55, 0x00}))},
        {"w12.fon", font("W12", 12, 2, {{0x8140, 0x8140}}, bytes({0xFF, 0xF0, 0x80, 0x1F}))},
        {"sjis.fon", font(SJIS_NAME, 8, 1, {{0x82A0, 0x82A0}}, bytes({0x3C}))},
        {"single.fon", font("SINGLE", 8, 16, {}, pattern(256 * 16), 0)},
        {"single6.fon", font("S6", 6, 10, {}, pattern(256 * 10), 0)},
        {"huge.fon", font("HUGE", 255, 255, {{0x8140, 0x8142}}, pattern(3 * 32 * 255))},
        {"mebi.fon", mebibyte_font()},
        {"names.fon", font(std::string("a\"b\\\0\x7F\x01", 7), 8, 1, {}, "")},
        {"spaces.fon", font("AB      ", 8, 1, {{0x20, 0x20}}, bytes({0x18}))},
        {"overlap.fon", font("OVER", 8, 1, {{0x20, 0x22}, {0x21, 0x23}, {0x50, 0x40}, {0x8140, 0x8140}},
                             bytes({1, 2, 3, 4, 5, 6, 7}))},
        {"blocks255.fon", [] {
             std::vector<std::pair<unsigned, unsigned>> blocks;
             // Each block holds two codes and the next starts 0x100 higher, so no two blocks join
             // into one run. 255 is the most that make takes; the glyphs are 510, one byte each.
             for (unsigned i = 0; i < 255; i++)
                 blocks.emplace_back(0x100 * i + 0x40, 0x100 * i + 0x41);
             return font("B255", 8, 1, blocks, pattern(510));
         }()},
        {"empty.fon", ""},
        {"notfont.fon", "This is not a font file at all, just words.\n"},
        {"header.fon", "FONTX2AB"},
        {"codetype2.fon", font("CT2", 8, 1, {}, "", 2)},
        {"width0.fon", font("W0", 0, 8, {}, "")},
        {"table.fon", font("TAB", 8, 1, {{0x20, 0x21}, {0x30, 0x31}}, "").substr(0, 21)},
        {"beyond.fon", font("TINY", 8, 2, {{0x41, 0x42}}, bytes({0x81, 0xFF, 0x55, 0x00, 0xEE, 0xEE, 0xEE}))},
        {"shorter.fon", font("TINY", 8, 2, {{0x41, 0x43}}, bytes({0x81, 0xFF, 0x55}))},
        {"overflow.fon", [] {
             // 257 blocks of one glyph each, the count byte wrapped to 1.
             std::vector<std::pair<unsigned, unsigned>> blocks;
             for (unsigned i = 0; i < 257; i++)
                 blocks.emplace_back(0x8140 + i, 0x8140 + i);
             std::string f = font("OVF", 8, 1, blocks, pattern(257));
             // Offset 17 follows the 17-byte header and holds the block count. Only this byte is
             // set: the table keeps its 257 entries, so the count and the file's length disagree,
             // which is what the overflow test needs.
             f[17] = 1;
             return f;
         }()},
        {"demo.txt", "name DEMO\nsize 8 2\nblock 41 42\nglyph 41 ; A\n#......#\n########\n"},
        {"bad.txt", "size 8 2\nblock 41 42\nglyph 41\n#.....\n"},
    };
}

// Its address goes to FixtureFolder below, so tests use it only once they run. The rows in cases()
// give bare file names instead of building paths from it.
std::string dir; // the fixtures, and the scratch files of the runs

// FONTX_CMD runs another command instead (words split at spaces, 'quoted'
// words whole), as "valgrind -q --error-exitcode=1 build/fontx"; the built
// program's own path is one word, whatever it holds.
Result fontx(std::vector<std::string> args, const std::string &input = "", const std::string &stdout_path = "")
{
    // The command may be several words, so it comes back as a list and goes in front of the
    // arguments as a whole.
    std::vector<std::string> command = tool_command("FONTX_CMD", FONTX_BIN);
    args.insert(args.begin(), command.begin(), command.end());
    return run_tool(args, input, dir, dir, stdout_path);
}

bool exists(const std::string &path) { return exists_in(dir, path); }

// Files in the fixture folder whose names start with prefix: a failed make
// leaves none of its temporary files.
int files_starting(const std::string &prefix) { return ::files_starting(dir, prefix); }

// The initializer is what matters: it registers the folder with GoogleTest before main starts, so
// it is set up ahead of the first test. GoogleTest owns the object and deletes it; nothing here
// may. "folder" is the directory that rows such as TextDirectory and MakeOutIsAFolder name.
const ::testing::Environment *const fixtures_env =
    ::testing::AddGlobalTestEnvironment(new FixtureFolder(&dir, "fontx-text", {"folder"}, fixtures));

/* ---- the table ---- */

const std::string HEAD = "; A FONTX font as text: fontx make builds it back. Characters in CP932.\n";
// Fonts with a code below 0x8140 are read as Unicode by default; of codes
// below 0x100, without a word of it.
const std::string UNICODE_HEAD = "; A FONTX font as text: fontx make builds it back. Characters in UCS-2BE.\n";
// Serves both ways: the output expected from text and the input of MakeFromStdin. Each row is one
// byte, high bit leftmost: 0x81 is #......#, 0x55 is .#.#.#.#. It is built from UNICODE_HEAD
// during start-up, so it must stay below it.
const std::string TINY_TEXT = UNICODE_HEAD + "name \"TINY\"\nsize 8 2\ncodetype 1\nblock 0041 0042\n"
                                     "\nglyph 0041 ; A\n#......#\n########\n"
                                     "\nglyph 0042 ; B\n.#.#.#.#\n........\n";
// Both usage texts are expected on standard output with status 0 for --help, and on standard error
// after the message with status 2 for wrong arguments.
const std::string TEXT_USAGE = "usage: fontx text [--encoding NAME] FONT\n";
const std::string MAKE_USAGE = "usage: fontx make SOURCE OUT\n";

// One run of the tool and all that it must give back. Rows in cases() fill the members by
// position, so a new member belongs at the end with a default, or each row must change.
struct Case {
    // Becomes part of the test's name, so GoogleTest wants it unique in the table and made of
    // letters, digits and underscores only.
    std::string name;
    std::vector<std::string> args;
    std::string input;
    // Both are compared whole, not searched. Where out is a font it holds NUL bytes, so it must
    // come from font() or a string with an explicit length, not from a plain literal.
    std::string out, err;
    // In these rows 2 stands for wrong arguments or an input that can't be opened or read as text
    // at all, and 1 for faults found in the content, output that can't be written, or a text that
    // leaves something out. Merging blocks only gives a message: the status stays 0.
    int status;
    // Rows with true expect an empty out, since nothing the tool writes can arrive there.
    bool full_stdout = false; // standard output on a full disk
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

std::vector<Case> cases()
{
    // Taken from the fixtures so that the rows using standard input work on the same bytes as
    // tiny.fon on disk.
    const std::string tiny = fixtures()["tiny.fon"];
    return {
        // fontx text.
        {"Text", {"text", "tiny.fon"}, "", TINY_TEXT, "", 0},
        {"TextFromStdin", {"text", "-"}, tiny, TINY_TEXT, "", 0},
        {"TextPaddingBits", {"text", "w12.fon"}, "",
         HEAD + "name \"W12\"\nsize 12 2\ncodetype 1\nblock 8140 8140\n\nglyph 8140 ; 　\n############\n#..........#|####\n",
         "", 0},
        {"TextShiftJisName", {"text", "sjis.fon"}, "",
         HEAD + "name \"\\x83t\\x83H\\x83\\x93\\x83g\" ; フォント\nsize 8 1\ncodetype 1\nblock 82a0 82a0\n"
                "\nglyph 82a0 ; あ\n..####..\n",
         "", 0},
        {"TextNameEscapes", {"text", "names.fon"}, "",
         HEAD + "name \"a\\\"b\\\\\\x00\\x7F\\x01\"\nsize 8 1\ncodetype 1\n", "", 0},
        {"TextEncoding", {"text", "--encoding", "UCS-2BE", "sjis.fon"}, "",
         "; A FONTX font as text: fontx make builds it back. Characters in UCS-2BE.\n"
         "name \"\\x83t\\x83H\\x83\\x93\\x83g\" ; 荴荈莓荧\nsize 8 1\ncodetype 1\nblock 82a0 82a0\n\nglyph 82a0 ; 芠\n"
         "..####..\n",
         "", 0},
        {"TextHelp", {"text", "--help"}, "", TEXT_USAGE, "", 0},
        {"TextNoFont", {"text"}, "", "", "fontx text: no font file given\n" + TEXT_USAGE, 2},
        {"TextTwoFonts", {"text", "tiny.fon", "tiny.fon"}, "", "", "fontx text: too many arguments\n" + TEXT_USAGE, 2},
        {"TextUnknownOption", {"text", "-x", "tiny.fon"}, "", "", "fontx text: unknown option '-x'\n" + TEXT_USAGE, 2},
        {"TextEncodingWithoutName", {"text", "tiny.fon", "--encoding"}, "", "",
         "fontx text: --encoding wants the name of an encoding\n" + TEXT_USAGE, 2},
        {"TextOperandAfterDoubleDash", {"text", "--", "-x"}, "", "", "fontx text: -x: No such file or directory\n", 2},
        {"TextUnknownEncoding", {"text", "--encoding", "NOSUCH", "tiny.fon"}, "", "",
         "fontx text: unknown encoding 'NOSUCH' (iconv -l lists the known ones)\n", 2},
        {"TextMissingFile", {"text", "missing.fon"}, "", "", "fontx text: missing.fon: No such file or directory\n", 2},
        {"TextDirectory", {"text", "folder"}, "", "", "fontx text: folder: Is a directory\n", 2},
        {"TextEmptyFile", {"text", "empty.fon"}, "", "",
         "fontx text: empty.fon: the file is empty: not a FONTX file\n", 1},
        {"TextNotAFont", {"text", "notfont.fon"}, "", "",
         "fontx text: notfont.fon: no FONTX2 signature: not a FONTX file\n", 1},
        {"TextTruncatedHeader", {"text", "header.fon"}, "", "",
         "fontx text: header.fon: the file ends inside its header, after 8 of 17 bytes\n", 1},
        {"TextUnknownCodeType", {"text", "codetype2.fon"}, "", "",
         "fontx text: codetype2.fon: unknown code type 2 (0 is single-byte, 1 double-byte)\n", 1},
        {"TextZeroWidth", {"text", "width0.fon"}, "", "",
         "fontx text: width0.fon: glyphs of 0 x 8 dots have no text form\n", 1},
        {"TextTableCut", {"text", "table.fon"}, "", "",
         "fontx text: table.fon: the file ends inside its block table, after 0 of its 2 blocks\n", 1},
        {"TextBytesBeyond", {"text", "beyond.fon"}, "", TINY_TEXT,
         "fontx text: beyond.fon: 3 bytes beyond the last glyph left out\n", 1},
        {"TextFileShort", {"text", "shorter.fon"}, "",
         UNICODE_HEAD + "name \"TINY\"\nsize 8 2\ncodetype 1\nblock 0041 0043\n\nglyph 0041 ; A\n#......#\n########\n",
         "fontx text: shorter.fon: the file ends 2 glyphs short, from code 0042: the text leaves them out, blank\n", 1},
        {"TextFullDisk", {"text", "tiny.fon"}, "", "",
         "fontx text: standard output: No space left on device\n", 1, true},

        // fontx make, to standard output.
        {"Make", {"make", "demo.txt", "-"}, "", font("DEMO", 8, 2, {{0x41, 0x42}}, bytes({0x81, 0xFF, 0, 0})), "", 0},
        {"MakeFromStdin", {"make", "-", "-"}, TINY_TEXT, tiny, "", 0},
        // Without block lines the blocks are the runs of the glyphs' codes,
        // in code order whatever order the glyphs come in.
        {"MakeBlocksFromCodes", {"make", "-", "-"},
         "size 8 1\nglyph 8141\n#.......\nglyph 41\n.#......\nglyph 8140\n..#.....\nglyph 42\n...#....\n",
         font("", 8, 1, {{0x41, 0x42}, {0x8140, 0x8141}}, bytes({0x40, 0x10, 0x20, 0x80})), "", 0},
        {"MakeBlocksFromCodesGivenTwice", {"make", "-", "-"}, "size 8 1\nglyph 41\n#.......\nglyph 41\n#.......\n", "",
         "<stdin>:4: glyph 0041 given twice (first at line 2)\n", 1},
        // 257 runs of one code, 0x1000, 0x1002, ...: two gaps merged, the
        // lowest of the equal ones, with a blank glyph in each.
        {"MakeMoreThan255Runs", {"make", "-", "-"},
         [] {
             std::string src = "size 8 1\n";
             // Four hex digits and the closing NUL take 5 of the 8 bytes; the codes used here
             // never need a fifth digit.
             char code[8];
             // Steps of 2 leave a gap after each code, so each one is a run of its own: 0x200 / 2
             // + 1 = 257 runs.
             for (unsigned c = 0x1000; c <= 0x1200; c += 2) {
                 std::snprintf(code, sizeof code, "%04x", c);
                 src += "glyph " + std::string(code) + "\n########\n";
             }
             return src;
         }(),
         [] {
             // The first block holds five glyphs, the given 1000, 1002 and 1004 and the blanks
             // 1001 and 1003. From 1006 on 254 single codes remain, which makes 255 blocks in all.
             std::vector<std::pair<unsigned, unsigned>> blocks = {{0x1000, 0x1004}};
             for (unsigned c = 0x1006; c <= 0x1200; c += 2)
                 blocks.emplace_back(c, c);
             // Glyph bytes follow block order: the five of the merged block, the two blanks as 0,
             // then one 0xFF for each of the 254 others.
             return font("", 8, 1, blocks, bytes({0xFF, 0, 0xFF, 0, 0xFF}) + std::string(254, '\xFF'));
         }(),
         "fontx make: standard output: 257 runs of codes merged into 255 blocks: 2 blank glyphs (2 bytes) fill the "
         "gaps\n",
         0},
        {"MakeLineLongerThanAPiece", {"make", "-", "-"}, ";" + std::string(300000, 'x') + "\r\n" + TINY_TEXT, tiny,
         "", 0},
        {"MakeHelp", {"make", "--help"}, "", MAKE_USAGE, "", 0},
        {"MakeOneArgument", {"make", "demo.txt"}, "", "", "fontx make: too few arguments\n" + MAKE_USAGE, 2},
        {"MakeThreeArguments", {"make", "demo.txt", "-", "x"}, "", "", "fontx make: too many arguments\n" + MAKE_USAGE, 2},
        {"MakeUnknownOption", {"make", "--pattern", "demo.txt", "-"}, "", "",
         "fontx make: unknown option '--pattern'\n" + MAKE_USAGE, 2},
        {"MakeMissingSource", {"make", "missing.txt", "-"}, "", "",
         "fontx make: missing.txt: No such file or directory\n", 2},
        {"MakeSourceIsAFolder", {"make", "folder", "-"}, "", "", "fontx make: folder: Is a directory\n", 2},
        {"MakeOutIsTheSource", {"make", "demo.txt", "demo.txt"}, "", "", "fontx make: demo.txt: OUT is the source\n", 2},
        {"MakeOutIsAFolder", {"make", "demo.txt", "folder"}, "", "", "fontx make: folder: Is a directory\n", 1},
        {"MakeOutIsADevice", {"make", "demo.txt", "/dev/null"}, "", "",
         "fontx make: /dev/null: not a regular file (- writes to standard output)\n", 1},
        {"MakeOutInAMissingFolder", {"make", "demo.txt", "nowhere/new.fon"}, "", "",
         "fontx make: nowhere/new.fon: No such file or directory\n", 1},
        {"MakeFullDisk", {"make", "demo.txt", "-"}, "", "", "fontx make: standard output: No space left on device\n", 1, true},

        // Errors in a source, one row each, with the line.
        // A line without end is refused before it takes all memory.
        {"MakeEndlessLine", {"make", "-", "endless.fon"}, std::string(3 << 20, '#'), "",
         "fontx make: standard input: a line longer than 1 MiB: not a text\n", 2},
        {"ErrorInAFile", {"make", "bad.txt", "-"}, "", "", "bad.txt:4: a row of 6 dots, not 8\n", 1},
        {"ErrorUnknownDirective", {"make", "-", "-"}, "size 8 1\nglpyh 41\n", "",
         "<stdin>:2: unknown directive 'glpyh'\n", 1},
        {"ErrorRowLength", {"make", "-", "-"}, "size 8 1\nblock 41 41\nglyph 41\n#######\n", "",
         "<stdin>:4: a row of 7 dots, not 8\n", 1},
        {"ErrorRowCharacter", {"make", "-", "-"}, "size 8 1\nblock 41 41\nglyph 41\n###o####\n", "",
         "<stdin>:4: row: column 4 is not # or .\n", 1},
        {"ErrorTooManyRows", {"make", "-", "-"}, "size 8 1\nblock 41 41\nglyph 41\n########\n########\n", "",
         "<stdin>:5: glyph 0041 has more than 1 row\n", 1},
        {"ErrorTooFewRows", {"make", "-", "-"}, "size 8 2\nblock 41 42\nglyph 41\n########\nglyph 42\n", "",
         "<stdin>:3: glyph 0041 has 1 row, not 2\n", 1},
        {"ErrorCodeInNoBlock", {"make", "-", "-"}, "size 8 1\nblock 41 41\nglyph 42\n", "",
         "<stdin>:3: glyph 0042: the code is in no block\n", 1},
        {"ErrorGlyphTwice", {"make", "-", "-"}, "size 8 1\nblock 41 41\nglyph 41\n........\nglyph 41\n", "",
         "<stdin>:5: glyph 0041 given twice (first at line 3)\n", 1},
        {"ErrorTooManyBlocks", {"make", "-", "-"},
         [] {
             std::string s = "size 8 1\n";
             for (int i = 0; i < 256; i++)
                 s += "block " + std::to_string(1000 + i) + " " + std::to_string(1000 + i) + "\n";
             return s;
         }(),
         "", "<stdin>:257: more than 255 blocks: leave the block lines out, and the blocks are made from the glyphs' codes\n", 1},
        {"ErrorCodeBeyond16Bits", {"make", "-", "-"}, "size 8 1\nblock 41 12345\n", "",
         "<stdin>:2: code 12345 is beyond 16 bits\n", 1},
        {"ErrorSizeBeyond255", {"make", "-", "-"}, "size 8 256\n", "",
         "<stdin>:1: size: width and height must be 1 to 255\n", 1},
        {"ErrorNameLonger", {"make", "-", "-"}, "name NINEBYTES\nsize 8 1\n", "",
         "<stdin>:1: name longer than 8 bytes\n", 1},
        {"ErrorMissingSize", {"make", "-", "-"}, "name A\nblock 41 41\n", "", "<stdin>:2: missing size\n", 1},
        {"ErrorSizeAfterGlyph", {"make", "-", "-"}, "block 41 41\nglyph 41\nsize 8 1\n", "",
         "<stdin>:2: missing size: the size line comes before the first glyph\n", 1},
        {"ErrorSingleByteCode", {"make", "-", "-"}, "size 8 1\ncodetype 0\nglyph 141\n", "",
         "<stdin>:3: glyph 141: a single-byte font has codes 00 to ff\n", 1},
    };
}

class TextMake : public ::testing::TestWithParam<Case> {};

// Runs one row. The checks are EXPECT, not ASSERT, so a wrong status still shows the output and
// the messages that explain it.
TEST_P(TextMake, OutputMessagesAndStatus)
{
    const Case &c = GetParam();
    // Each write to /dev/full fails with ENOSPC, which gives a full disk without filling one. The
    // empty path is the same as the default of fontx().
    Result r = fontx(c.args, c.input, c.full_stdout ? "/dev/full" : "");
    EXPECT_EQ(r.status, c.status);
    // Compared inside EXPECT_TRUE rather than with EXPECT_EQ, so that a failure prints the
    // difference in hex and not two binary strings.
    EXPECT_TRUE(r.out == c.out) << hex_difference(c.out, r.out);
    EXPECT_EQ(r.err, c.err);
}

// The row's name ends the test's name, as in Table/TextMake.OutputMessagesAndStatus/TextHelp, so a
// single row can be picked with --gtest_filter.
INSTANTIATE_TEST_SUITE_P(Table, TextMake, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case> &info) { return info.param.name; });

/* ---- making files ---- */

TEST(Make, WritesTheFileAndReplacesAnOldOne)
{
    ASSERT_TRUE(write_file(dir + "/made.fon", "an old file"));
    Result r = fontx({"make", "demo.txt", "made.fon"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir + "/made.fon"), font("DEMO", 8, 2, {{0x41, 0x42}}, bytes({0x81, 0xFF, 0, 0})));
    // The one match is made.fon itself. A temporary file named after OUT would raise the count;
    // the next check covers names that start with .fontx- instead.
    EXPECT_EQ(files_starting("made.fon"), 1) << "no temporary file is left";
    EXPECT_EQ(files_starting(".fontx-"), 0) << "no temporary file is left";
}

TEST(Make, AnErrorLeavesNoFileAndTheOldOneAsItWas)
{
    Result r = fontx({"make", "bad.txt", "new.fon"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(exists("new.fon"));
    ASSERT_TRUE(write_file(dir + "/old.fon", "old bytes"));
    r = fontx({"make", "bad.txt", "old.fon"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(dir + "/old.fon"), "old bytes");
    // old.fon is the one file counted; new.fon must add none, not even under a longer name.
    EXPECT_EQ(files_starting("new.fon") + files_starting("old.fon"), 1) << "no temporary file is left";
}

// OUT is replaced only where it is a regular file: through a symbolic link
// the file it points to is replaced, keeping its mode, and a pipe or a
// device is refused and left as it was. Charts are written the same way.
TEST(Make, WritesThroughALinkAndNeverReplacesAPipe)
{
    ASSERT_TRUE(write_file(dir + "/target.fon", "old"));
    // Set explicitly, since the mode check at the end needs a known value that a newly created
    // file would not normally have.
    ASSERT_EQ(chmod((dir + "/target.fon").c_str(), 0600), 0);
    // symlink fails if the name exists, so a leftover link goes first. With none there unlink
    // fails, and that is ignored on purpose; the same holds for the pipe below.
    unlink((dir + "/link.fon").c_str());
    // A relative target is resolved from the folder the link lies in, so it needs no dir.
    ASSERT_EQ(symlink("target.fon", (dir + "/link.fon").c_str()), 0);
    Result r = fontx({"make", "demo.txt", "link.fon"});
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat st;
    // lstat looks at the link itself. stat would follow it and report the regular file even if the
    // link were intact.
    ASSERT_EQ(lstat((dir + "/link.fon").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    EXPECT_EQ(read_file(dir + "/target.fon"), font("DEMO", 8, 2, {{0x41, 0x42}}, bytes({0x81, 0xFF, 0, 0})));
    ASSERT_EQ(stat((dir + "/target.fon").c_str(), &st), 0);
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "the file keeps its mode";

    unlink((dir + "/pipe").c_str());
    // Nobody opens the reading end. An ordinary open for writing would wait for a reader, so the
    // tool has to refuse the pipe before opening it, or this test would hang.
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0644), 0);
    for (const char *verb : {"make", "chart"}) {
        // chart reads a font, not a source, and takes the target.fon that the first half of this
        // test has just made, so the two halves can't change places.
        r = fontx({verb, std::string(verb) == "make" ? "demo.txt" : "target.fon", "pipe"});
        EXPECT_EQ(r.status, 1) << verb;
        EXPECT_EQ(r.err, "fontx " + std::string(verb) + ": pipe: not a regular file (- writes to standard output)\n");
        ASSERT_EQ(lstat((dir + "/pipe").c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << verb << " left the pipe as it was";
    }
    EXPECT_EQ(files_starting("pipe") + files_starting(".fontx-"), 1) << "no temporary file is left";
}

// 26 bytes: header 17, block count 1, one block 4, two glyphs of 2. demo.txt draws only glyph 41;
// 42 lies in the block without a glyph line and comes out blank.
const std::string DEMO_FONT = font("DEMO", 8, 2, {{0x41, 0x42}}, bytes({0x81, 0xFF, 0, 0}));

// Any name that the shell's > can write, up to the longest a folder takes:
// the temporary file has a short name of its own, not OUT's and more.
TEST(Make, WritesAndReplacesAFileOfTheLongestName)
{
    // 255 bytes is the usual limit for one file name on Linux. At 250 a suffix of more than 5
    // bytes would already be too long, at 255 any suffix would.
    for (std::size_t length : {250, 255}) {
        std::string name = std::string(length - 4, 'n') + ".fon";
        // The first round creates the file and the second finds it there, so both ways of writing
        // OUT meet the long name.
        for (const char *round : {"made", "replaced"}) {
            Result r = fontx({"make", "demo.txt", name});
            EXPECT_EQ(r.status, 0) << length << " bytes, " << round << ": " << r.err;
            EXPECT_EQ(read_file(dir + "/" + name), DEMO_FONT) << length << " bytes, " << round;
        }
        unlink((dir + "/" + name).c_str());
    }
    EXPECT_EQ(files_starting(".fontx-"), 0) << "no temporary file is left";
}

// Root replacing another user's file leaves it that user's, in its group,
// with its mode.
TEST(Make, AReplacedFileKeepsItsOwnerAndGroup)
{
    // chown to another user fails without root's rights, so the test is skipped for others rather
    // than failed.
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    const std::string path = dir + "/owned.fon";
    ASSERT_TRUE(write_file(path, "old"));
    // The owner must differ from the user running the tool: a file made anew would belong to root,
    // and the checks below would show it.
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    Result r = fontx({"make", "demo.txt", "owned.fon"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(path), DEMO_FONT);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A pseudo-terminal: name is the side a program writes to, master the side
// that reads what reached it.
struct Terminal {
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
    // master is declared before the constructor body uses it, and it is -1 if no terminal could be
    // opened.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    std::string name;
    Terminal()
    {
        // The other side can be opened only after grantpt and unlockpt. If any step fails, name
        // stays empty, which is how the tests learn that they must skip. ptsname returns a shared
        // buffer, so the name is copied at once.
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0 && ptsname(master) != nullptr)
            name = ptsname(master);
    }
    ~Terminal()
    {
        if (master >= 0)
            close(master);
    }
    // A copy would hold the same descriptor, and the second destructor would close it again,
    // perhaps after the number had gone to another file.
    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;
    // Reading takes the bytes out of the terminal, so a second call returns only what came later,
    // const or not. Nothing reads while the tool runs, so what it writes must fit the terminal's
    // buffer, or the tool would wait forever.
    std::string written() const
    {
        std::string got;
        char buf[4096];
        // Without O_NONBLOCK the read could wait forever once the terminal is empty, which is just
        // the case when the tool rightly wrote nothing.
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        // An interrupted read gives -1 with EINTR and is tried again, adding 0 bytes. Any other
        // error ends the loop, as does 0: EAGAIN when nothing is waiting, or EIO on Linux once the
        // other side is closed.
        for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR);)
            got.append(buf, n > 0 ? n : 0);
        return got;
    }
};

// A font's, a chart's or a rendered PNG's bytes are no use on a terminal:
// refused, before the source is read, and nothing reaches the terminal.
TEST(Make, StandardOutputOnATerminalIsRefused)
{
    // Shared by two rows. With missing.txt the message must be this one and not the missing
    // file's, which shows that the terminal is checked first; the import row does the same with
    // missing.bdf.
    const std::string make_err = "fontx make: standard output: is a terminal; give OUT a file name, or redirect\n";
    const std::pair<std::vector<std::string>, std::string> rows[] = {
        {{"make", "demo.txt", "-"}, make_err},
        {{"make", "missing.txt", "-"}, make_err},
        {{"chart", "tiny.fon", "-"},
         "fontx chart: standard output: is a terminal; give OUT.png a file name, or redirect\n"},
        {{"subset", "--chars", "A", "tiny.fon", "-"},
         "fontx subset: standard output: is a terminal; give OUT a file name, or redirect\n"},
        {{"render", "--text", "A", "-o", "-", "tiny.fon"},
         "fontx render: standard output: is a terminal; give OUT.png a file name, or redirect\n"},
        {{"import", "missing.bdf", "-"},
         "fontx import: standard output: is a terminal; give OUT a file name, or redirect\n"},
    };
    for (const auto &row : rows) {
        // A new terminal for each row, so that what is read back can come from that row's run
        // only.
        Terminal terminal;
        // GTEST_SKIP returns from the whole test, so the remaining rows are left out as well.
        if (terminal.name.empty())
            GTEST_SKIP() << "no pseudo-terminal here";
        Result r = fontx(row.first, "", terminal.name);
        EXPECT_EQ(r.status, 1) << row.first[1];
        EXPECT_EQ(r.err, row.second);
        EXPECT_EQ(terminal.written(), "") << row.first[1];
    }
}

// Text may go to a terminal: export's BDF and C reach it whole.
TEST(Export, WritesItsTextToATerminal)
{
    for (const char *format : {"bdf", "h"}) {
        Terminal terminal;
        if (terminal.name.empty())
            GTEST_SKIP() << "no pseudo-terminal here";
        Result r = fontx({"export", "--format", format, "tiny.fon", "-"}, "", terminal.name);
        EXPECT_EQ(r.status, 0) << format << ": " << r.err;
        // Kept in a variable because written() empties the terminal: a second call for the failure
        // message would find nothing.
        std::string written = terminal.written();
        // Only a closing word is searched for, not the whole text: a terminal normally turns each
        // newline into CR LF, so a byte-for-byte comparison with the plain output would fail.
        // ENDFONT is the closing line of a BDF file.
        EXPECT_NE(written.find(std::string(format) == "bdf" ? "ENDFONT" : "#endif"), std::string::npos) << written;
    }
}

/* ---- the round trip ---- */

// fontx text F | fontx make - G, and G compared with F byte for byte.
void expect_round_trip(const std::string &name, const std::vector<std::string> &options = {})
{
    std::vector<std::string> args = {"text"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(name);
    Result text = fontx(args);
    // ASSERT returns from this function only, and so needs it to be void. A caller with more steps
    // of its own would carry on after a failure here.
    ASSERT_EQ(text.status, 0) << name << ": " << text.err;
    // Writes beside the original, which must stay untouched as the other half of the comparison
    // and as the input of other tests.
    Result made = fontx({"make", "-", name + ".again"}, text.out);
    ASSERT_EQ(made.status, 0) << name << ": " << made.err;
    std::string before = read_file(dir + "/" + name), after = read_file(dir + "/" + name + ".again");
    EXPECT_TRUE(before == after) << name << ": " << hex_difference(before, after);
}

struct Trip {
    // test ends the test's name, so the rules for Case names hold here too; font is a file name
    // from fixtures().
    std::string test, font;
    std::vector<std::string> options;
};

void PrintTo(const Trip &t, std::ostream *os) { *os << t.test; }

class RoundTrip : public ::testing::TestWithParam<Trip> {};

TEST_P(RoundTrip, IsExact) { expect_round_trip(GetParam().font, GetParam().options); }

// The encoding only chooses the characters shown after the semicolons, so the bytes must come back
// the same under each one. overlap.fon is the hard case: codes 21 and 22 lie in two blocks with
// different glyphs, bytes 2 and 4 for 21, 3 and 5 for 22, and both copies must survive in their
// places.
INSTANTIATE_TEST_SUITE_P(Fonts, RoundTrip,
                         ::testing::Values(Trip{"DoubleByte", "tiny.fon", {}}, Trip{"PaddingBits", "w12.fon", {}},
                                           Trip{"ShiftJisName", "sjis.fon", {}}, Trip{"SingleByte", "single.fon", {}},
                                           Trip{"SingleBytePadding", "single6.fon", {}},
                                           Trip{"SingleByteCyrillic", "single.fon", {"--encoding", "ISO-8859-5"}},
                                           Trip{"Glyphs255x255", "huge.fon", {}}, Trip{"OneMebibyte", "mebi.fon", {}},
                                           Trip{"OneMebibyteUnicode", "mebi.fon", {"--encoding", "UCS-2BE"}},
                                           Trip{"NameEscapes", "names.fon", {}}, Trip{"NameSpaces", "spaces.fon", {}},
                                           Trip{"OverlappingBlocks", "overlap.fon", {}}, Trip{"Blocks255", "blocks255.fon", {}}),
                         [](const ::testing::TestParamInfo<Trip> &info) { return info.param.test; });

TEST(Text, TheOneMebibyteFontIsOneMebibyteAndShowsItsPaddingBits)
{
    // Guards the arithmetic in mebibyte_font: 18 + 40 + 58251 * 18 = 1048576.
    std::string f = read_file(dir + "/mebi.fon");
    EXPECT_EQ(f.size(), 0x100000u);
    Result text = fontx({"text", "mebi.fon"});
    // Rows of 12 dots leave 4 spare bits in their second byte. The bar and those bits appear in
    // the text where one is set, as in w12.fon.
    EXPECT_NE(text.out.find("|#"), std::string::npos);
}

TEST(Text, WhatTheTextFormCannotKeepIsSaid)
{
    // The text keeps the rest: made back, it is the file without what was said.
    Result text = fontx({"text", "beyond.fon"});
    // Status 1 although the text is complete and usable: the output counts even when something was
    // left out.
    EXPECT_EQ(text.status, 1);
    Result made = fontx({"make", "-", "-"}, text.out);
    EXPECT_EQ(made.out, fixtures()["tiny.fon"]);

    // Glyphs the file is too short for are left out, and come back blank.
    text = fontx({"text", "shorter.fon"});
    EXPECT_EQ(text.status, 1);
    made = fontx({"make", "-", "-"}, text.out);
    // The file holds 81 FF 55 for three glyphs of 2 bytes. Glyph 42 has only half its bytes, so
    // its 55 is dropped too, and 42 and 43 both come back as zeros.
    EXPECT_EQ(made.out, font("TINY", 8, 2, {{0x41, 0x43}}, bytes({0x81, 0xFF, 0, 0, 0, 0})));

    text = fontx({"text", "overflow.fon"});
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.err, "fontx text: overflow.fon: reading 257 blocks, not the 1 the block count says: the count "
                        "overflowed its one byte, and 257 blocks fit the file exactly\n"
                        "fontx text: overflow.fon: the text lists all 257 blocks, and fontx make takes at most 255: without the block lines, it makes them from the glyphs' codes\n");
    // The last block is 8140 + 100 = 8240 in hex. Finding it directly before the first glyph shows
    // that the list runs to its end.
    EXPECT_NE(text.out.find("block 8240 8240\n\nglyph 8140"), std::string::npos) << "all 257 blocks";
    made = fontx({"make", "-", "-"}, text.out);
    EXPECT_EQ(made.status, 1);
    EXPECT_EQ(made.err, "<stdin>:260: more than 255 blocks: leave the block lines out, and the blocks are made from the glyphs' codes\n");
}

/* ---- an edit ---- */

TEST(Edit, ChangingOneRowChangesOnlyThatGlyphsBytes)
{
    Result text = fontx({"text", "single.fon"});
    ASSERT_EQ(text.status, 0);
    // Row 3 of glyph 41 becomes ####....
    std::size_t at = text.out.find("\nglyph 41 ; A\n");
    ASSERT_NE(at, std::string::npos);
    // at stood on the newline before the glyph line, so the search starts one further on and finds
    // the newline that ends it. One past that is the first dot of row 0.
    at = text.out.find('\n', at + 1) + 1;
    for (int row = 0; row < 3; row++)
        at = text.out.find('\n', at) + 1;
    std::string edited = text.out;
    // Eight characters for eight, so no line changes its length and the rest of the text stays as
    // it was. The new row is the byte 0xF0.
    edited.replace(at, 8, "####....");
    Result made = fontx({"make", "-", "edited.fon"}, edited);
    ASSERT_EQ(made.status, 0) << made.err;

    std::string before = read_file(dir + "/single.fon"), after = read_file(dir + "/edited.fon");
    std::size_t row = 17 + 0x41 * 16 + 3; // glyph 41, 16 bytes from offset 17, its row 3
    ASSERT_LT(row, before.size());
    // If the pattern already had 0xF0 here, the edit would change nothing and the comparison below
    // would pass without proving anything. Byte 17 + 65 * 16 + 3 = 1060 is the one concerned.
    ASSERT_NE(before[row], '\xF0') << "the edit changes the row";
    std::string expected = before;
    expected[row] = '\xF0';
    // The whole file is compared, so a change in the header or in another glyph fails the test
    // too.
    EXPECT_TRUE(after == expected) << hex_difference(expected, after);
}

} // namespace
