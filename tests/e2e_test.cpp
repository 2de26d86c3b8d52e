// End-to-end cases: the built tool run on fixture fonts with given arguments
// and standard input, its exact standard output and exit status compared.
//
// The built tool's own path is one word, spaces and all; a missing build
// fails every case. --tool=COMMAND, or GLYPHPEEK_CMD, runs another build of
// the tool instead: its words split at spaces, 'quoted' words kept whole, as
// "wine '/a b/glyphpeek.exe'"; where a program it names (wine, valgrind) is
// not installed, the cases skip. --needs=PROGRAM skips them too where
// PROGRAM is missing (the cross compiler that makes the Windows build).
// --target=windows, or GLYPHPEEK_TARGET=windows, then expects each line
// feed as CR LF and the Windows start-up's wildcard expansion.
#include "fontx_file.h"
#include "fixture_folder.h"
#include "run_tool.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

/* ---- expected texts ---- */

// The tool's texts are Shift_JIS; the table writes them in UTF-8.
std::string sjis(const std::string &utf8)
{
    iconv_t cd = iconv_open("SHIFT_JIS", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        std::abort();
    std::string out(utf8.size() * 2, '\0');
    char *in = const_cast<char *>(utf8.data()), *o = &out[0];
    std::size_t inleft = utf8.size(), outleft = out.size();
    if (iconv(cd, &in, &inleft, &o, &outleft) == static_cast<std::size_t>(-1))
        std::abort();
    iconv_close(cd);
    out.resize(out.size() - outleft);
    return out;
}

// Glyph rows: # an inked cell, . a blank one, each row ending in a line feed.
std::string rows(std::initializer_list<const char *> lines)
{
    std::string out;
    for (const char *line : lines) {
        for (const char *p = line; *p != '\0'; p++)
            out += *p == '#' ? "\x81\xA1" : "\x81\x40";
        out += '\n';
    }
    return out;
}

const std::string PROMPT = "Input offset : ";
const std::string DEFAULT_LINE = sjis("デフォルトファイルを使用します。\n");
const std::string USAGE = sjis("FONTX 実験ツール\n"
                               "usage: glyphpeek [font name.fon]\n"
                               "フォントファイル指定を省略すると、デフォルトファイルを\n"
                               "参照します。\n");

std::string report(const std::string &name, const std::string &size, int glyph_bytes,
                   const std::string &blocks_and_offset)
{
    return "FontName : [" + name + "]\n" + sjis("フォントサイズ : " + size + "\n") +
           sjis("(1フォント辺り" + std::to_string(glyph_bytes) + "バイトです)\n") +
           blocks_and_offset;
}

const std::string HEADING = sjis("《文字コード一覧》\n");
const std::string TINY_REPORT =
    report("TINY", "8 * 8", 8,
           "Tnum = 1(1h)\n" + HEADING + "BlockStart0 = 20 -> BlockEnd0 = 7e\nFontStartOffset = 16h\n");
const std::string NO_BLOCKS = "Tnum = 0(0h)\n" + HEADING + "FontStartOffset = 12h\n";

// tiny.fon's three glyphs.
const std::string GLYPH0 =
    rows({"#......#", "........", "########", "...##...", "..####..", ".######.", "........", ".......#"});
const std::string GLYPH1 =
    rows({".......#", "......#.", ".....#..", "....#...", "...#....", "..#.....", ".#......", "#......."});
const std::string GLYPH2 =
    rows({"#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#"});

/* ---- fixtures ---- */


std::string font(const std::string &name, int width, int height,
                 std::vector<std::pair<unsigned, unsigned>> blocks, const std::string &glyphs)
{
    return fontx_bytes(name, width, height, std::move(blocks), glyphs);
}

// A font whose code-type byte is given: whatever it says, glyphpeek reads
// the double-byte layout, the count at 17 and the block table from 18.
std::string font_of_code_type(int codetype)
{
    S_FONTX_FILE f;
    f.name = "SINGLE";
    f.width = 8;
    f.height = 1;
    f.blocks = {{0x41, 0x42}};
    std::string file = fontx_file(f, bytes({0x80, 0x01}));
    file[16] = static_cast<char>(codetype); // only the byte: the layout stays double-byte
    return file;
}

std::vector<std::pair<unsigned, unsigned>> many_blocks(int n)
{
    std::vector<std::pair<unsigned, unsigned>> blocks;
    for (int i = 0; i < n; i++)
        blocks.emplace_back(0x40 + 0x100 * i, 0xFC + 0x100 * i);
    return blocks;
}

std::string block_lines(int n)
{
    std::string out;
    char line[80];
    for (int i = 0; i < n; i++) {
        std::snprintf(line, sizeof line, "BlockStart%d = %x -> BlockEnd%d = %x\n", i, 0x40 + 0x100 * i, i,
                      0xFC + 0x100 * i);
        out += line;
    }
    return out;
}

// An 8 x 8 font of more than 1 MiB: only the glyphs wholly within its first
// 1 MiB can be drawn, and the last of them is a box.
std::string big_font()
{
    std::string glyphs(8 * 131072, '\0');
    glyphs.replace(8 * 131068, 8, bytes({0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF}));
    glyphs.replace(8 * 131069, 8, std::string(8, '\xFF'));
    return font("BIG", 8, 8, {}, glyphs);
}

std::map<std::string, std::string> fixtures()
{
    std::string tiny = font("TINY", 8, 8, {{0x20, 0x7E}},
                            bytes({0x81, 0x00, 0xFF, 0x18, 0x3C, 0x7E, 0x00, 0x01,   // 0
                                         0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80,   // 1
                                         0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55})); // 2
    return {
        {"tiny.fon", tiny},
        {"default/elisa100.fon", tiny},
        {"wild/one.fon", tiny},
        {"wild/two.fon", tiny},
        {"wide.fon", font("WIDE", 16, 2, {{0x8140, 0x8140}}, bytes({0x80, 0x01, 0xF0, 0x0F}))},
        {"w12.fon", font("W12", 12, 2, {{0x8140, 0x8140}}, bytes({0xFF, 0xF0, 0x80, 0x1F}))},
        {"h0.fon", font("FLAT", 8, 0, {{0x20, 0x20}}, "")},
        {"w0.fon", font("THIN", 0, 3, {{0x20, 0x20}}, "")},
        {"t0.fon", font("NOBLOCK", 8, 8, {}, std::string(7, '\0') + '\x3C')},
        {"t92.fon", font("T92", 16, 16, many_blocks(92), std::string(32, '\0'))},
        {"t255.fon", font("T255", 8, 8, many_blocks(255), "")},
        {"spaces.fon", font("AB      ", 8, 8, {}, "")},
        {"nulname.fon", font(std::string(8, '\0'), 8, 8, {}, "")},
        {"full.fon", font("ABCDEFGH", 8, 8, {}, "")},
        {"single.fon", font_of_code_type(0)},
        {"control.fon", font("\x1b[2J\x07\x7f" "A", 8, 8, {}, "")},
        {"sjisname.fon", font(sjis("フォント"), 8, 8, {}, "")},
        {"partial.fon", font("PART", 8, 8, {}, std::string(7, '\x01'))},
        {"short.fon", "FONTX2AB"},
        {"empty.fon", ""},
        {"big.fon", big_font()},
    };
}

/* ---- the cases ---- */

struct Case {
    std::string name;
    std::string dir;               // working folder below the fixtures
    std::vector<std::string> args;
    std::string input;
    std::string output;
    int status;
    bool full_stdout = false;      // standard output on a full disk
    // Where the Windows start-up, which expands wildcards, answers otherwise.
    std::optional<std::string> windows_output = std::nullopt;
    std::optional<int> windows_status = std::nullopt;
    std::string stdin_path = "";   // opened as standard input instead of input
};

// n ordinals, one a line.
std::string ordinals(int n, const std::string &each)
{
    std::string out;
    for (int i = 0; i < n; i++)
        out += each + "\n";
    return out;
}

std::vector<Case> cases()
{
    const std::string end = PROMPT + "\n"; // the prompt met by the end of input
    return {
        // Choosing and opening the file.
        {"DefaultFileMissing", "empty", {}, "", DEFAULT_LINE + "File open error : file[elisa100.fon]\n", 255},
        {"DefaultFile", "default", {}, "0\n", DEFAULT_LINE + TINY_REPORT + PROMPT + GLYPH0 + end, 0},
        {"MissingFile", "", {"missing.fon"}, "", "File open error : file[missing.fon]\n", 255},
        {"EmptyPath", "", {""}, "", "File open error : file[]\n", 255},
        {"Directory", "", {"."}, "", "File open error : file[.]\n", 255},
        {"TwoArguments", "", {"tiny.fon", "tiny.fon"}, "0\n", USAGE, 1},
        {"ThreeArguments", "", {"a", "b", "c"}, "", USAGE, 1},
        {"WildcardTwoFiles", "wild", {"*.fon"}, "", "File open error : file[*.fon]\n", 255, false, USAGE, 1},
        {"WildcardOneFile", "wild", {"o*.fon"}, "", "File open error : file[o*.fon]\n", 255, false,
         TINY_REPORT + end, 0},

        // The report.
        {"NoBlocks", "", {"t0.fon"}, "0\n",
         report("NOBLOCK", "8 * 8", 8, NO_BLOCKS) + PROMPT + rows({"........", "........", "........",
             "........", "........", "........", "........", "..####.."}) + end, 0},
        {"Blocks92", "", {"t92.fon"}, "",
         report("T92", "16 * 16", 32, "Tnum = 92(5ch)\n" + HEADING + block_lines(92) +
                "FontStartOffset = 182h\n") + end, 0},
        {"Blocks255", "", {"t255.fon"}, "0\n",
         report("T255", "8 * 8", 8, "Tnum = 255(ffh)\n" + HEADING + block_lines(255) +
                "FontStartOffset = 40eh\n") + PROMPT + "Out of range : offset[0] (no glyph)\n" + end, 0},
        {"NameWithSpaces", "", {"spaces.fon"}, "", report("AB      ", "8 * 8", 8, NO_BLOCKS) + end, 0},
        {"NameAllNul", "", {"nulname.fon"}, "", report("", "8 * 8", 8, NO_BLOCKS) + end, 0},
        {"CodeTypeSingleByte", "", {"single.fon"}, "0\n1\n",
         report("SINGLE", "8 * 1", 1, "Tnum = 1(1h)\n" + HEADING +
                "BlockStart0 = 41 -> BlockEnd0 = 42\nFontStartOffset = 16h\n") +
             PROMPT + rows({"#......."}) + PROMPT + rows({".......#"}) + end, 0},
        {"NameOfEightBytes", "", {"full.fon"}, "", report("ABCDEFGH", "8 * 8", 8, NO_BLOCKS) + end, 0},
        {"NameControlBytes", "", {"control.fon"}, "", report("?[2J??A", "8 * 8", 8, NO_BLOCKS) + end, 0},
        {"NameShiftJis", "", {"sjisname.fon"}, "", report(sjis("フォント"), "8 * 8", 8, NO_BLOCKS) + end, 0},
        {"ShortFile", "", {"short.fon"}, "0\n",
         report("AB", "0 * 0", 0, NO_BLOCKS) + PROMPT + "Out of range : offset[0] (no glyph)\n" + end, 0},
        {"EmptyFile", "", {"empty.fon"}, "1\n",
         report("", "0 * 0", 0, NO_BLOCKS) + PROMPT + "Out of range : offset[1] (no glyph)\n" + end, 0},

        // Drawing.
        {"Glyphs", "", {"tiny.fon"}, "0\n1\n2\n",
         TINY_REPORT + PROMPT + GLYPH0 + PROMPT + GLYPH1 + PROMPT + GLYPH2 + end, 0},
        {"SixteenDotRows", "", {"wide.fon"}, "0\n",
         report("WIDE", "16 * 2", 4, "Tnum = 1(1h)\n" + HEADING +
                "BlockStart0 = 8140 -> BlockEnd0 = 8140\nFontStartOffset = 16h\n") +
             PROMPT + rows({"#..............#", "####........####"}) + end, 0},
        {"TwelveDotRowsDrawPadding", "", {"w12.fon"}, "0\n",
         report("W12", "12 * 2", 4, "Tnum = 1(1h)\n" + HEADING +
                "BlockStart0 = 8140 -> BlockEnd0 = 8140\nFontStartOffset = 16h\n") +
             PROMPT + rows({"############....", "#..........#####"}) + end, 0},
        {"HeightZero", "", {"h0.fon"}, "0\n2147483647\n2147483648\n",
         report("FLAT", "8 * 0", 0, "Tnum = 1(1h)\n" + HEADING +
                "BlockStart0 = 20 -> BlockEnd0 = 20\nFontStartOffset = 16h\n") +
             PROMPT + PROMPT + PROMPT + "Out of range : offset[2147483648] (0 - 2147483647)\n" + end, 0},
        {"WidthZero", "", {"w0.fon"}, "7\n",
         report("THIN", "0 * 3", 0, "Tnum = 1(1h)\n" + HEADING +
                "BlockStart0 = 20 -> BlockEnd0 = 20\nFontStartOffset = 16h\n") + PROMPT + "\n\n\n" + end, 0},
        {"PastOneMebibyte", "", {"big.fon"}, "131068\n131069\n",
         report("BIG", "8 * 8", 8, NO_BLOCKS) + PROMPT +
             rows({"########", "#......#", "#......#", "#......#", "#......#", "#......#", "#......#",
                   "########"}) +
             PROMPT + "Out of range : offset[131069] (0 - 131068)\n" + end, 0},
        {"PartialGlyph", "", {"partial.fon"}, "0\n",
         report("PART", "8 * 8", 8, NO_BLOCKS) + PROMPT + "Out of range : offset[0] (no glyph)\n" + end, 0},

        // Reading ordinals.
        {"PlusSign", "", {"tiny.fon"}, "+2\n", TINY_REPORT + PROMPT + GLYPH2 + end, 0},
        {"MinusZero", "", {"tiny.fon"}, "-0\n", TINY_REPORT + PROMPT + GLYPH0 + end, 0},
        {"LeadingZeros", "", {"tiny.fon"}, "000000000000000000000000002\n", TINY_REPORT + PROMPT + GLYPH2 + end, 0},
        {"LeadingBlankLines", "", {"tiny.fon"}, "\n\n  \t\v\f 1\n", TINY_REPORT + PROMPT + GLYPH1 + end, 0},
        {"TwoOnOneLine", "", {"tiny.fon"}, "1 2\n", TINY_REPORT + PROMPT + GLYPH1 + PROMPT + GLYPH2 + end, 0},
        {"CarriageReturns", "", {"tiny.fon"}, "1\r\n2\r\n", TINY_REPORT + PROMPT + GLYPH1 + PROMPT + GLYPH2 + end, 0},
        {"NoFinalLineFeed", "", {"tiny.fon"}, "1", TINY_REPORT + PROMPT + GLYPH1 + end, 0},
        {"EndOfInputAtOnce", "", {"tiny.fon"}, "", TINY_REPORT + end, 0},
        {"DigitsThenJunk", "", {"tiny.fon"}, "1abc 2\n0\n",
         TINY_REPORT + PROMPT + GLYPH1 + PROMPT + "Input error : not a number\n" + PROMPT + GLYPH0 + end, 0},
        {"NotANumber", "", {"tiny.fon"}, "abc 1\n+\n- 1\n-x\n\x81\xA1\n2",
         TINY_REPORT + PROMPT + "Input error : not a number\n" + PROMPT + "Input error : not a number\n" +
             PROMPT + "Input error : not a number\n" + PROMPT + "Input error : not a number\n" + PROMPT +
             "Input error : not a number\n" + PROMPT + GLYPH2 + end, 0},
        {"InputIsADirectory", "", {"tiny.fon"}, "", TINY_REPORT + end, 0, false, std::nullopt, std::nullopt, "."},
        {"JunkAtEndOfInput", "", {"tiny.fon"}, "x", TINY_REPORT + PROMPT + "Input error : not a number\n" + end, 0},

        // Ordinals out of range, echoed as typed.
        {"OutOfRange", "", {"tiny.fon"},
         "3 -1 2147483647 2147483648 -2147483648 -2147483649 4294967298 +0003 -00\n",
         TINY_REPORT + PROMPT + "Out of range : offset[3] (0 - 2)\n" +
             PROMPT + "Out of range : offset[-1] (0 - 2)\n" +
             PROMPT + "Out of range : offset[2147483647] (0 - 2)\n" +
             PROMPT + "Out of range : offset[2147483648] (0 - 2)\n" +
             PROMPT + "Out of range : offset[-2147483648] (0 - 2)\n" +
             PROMPT + "Out of range : offset[-2147483649] (0 - 2)\n" +
             PROMPT + "Out of range : offset[4294967298] (0 - 2)\n" +
             PROMPT + "Out of range : offset[+0003] (0 - 2)\n" + PROMPT + GLYPH0 + end, 0},
        {"ManyDigits", "", {"tiny.fon"}, "-000" + std::string(5000, '9') + "1\n",
         TINY_REPORT + PROMPT + "Out of range : offset[-000" + std::string(5000, '9') + "1] (0 - 2)\n" + end, 0},

        // A dump that could not be written is not a success, and ends at
        // the first failed write: input that never ends cannot keep it going.
        {"FullDisk", "", {"tiny.fon"}, "0\n1\n", "", 1, true},
        {"FullDiskManyOrdinals", "", {"tiny.fon"}, ordinals(100000, "0"), "", 1, true},
        {"FullDiskEndlessInput", "", {"tiny.fon"}, "", "", 1, true, std::nullopt, std::nullopt, "/dev/zero"},
    };
}

/* ---- running the tool ---- */

std::string fixture_dir;

std::string tool = std::getenv("GLYPHPEEK_CMD") != nullptr ? std::getenv("GLYPHPEEK_CMD") : "";
std::string target = std::getenv("GLYPHPEEK_TARGET") != nullptr ? std::getenv("GLYPHPEEK_TARGET") : "";

std::vector<std::string> needs; // --needs: programs without which the cases skip

std::vector<std::string> tool_command()
{
    return tool.empty() ? std::vector<std::string>{GLYPHPEEK_BIN} : split_words(tool);
}

bool installed(const std::string &program)
{
    std::string found = "command -v '" + program + "' >/dev/null 2>&1";
    return std::system(found.c_str()) == 0;
}

// Why the cases cannot run here. An optional program that is not installed
// (wine, valgrind, the cross compiler) is a skip; a path that does not exist
// is a build that was not made, and a failure. Options, and settings for
// env (words with '='), are passed over.
struct S_MISSING {
    std::string why; // "" when everything is there
    bool skip;
};

S_MISSING missing_part(const std::vector<std::string> &command)
{
    for (const std::string &p : needs)
        if (!installed(p))
            return {p + " is not installed", true};
    for (const std::string &w : command) {
        if (w.empty() || w[0] == '-' || w.find('=') != std::string::npos)
            continue;
        if (w.find('/') != std::string::npos) {
            if (access(w.c_str(), X_OK) != 0)
                return {w + " does not exist: build it first", false};
        } else if (!installed(w)) {
            return {w + " is not installed", true};
        }
    }
    return {"", false};
}

bool on_windows() { return target == "windows"; }

Result run(const Case &c)
{
    std::vector<std::string> argv = tool_command();
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string stdin_path = c.stdin_path.empty() || c.stdin_path[0] == '/' ? c.stdin_path
                                                                            : fixture_dir + "/" + c.stdin_path;
    return run_tool(argv, c.input, fixture_dir + "/" + c.dir, fixture_dir, c.full_stdout ? "/dev/full" : "",
                    stdin_path);
}

const ::testing::Environment *const fixtures_env =
    ::testing::AddGlobalTestEnvironment(new FixtureFolder(&fixture_dir, "glyphpeek-e2e", {"default", "empty", "wild"}, fixtures));

// Names the case in test reports instead of dumping its bytes.
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class EndToEnd : public ::testing::TestWithParam<Case> {};

TEST_P(EndToEnd, OutputAndStatus)
{
    const Case &c = GetParam();
    bool windows = on_windows();

    S_MISSING missing = missing_part(tool_command());
    if (missing.skip)
        GTEST_SKIP() << missing.why;
    ASSERT_EQ(missing.why, "");

    std::string expected;
    for (char ch : windows ? c.windows_output.value_or(c.output) : c.output)
        expected += ch == '\n' && windows ? "\r\n" : std::string(1, ch);

    Result r = run(c);
    EXPECT_EQ(r.status, windows ? c.windows_status.value_or(c.status) : c.status);
    EXPECT_TRUE(r.out == expected) << hex_difference(expected, r.out);
    EXPECT_EQ(r.err, "") << "nothing goes to standard error";
}

INSTANTIATE_TEST_SUITE_P(Table, EndToEnd, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case> &info) { return info.param.name; });

// Writes each case that opens one small fixture as a fuzz seed: the font's
// length in 16 bits, little-endian, the font, then the case's input.
int write_seeds(const std::string &dir)
{
    auto files = fixtures();
    int n = 0;
    for (const Case &c : cases()) {
        if (c.args.size() != 1)
            continue;
        std::string path = c.dir.empty() ? c.args[0] : c.dir + "/" + c.args[0];
        auto f = files.find(path);
        if (f == files.end() || f->second.size() > 0xFFFF)
            continue;
        std::string seed = {static_cast<char>(f->second.size() & 0xFF), static_cast<char>(f->second.size() >> 8)};
        std::ofstream out(dir + "/" + c.name, std::ios::binary);
        out << seed << f->second << c.input;
        n += out.good();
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
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg.rfind("--tool=", 0) == 0)
            tool = arg.substr(7);
        else if (arg.rfind("--needs=", 0) == 0)
            needs.push_back(arg.substr(8));
        else if (arg.rfind("--target=", 0) == 0)
            target = arg.substr(9);
    }
    return RUN_ALL_TESTS();
}
