// fontx render end to end: the built fontx run on fixture fonts made here,
// its exact drawing, messages and status compared; its PNG files decoded
// and the dots of their glyphs checked; the README's picture kept up to
// date. FONTX_CMD runs another command in its place.
//
// The fixtures: han.fon, a single-byte font of 4 x 5 dots (A, ｱ); zen.fon,
// a double-byte Shift_JIS font of 8 x 8 (あ, 亜); uni.fon, a double-byte
// font of 6 x 8 whose codes are Unicode (A, あ); jis.fon, the same of one
// code that could be JIS X 0208's; latin.fnt and kanji.fnt, a pair in two
// encodings.
#include "fontx_file.h"
#include "fixture_folder.h"
#include "png_decode.h"
#include "run_tool.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace {

/* ---- fixtures ---- */

// A glyph's bytes from its rows of dots, # inked.
std::string glyph(std::initializer_list<const char *> rows)
{
    std::string out;
    for (const char *row : rows) {
        std::string r = row;
        for (std::size_t x = 0; x < r.size(); x += 8) {
            int b = 0;
            for (std::size_t i = 0; i < 8; i++)
                b = b << 1 | (x + i < r.size() && r[x + i] == '#');
            out += static_cast<char>(b);
        }
    }
    return out;
}

const std::string HAN_A = glyph({".##.", "#..#", "####", "#..#", "#..#"});
const std::string HAN_KA = glyph({"####", "...#", ".##.", ".#..", "#..."}); // ｱ, 0xB1 in CP932
const std::string ZEN_A = glyph({"..#.....", "######..", "..#..#..", ".####.#.", "#.#.#..#", "#..#...#",
                                 "#.##..#.", ".#..##.."}); // あ, 0x82A0
const std::string ZEN_KANJI = glyph({"########", "..#..#..", ".######.", ".#.##.#.", ".######.", "..#..#..",
                                     "..#..#..", "########"}); // 亜, 0x889F
// latin.fnt, single-byte 4 x 5, in ISO-8859-1: C a f é; kanji.fnt,
// double-byte 8 x 8, in CP932: 温 (0x89B7) and 度 (0x9378).
const std::string LATIN_C = glyph({".###", "#...", "#...", "#...", ".###"});
const std::string LATIN_A = glyph({"....", ".##.", "..##", "#..#", ".###"});
const std::string LATIN_F = glyph({"..##", ".#..", "###.", ".#..", ".#.."});
const std::string LATIN_E_ACUTE = glyph({"..#.", ".##.", "####", "#...", ".###"});
const std::string UNI_A = glyph({"..##..", ".#..#.", "#....#", "#....#", "######", "#....#", "#....#", "......"});
const std::string UNI_HIRA = glyph({"......", ".####.", "...#..", ".#####", "#.#..#", "#.#..#", ".#..#.", "......"});

// A single-byte font: every glyph blank but those given.
std::string single_byte(int width, int height, std::map<int, std::string> glyphs)
{
    int size = (width + 7) / 8 * height;
    std::string all;
    for (int c = 0; c < 256; c++)
        all += glyphs.count(c) != 0 ? glyphs[c] : std::string(size, '\0');
    return fontx_bytes("HAN", width, height, {}, all, -1, 0);
}

std::map<std::string, std::string> fixtures()
{
    return {
        {"han.fon", single_byte(4, 5, {{0x41, HAN_A}, {0xB1, HAN_KA}})},
        {"zen.fon", fontx_bytes("ZEN", 8, 8, {{0x82A0, 0x82A0}, {0x889F, 0x889F}}, ZEN_A + ZEN_KANJI)},
        {"latin.fnt", single_byte(4, 5, {{0x43, LATIN_C}, {0x61, LATIN_A}, {0x66, LATIN_F}, {0xE9, LATIN_E_ACUTE}})},
        {"kanji.fnt", fontx_bytes("KANJI", 8, 8, {{0x89B7, 0x89B7}, {0x9378, 0x9378}}, ZEN_A + ZEN_KANJI)},
        {"uni.fon", fontx_bytes("UNI", 6, 8, {{0x0041, 0x0041}, {0x3042, 0x3042}}, UNI_A + UNI_HIRA)},
        {"jis.fon", fontx_bytes("JIS", 6, 8, {{0x2422, 0x2422}}, UNI_A)}, // ␢, or JIS X 0208's あ
        // Codes 82A0-82A2 (あぃい), the file ending after the first glyph.
        {"short.fon", fontx_bytes("SHORT", 8, 8, {{0x82A0, 0x82A2}}, ZEN_A)},
        {"big.fon", fontx_bytes("BIG", 255, 255, {{0x8140, 0x8140}}, std::string(32 * 255, '\0'))},
        {"flat.fon", fontx_bytes("FLAT", 8, 0, {{0x82A0, 0x82A0}}, "")},
        {"notfont.fon", "not a font"},
    };
}

std::string dir;

const ::testing::Environment *const fixtures_env =
    ::testing::AddGlobalTestEnvironment(new FixtureFolder(&dir, "fontx-render", {"folder", "dir.png"}, fixtures));

Result fontx(std::vector<std::string> args, const std::string &input = "", const std::string &stdout_path = "")
{
    std::vector<std::string> command = tool_command("FONTX_CMD", FONTX_BIN);
    args.insert(args.begin(), command.begin(), command.end());
    args.insert(args.begin() + command.size(), "render");
    return run_tool(args, input, dir, dir, stdout_path);
}

/* ---- the drawing as it should be ---- */

// The rows of a picture's dots, # inked; spaces in them only part the
// glyphs for the reader. Drawn as a terminal shows them: two rows a line,
// the upper dot of a column ▀, the lower ▄, both █; no line ends in spaces.
std::string halves(std::vector<std::string> rows)
{
    std::size_t width = 0;
    for (std::string &r : rows) {
        std::string dots;
        for (char c : r)
            if (c != ' ')
                dots += c;
        r = dots;
        width = std::max(width, r.size());
    }
    for (std::string &r : rows)
        r.resize(width, '.'); // the blank right of a shorter line
    std::string out;
    for (std::size_t y = 0; y < rows.size(); y += 2) {
        std::string line;
        for (std::size_t x = 0; x < rows[y].size(); x++) {
            bool upper = rows[y][x] == '#', lower = y + 1 < rows.size() && rows[y + 1][x] == '#';
            line += upper && lower ? "█" : upper ? "▀" : lower ? "▄" : " ";
        }
        out += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    }
    return out;
}

// The same on a canvas of width x height dots: every row as wide as the
// canvas, blank dots to its right and rows below, in its frame of box
// drawing; no space is left out.
std::string framed(std::vector<std::string> rows, std::size_t width, std::size_t height)
{
    for (std::string &r : rows) {
        std::string dots;
        for (char c : r)
            if (c != ' ')
                dots += c;
        r = dots;
        r.resize(width, '.');
    }
    rows.resize(height, std::string(width, '.'));
    std::string edge;
    for (std::size_t x = 0; x < width; x++)
        edge += "─";
    std::string out = "┌" + edge + "┐\n";
    for (std::size_t y = 0; y < rows.size(); y += 2) {
        out += "│";
        for (std::size_t x = 0; x < width; x++) {
            bool upper = rows[y][x] == '#', lower = y + 1 < rows.size() && rows[y + 1][x] == '#';
            out += upper && lower ? "█" : upper ? "▀" : lower ? "▄" : " ";
        }
        out += "│\n";
    }
    return out + "└" + edge + "┘\n";
}

const std::string USAGE = "usage: fontx render [--encoding NAME]... [--text TEXT] [--wrap DOTS] [--canvas WxH] [-o OUT.png] "
                          "[--scale N] [--margin N] [--fg RRGGBB] [--bg RRGGBB] FONT...\n";
// Said of a font read as Unicode only where its codes could as well be
// JIS X 0208's; uni.fon's A, below 0x100, is Unicode's.
const std::string DOUBT_NOTICE = "every code is below 0x8140, which no double-byte Shift_JIS code is, but each is two "
                                 "bytes of 0x21 to 0x7E, as a JIS X 0208 code is too: reading its codes as Unicode "
                                 "(UCS-2BE); --encoding names another encoding\n";

struct Case {
    std::string name;
    std::vector<std::string> args; // after "fontx render"
    std::string input;
    std::string out, err;
    int status;
    bool full_stdout = false; // standard output on a full disk
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

std::vector<Case> cases()
{
    return {
        // A pair of fonts: A from the single-byte font, あ and 亜 from the
        // double-byte one, each as wide as its own cell; the line as tall
        // as the tallest, the bottoms in line.
        {"MixedText", {"--text", "Aあ亜A", "han.fon", "zen.fon"}, "",
         halves({"....  ..#.....  ########  ....", //
                 "....  ######..  ..#..#..  ....", //
                 "....  ..#..#..  .######.  ....", //
                 ".##.  .####.#.  .#.##.#.  .##.", //
                 "#..#  #.#.#..#  .######.  #..#", //
                 "####  #..#...#  ..#..#..  ####", //
                 "#..#  #.##..#.  ..#..#..  #..#", //
                 "#..#  .#..##..  ########  #..#"}),
         "", 0},
        // Half-width kana: one byte in CP932, so the single-byte font's.
        {"HalfWidthKana", {"--text", "ｱA", "zen.fon", "han.fon"}, "",
         halves({"####  .##.", "...#  #..#", ".##.  ####", ".#..  #..#", "#...  #..#"}), "", 0},
        // The first font that has a character gives it: A is uni.fon's
        // when it comes first, あ is uni.fon's after han.fon.
        {"FirstFontWins", {"--text", "A", "uni.fon", "han.fon"}, "",
         halves({"..##..", ".#..#.", "#....#", "#....#", "######", "#....#", "#....#", "......"}), "", 0},
        {"UnicodeCodedFont", {"--text", "Aあ", "han.fon", "uni.fon"}, "",
         halves({"....  ......", "....  .####.", "....  ...#..", ".##.  .#####", "#..#  #.#..#", "####  #.#..#",
                 "#..#  .#..#.", "#..#  ......"}),
         "", 0},
        // In CP932, あ is 82A0, which uni.fon lacks; A one byte, which no
        // double-byte font has. Both are boxes of its cell.
        {"UnicodeCodedFontInAnotherEncoding", {"--encoding", "CP932", "--text", "あA", "uni.fon"}, "",
         halves({"######  ######", "#....#  #....#", "#....#  #....#", "#....#  #....#", "#....#  #....#",
                 "#....#  #....#", "#....#  #....#", "######  ######"}),
         "fontx render: あ (U+3042) is in none of the fonts\nfontx render: A (U+0041) is in none of the fonts\n", 1},
        // An encoding for each font: each --encoding reads the fonts after
        // it, up to the next. é is 0xE9 of the Latin-1 font, 温度 the CP932
        // font's, the space the Latin-1 font's blank glyph.
        {"EncodingForEachFont",
         {"--encoding", "ISO-8859-1", "latin.fnt", "--encoding", "CP932", "kanji.fnt", "--text", "Café 温度"}, "",
         halves({"....  ....  ....  ....  ....  ..#.....  ########", //
                 "....  ....  ....  ....  ....  ######..  ..#..#..", //
                 "....  ....  ....  ....  ....  ..#..#..  .######.", //
                 ".###  ....  ..##  ..#.  ....  .####.#.  .#.##.#.", //
                 "#...  .##.  .#..  .##.  ....  #.#.#..#  .######.", //
                 "#...  ..##  ###.  ####  ....  #..#...#  ..#..#..", //
                 "#...  #..#  .#..  #...  ....  #.##..#.  ..#..#..", //
                 ".###  .###  .#..  .###  ....  .#..##..  ########"}),
         "", 0},
        // One before the first font reads them all: 温度 have no code in
        // Latin-1, and are boxes of the first font's cell.
        {"OneEncodingForAllFonts",
         {"--encoding", "ISO-8859-1", "--text", "Cé温度", "latin.fnt", "kanji.fnt"}, "",
         halves({".###  ..#.  ####  ####", "#...  .##.  #..#  #..#", "#...  ####  #..#  #..#",
                 "#...  #...  #..#  #..#", ".###  .###  ####  ####"}),
         "fontx render: 温 (U+6E29) is in none of the fonts\nfontx render: 度 (U+5EA6) is in none of the fonts\n", 1},
        // None: each its own, CP932, which gives é no code of one byte.
        {"EachFontsOwnEncoding", {"--text", "Cé温", "latin.fnt", "kanji.fnt"}, "",
         halves({"....  ....  ..#.....", "....  ....  ######..", "....  ....  ..#..#..", ".###  ####  .####.#.",
                 "#...  #..#  #.#.#..#", "#...  #..#  #..#...#", "#...  #..#  #.##..#.", ".###  ####  .#..##.."}),
         "fontx render: é (U+00E9) is in none of the fonts\n", 1},
        // One after the first font: the first reads in its own.
        {"EncodingFromTheSecondFont", {"--text", "é温", "latin.fnt", "--encoding", "ISO-8859-1", "kanji.fnt"}, "",
         halves({"####  ####", "#..#  #..#", "#..#  #..#", "#..#  #..#", "####  ####"}),
         "fontx render: é (U+00E9) is in none of the fonts\nfontx render: 温 (U+6E29) is in none of the fonts\n", 1},
        // A line breaks before the glyph that would cross 12 dots; one that
        // ends on it stays.
        {"Wrap", {"--wrap", "12", "--text", "AAあA", "han.fon", "zen.fon"}, "",
         halves({".##.  .##.", "#..#  #..#", "####  ####", "#..#  #..#", "#..#  #..#", //
                 "..#.....  ....", "######..  ....", "..#..#..  ....", ".####.#.  .##.", "#.#.#..#  #..#",
                 "#..#...#  ####", "#.##..#.  #..#", ".#..##..  #..#"}),
         "", 0},
        // A glyph wider than the wrap stands on a line of its own.
        {"WrapNarrowerThanAGlyph", {"--wrap=6", "--text", "あA", "zen.fon", "han.fon"}, "",
         halves({"..#.....", "######..", "..#..#..", ".####.#.", "#.#.#..#", "#..#...#", "#.##..#.", ".#..##..",
                 ".##.", "#..#", "####", "#..#", "#..#"}),
         "", 0},
        // Odd heights: lines of 5 and 8 dots one under the other, a
        // terminal line holding the last row of the one and the first of
        // the other, and the last line half blank.
        {"OddHeights", {"--text", "A\nあ", "han.fon", "zen.fon"}, "",
         halves({".##.", "#..#", "####", "#..#", "#..#", "..#.....", "######..", "..#..#..", ".####.#.",
                 "#.#.#..#", "#..#...#", "#.##..#.", ".#..##.."}),
         "", 0},
        // A character in none of the fonts: a box of the first font's cell,
        // said once.
        {"MissingCharacter", {"--text", "😀A😀", "han.fon", "zen.fon"}, "",
         halves({"####  .##.  ####", "#..#  #..#  #..#", "#..#  ####  #..#", "#..#  #..#  #..#",
                 "####  #..#  ####"}),
         "fontx render: 😀 (U+1F600) is in none of the fonts\n", 1},
        // A code in a block of a file that ends before its glyph: said, and
        // looked for in the next font.
        {"GlyphBeyondTheFile", {"--text", "ぃ", "short.fon", "zen.fon"}, "",
         halves({"########", "#......#", "#......#", "#......#", "#......#", "#......#", "#......#", "########"}),
         "fontx render: short.fon: ぃ (U+3043), code 0x82A1, is missing: the file ends before its glyph, ordinal 1\n"
         "fontx render: ぃ (U+3043) is in none of the fonts\n",
         1},
        // Lines from standard input: LF or CR LF, no line after the last
        // end; an empty line as tall as the first font's cell.
        {"TextFromStandardInput", {"han.fon"}, "A\r\n\nA\n",
         halves({".##.", "#..#", "####", "#..#", "#..#", "....", "....", "....", "....", "....", ".##.", "#..#",
                 "####", "#..#", "#..#"}),
         "", 0},
        {"EmptyText", {"--text", "", "han.fon"}, "", "", "", 0},
        {"EmptyStandardInput", {"han.fon"}, "", "", "", 0},
        {"EmptyTextToPng", {"--text=", "-o", "out.png", "han.fon"}, "", "",
         "fontx render: the text holds nothing to draw: no picture written\n", 1},
        // Tabs and control characters are not drawn, said once each.
        {"ControlCharacters", {"--text", "A\tA\x1b\tA", "han.fon"}, "",
         halves({".##..##..##.", "#..##..##..#", "############", "#..##..##..#", "#..##..##..#"}),
         "fontx render: U+0009 is a tab: not drawn\nfontx render: U+001B is a control character: not drawn\n", 0},
        {"InvalidUtf8", {"han.fon"}, "A\xff\xfe" "A",
         halves({".##..##.", "#..##..#", "########", "#..##..#", "#..##..#"}),
         "fontx render: standard input: 2 bytes that are not valid UTF-8 left out, the first 0xFF at 1\n", 1},
        {"InvalidUtf8InTheArgument", {"--text", "\xc3" "A", "han.fon"}, "",
         halves({".##.", "#..#", "####", "#..#", "#..#"}),
         "fontx render: --text: byte 0xC3 at 0 is not valid UTF-8: left out\n", 1},
        {"TextTooLong", {"han.fon"}, std::string((1 << 20) + 1, 'A'), "",
         "fontx render: standard input: larger than 1 MiB: give less text at a time\n", 2},

        // Arguments.
        {"Help", {"--help"}, "", "", "", 0},
        {"NoFont", {"--text", "A"}, "", "", "fontx render: no font file given\n" + USAGE, 2},
        {"UnknownOption", {"--size", "2", "han.fon"}, "", "", "fontx render: unknown option '--size'\n" + USAGE, 2},
        {"ShortOptionWithEquals", {"-o=out.png", "han.fon"}, "", "",
         "fontx render: unknown option '-o=out.png'\n" + USAGE, 2},
        {"OutWithoutName", {"han.fon", "-o"}, "", "", "fontx render: -o wants a file name\n" + USAGE, 2},
        {"WrapZero", {"--wrap", "0", "han.fon"}, "", "",
         "fontx render: --wrap wants a whole number of dots from 1 to 1000000, not '0'\n" + USAGE, 2},
        {"WrapNotANumber", {"--wrap", "320px", "han.fon"}, "", "",
         "fontx render: --wrap wants a whole number of dots from 1 to 1000000, not '320px'\n" + USAGE, 2},
        {"ScaleWithoutPng", {"--scale", "2", "--text", "A", "han.fon"}, "", "",
         "fontx render: --scale is the size of a dot of a PNG file: it goes with -o OUT.png\n" + USAGE, 2},
        {"ScaleTooLarge", {"--scale", "101", "-o", "out.png", "han.fon"}, "", "",
         "fontx render: --scale wants a whole number from 1 to 100, not '101'\n" + USAGE, 2},
        {"FontAndTextBothFromStandardInput", {"-"}, "", "",
         "fontx render: standard input holds the text: give it with --text to read a font from -\n" + USAGE, 2},
        {"TwoFontsFromStandardInput", {"--text", "A", "-", "-"}, "", "",
         "fontx render: standard input (-) holds one font: give it once\n" + USAGE, 2},

        // Fonts that cannot be used, and output that cannot be written.
        {"FontFromStandardInput", {"--text", "A", "-"}, fixtures()["han.fon"],
         halves({".##.", "#..#", "####", "#..#", "#..#"}), "", 0},
        {"MissingFont", {"--text", "A", "han.fon", "missing.fon"}, "", "",
         "fontx render: missing.fon: No such file or directory\n", 2},
        {"FontIsAFolder", {"--text", "A", "folder"}, "", "", "fontx render: folder: Is a directory\n", 2},
        {"NotAFont", {"--text", "A", "notfont.fon"}, "", "",
         "fontx render: notfont.fon: no FONTX2 signature: not a FONTX file\n", 1},
        {"FlatFont", {"--text", "A", "han.fon", "flat.fon"}, "", "",
         "fontx render: flat.fon: the height is 0 dots: the glyphs hold nothing to draw\n", 1},
        {"EncodingOfNoFont", {"--text", "C", "--encoding", "ISO-8859-1", "--encoding", "CP932", "latin.fnt"}, "", "",
         "fontx render: --encoding ISO-8859-1 applies to no font: --encoding CP932 follows it before any font\n" + USAGE,
         2},
        {"EncodingAfterTheLastFont", {"--text", "C", "--encoding", "ISO-8859-1", "latin.fnt", "--encoding", "CP932"},
         "", "",
         "fontx render: --encoding CP932 follows the last font: it applies to the fonts after it, so give it before "
         "them\n" + USAGE,
         2},
        {"EncodingAfterTheOnlyFont", {"latin.fnt", "--encoding=ISO-8859-1", "--text", "C"}, "", "",
         "fontx render: --encoding ISO-8859-1 follows the last font: it applies to the fonts after it, so give it "
         "before them\n" + USAGE,
         2},
        // An unknown encoding for the second font: said once the first is open.
        {"UnknownEncodingOfTheSecondFont", {"--text", "C", "latin.fnt", "--encoding", "NOSUCH", "kanji.fnt"}, "", "",
         "fontx render: unknown encoding 'NOSUCH' (iconv -l lists the known ones)\n", 2},
        {"UnknownEncoding", {"--encoding", "NOSUCH", "--text", "A", "han.fon"}, "", "",
         "fontx render: unknown encoding 'NOSUCH' (iconv -l lists the known ones)\n", 2},
        {"OutIsAFont", {"--text", "A", "-o", "./zen.fon", "han.fon", "zen.fon"}, "", "",
         "fontx render: ./zen.fon: is one of the fonts; not replaced by the picture\n", 2},
        {"OutInAMissingFolder", {"--text", "A", "-o", "nowhere/out.png", "han.fon"}, "", "",
         "fontx render: nowhere/out.png: No such file or directory\n", 1},
        // A folder is refused before any drawing: this picture is too large.
        {"OutIsAFolder", {"--scale", "60", "-o", "dir.png", "--text", "\u3000", "big.fon"}, "", "",
         "fontx render: dir.png: Is a directory\n", 1},
        {"OutNotPng", {"--text", "A", "-o", "out.jpg", "han.fon"}, "", "",
         "fontx render: -o 'out.jpg' is not a .png name: the picture is a PNG file; give a name ending in .png, or - "
         "for standard output\n" + USAGE,
         2},
        {"FullDisk", {"--text", "A", "han.fon"}, "", "",
         "fontx render: standard output: No space left on device\n", 1, true},
        {"FullDiskPng", {"--text", "A", "-o", "-", "han.fon"}, "", "",
         "fontx render: standard output: No space left on device\n", 1, true},

        // Requests too large: as fontx chart refuses them, and a side
        // longer than PNG readers take.
        {"PictureTooLarge", {"--scale", "60", "-o", "out.png", "--text", "\u3000", "big.fon"}, "", "",
         "fontx render: the picture would be 15300 x 15300 pixels, more than 200 million; try --scale 1, or less "
         "text\n",
         1},
        {"DrawingTooLarge", {"big.fon"}, [] {
             std::string s;
             for (int i = 0; i < 3100; i++)
                 s += "\u3000";
             return s;
         }(),
         "", "fontx render: the drawing would be 790500 x 255 dots, more than 200 million; give less text\n", 1},
        {"PictureTooWide", {"--scale", "10", "-o", "out.png", "han.fon"}, std::string(25001, 'A'), "",
         "fontx render: the picture would be 1000040 x 50 pixels, more than 1000000 a side, which PNG readers "
         "refuse; try --wrap DOTS\n",
         1},

        // A font read as Unicode where that is in doubt: said once.
        {"UnicodeInDoubt", {"--text", "␢␢", "jis.fon"}, "",
         halves({"..##..  ..##..", ".#..#.  .#..#.", "#....#  #....#", "#....#  #....#", "######  ######",
                 "#....#  #....#", "#....#  #....#", "......  ......"}),
         "fontx render: jis.fon: " + DOUBT_NOTICE, 0},

        // A canvas: the text wraps at its width, the blank dots right of
        // and below the text are drawn, in a frame.
        {"CanvasBlankArea", {"--canvas", "6x7", "--text", "A", "han.fon"}, "",
         framed({".##.", "#..#", "####", "#..#", "#..#"}, 6, 7), "", 0},
        {"CanvasWraps", {"--canvas", "9x10", "--text", "AAA", "han.fon"}, "",
         framed({".##.  .##.", "#..#  #..#", "####  ####", "#..#  #..#", "#..#  #..#", //
                 ".##.", "#..#", "####", "#..#", "#..#"}, 9, 10), "", 0},
        // The lines that do not fit whole in its height are cut, with how
        // many characters; an empty line cut is no loss.
        {"CanvasCutsLines", {"--canvas", "8x9", "--text", "AAA\nあ\n\nA", "han.fon", "zen.fon"}, "",
         framed({".##.  .##.", "#..#  #..#", "####  ####", "#..#  #..#", "#..#  #..#"}, 8, 9),
         "fontx render: 3 lines of text, 3 characters, below the canvas's 9 dots of height: cut\n", 1},
        {"CanvasCutsEmptyLines", {"--canvas", "6X7", "han.fon"}, "A\n\n\n",
         framed({".##.", "#..#", "####", "#..#", "#..#"}, 6, 7), "", 0},
        {"CanvasCutsThousands", {"--canvas", "8x5", "han.fon"}, std::string(2002, 'A'),
         framed({".##.  .##.", "#..#  #..#", "####  ####", "#..#  #..#", "#..#  #..#"}, 8, 5),
         "fontx render: 1,000 lines of text, 2,000 characters, below the canvas's 5 dots of height: cut\n", 1},
        {"CanvasTooLowForAnyLine", {"--canvas", "8x1", "--text", "A", "han.fon"}, "", framed({}, 8, 1),
         "fontx render: 1 line of text, 1 character, below the canvas's 1 dot of height: cut\n", 1},
        // A glyph wider than the canvas: cut at its edge.
        {"CanvasNarrowerThanAGlyph", {"--canvas", "5x8", "--text", "あ", "zen.fon"}, "",
         framed({"..#..", "#####", "..#..", ".####", "#.#.#", "#..#.", "#.##.", ".#..#"}, 5, 8),
         "fontx render: 1 character wider than the canvas's 5 dots: cut at its right edge\n", 1},
        {"CanvasOfNoText", {"--canvas", "3x2", "--text", "", "han.fon"}, "", framed({}, 3, 2), "", 0},
        {"CanvasNotASize", {"--canvas", "320", "han.fon"}, "", "",
         "fontx render: --canvas wants WxH, the display's width and height in dots, each from 1 to 1000000 "
         "(320x240), not '320'\n" + USAGE,
         2},
        {"CanvasOfNoDots", {"--canvas", "320x0", "han.fon"}, "", "",
         "fontx render: --canvas wants WxH, the display's width and height in dots, each from 1 to 1000000 "
         "(320x240), not '320x0'\n" + USAGE,
         2},
        {"CanvasWithWrap", {"--canvas", "320x240", "--wrap", "100", "han.fon"}, "", "",
         "fontx render: --canvas wraps the text at its width: give --canvas or --wrap, not both\n" + USAGE, 2},
        {"CanvasTooLarge", {"--canvas", "1000000x1000", "--text", "A", "han.fon"}, "", "",
         "fontx render: the drawing would be 1000000 x 1000 dots, more than 200 million; give a smaller --canvas\n",
         1},
        {"CanvasPictureTooLarge", {"--canvas", "10000x10000", "-o", "out.png", "--text", "A", "han.fon"}, "", "",
         "fontx render: the picture would be 40000 x 40000 pixels, more than 200 million; try --scale 1, or a "
         "smaller --canvas\n",
         1},
        {"CanvasPictureTooWide", {"--canvas", "300000x1", "-o", "out.png", "--text", "A", "han.fon"}, "", "",
         "fontx render: the picture would be 1200000 x 4 pixels, more than 1000000 a side, which PNG readers refuse; "
         "try a smaller --scale\n",
         1},
        {"CanvasAndMarginTooWide",
         {"--canvas", "1000000x1", "--margin", "1", "--scale", "1", "-o", "out.png", "--text", "A", "han.fon"}, "", "",
         "fontx render: the picture would be 1000002 x 3 pixels, more than 1000000 a side, which PNG readers refuse; "
         "give a smaller --margin\n",
         1},
        {"CanvasMarginTooLarge",
         {"--canvas", "100x100", "--margin", "10000", "--scale", "100", "-o", "out.png", "--text", "A", "han.fon"},
         "", "",
         "fontx render: the picture would be 2010000 x 2010000 pixels, more than 200 million; give a smaller "
         "--margin\n",
         1},
        {"MarginWithoutPng", {"--margin", "2", "--text", "A", "han.fon"}, "", "",
         "fontx render: --margin is blank dots around a PNG file's picture: it goes with -o OUT.png\n" + USAGE, 2},
        {"MarginTooLarge", {"--margin", "10001", "-o", "out.png", "han.fon"}, "", "",
         "fontx render: --margin wants a whole number of dots from 0 to 10000, not '10001'\n" + USAGE, 2},
        // A value typed is said escaped: no byte of it reaches the terminal raw.
        {"MarginEscaped", {"--margin", "1\x1B[2J", "-o", "out.png", "han.fon"}, "", "",
         "fontx render: --margin wants a whole number of dots from 0 to 10000, not '1\\x1B[2J'\n" + USAGE, 2},
        {"CanvasEscaped", {"--canvas", "8x\x1B[2J", "han.fon"}, "", "",
         "fontx render: --canvas wants WxH, the display's width and height in dots, each from 1 to 1000000 "
         "(320x240), not '8x\\x1B[2J'\n" + USAGE,
         2},
        {"ColourWithoutPng", {"--bg", "000000", "--text", "A", "han.fon"}, "", "",
         "fontx render: --bg is a colour of a PNG file's picture: it goes with -o OUT.png\n" + USAGE, 2},
        {"ColourByName", {"--fg", "green", "-o", "out.png", "han.fon"}, "", "",
         "fontx render: --fg wants a colour as RRGGBB, six hexadecimal digits (FFB000), not 'green'\n" + USAGE, 2},
        {"ColourEscaped", {"--fg", "\x1B[31m", "-o", "out.png", "han.fon"}, "", "",
         "fontx render: --fg wants a colour as RRGGBB, six hexadecimal digits (FFB000), not '\\x1B[31m'\n" + USAGE,
         2},
        {"ColourOfThreeDigits", {"--bg=#FFF", "-o", "out.png", "han.fon"}, "", "",
         "fontx render: --bg wants a colour as RRGGBB, six hexadecimal digits (FFB000), not '#FFF'\n" + USAGE, 2},
    };
}

class Render : public ::testing::TestWithParam<Case> {};

TEST_P(Render, OutputMessagesAndStatus)
{
    const Case &c = GetParam();
    unlink((dir + "/out.png").c_str());
    Result r = fontx(c.args, c.input, c.full_stdout ? "/dev/full" : "");
    EXPECT_EQ(r.status, c.status);
    if (c.name == "Help") {
        EXPECT_EQ(r.out.compare(0, USAGE.size(), USAGE), 0) << r.out;
    } else {
        EXPECT_TRUE(r.out == c.out) << hex_difference(c.out, r.out) << "\n" << r.out;
    }
    EXPECT_EQ(r.err, c.err);
    if (c.status != 0) {
        EXPECT_NE(access((dir + "/out.png").c_str(), F_OK), 0) << "a failed run left out.png";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Render, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case> &info) { return info.param.name; });

/* ---- PNG files ---- */

const unsigned char PAPER = 255;

S_PICTURE png(std::vector<std::string> args, int status = 0)
{
    Result r = fontx(args);
    EXPECT_EQ(r.status, status) << r.err;
    S_PICTURE p;
    EXPECT_TRUE(decode(r.out, &p)) << "not a PNG file";
    return p;
}

TEST(RenderPng, TheDotsOfTwoGlyphsAtTheDefaultScale)
{
    // 4 pixels a dot: A (4 x 5) under 3 blank rows, あ (8 x 8) beside it.
    S_PICTURE p = png({"-o", "-", "--text", "Aあ", "han.fon", "zen.fon"});
    ASSERT_EQ(p.width, 12 * 4);
    ASSERT_EQ(p.height, 8 * 4);
    EXPECT_EQ(glyph_difference(p, 0, 3 * 4, HAN_A, 4, 5, 4), "");
    EXPECT_EQ(glyph_difference(p, 4 * 4, 0, ZEN_A, 8, 8, 4), "");
    EXPECT_TRUE(filled(p, 0, 0, 4 * 4, 3 * 4, PAPER));
}

TEST(RenderPng, ScaleWrapAndABox)
{
    // At 1 pixel a dot, wrapped at 8 dots: あ alone, then A and a box of
    // han.fon's cell.
    S_PICTURE p = png({"-o", "-", "--scale", "1", "--wrap", "8", "--text", "あA😀", "han.fon", "zen.fon"}, 1);
    ASSERT_EQ(p.width, 8);
    ASSERT_EQ(p.height, 8 + 5);
    EXPECT_EQ(glyph_difference(p, 0, 0, ZEN_A, 8, 8, 1), "");
    EXPECT_EQ(glyph_difference(p, 0, 8, HAN_A, 4, 5, 1), "");
    EXPECT_EQ(glyph_difference(p, 4, 8, glyph({"####", "#..#", "#..#", "#..#", "####"}), 4, 5, 1), "");
}

TEST(RenderPng, WrittenToAFileReplacingTheOldOne)
{
    std::string out = dir + "/picture.png";
    ASSERT_TRUE(write_file(out, "old"));
    Result r = fontx({"--text", "亜", "-o", "picture.png", "--scale=3", "zen.fon"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    S_PICTURE p;
    ASSERT_TRUE(decode(read_file(out), &p));
    EXPECT_EQ(glyph_difference(p, 0, 0, ZEN_KANJI, 8, 8, 3), "");
    // A failure leaves it as it was.
    r = fontx({"--text", "", "-o", "picture.png", "zen.fon"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(out).compare(0, 4, "\x89PNG"), 0);
}

TEST(RenderPng, ACanvasIsItsSizeWithMarginAndColours)
{
    // 10 x 8 dots and a margin of 1, at 2 pixels a dot: A and A on the
    // first line, the second A (a line of 5 below 5) cut.
    Result r = fontx({"--canvas", "10x8", "--margin", "1", "--scale", "2", "--fg", "FF8000", "--bg", "#000040", "-o",
                      "-", "--text", "AA\nA", "han.fon"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "fontx render: 1 line of text, 1 character, below the canvas's 8 dots of height: cut\n");
    S_COLOURS p;
    ASSERT_TRUE(decode_colours(r.out, &p)) << "not a PNG file";
    ASSERT_EQ(p.width, 12 * 2);
    ASSERT_EQ(p.height, 10 * 2);
    const unsigned ink = 0xFF8000, paper = 0x000040;
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++) {
            int dx = x / 2 - 1, dy = y / 2 - 1; // the canvas's dot, the margin outside it
            bool inked = dy >= 0 && dy < 5 && dx >= 0 && dx < 8 && HAN_A[dy] & (0x80 >> dx % 4);
            ASSERT_EQ(p.at(x, y), inked ? ink : paper) << "pixel (" << x << ", " << y << ")";
        }
}

TEST(RenderPng, AMarginAroundAPictureOfNoCanvas)
{
    S_PICTURE p = png({"--margin", "2", "--scale", "1", "-o", "-", "--text", "A", "han.fon"});
    ASSERT_EQ(p.width, 4 + 4);
    ASSERT_EQ(p.height, 5 + 4);
    EXPECT_EQ(glyph_difference(p, 2, 2, HAN_A, 4, 5, 1), "");
    EXPECT_TRUE(filled(p, 0, 0, 8, 2, PAPER));
    EXPECT_TRUE(filled(p, 0, 7, 8, 2, PAPER));
    EXPECT_TRUE(filled(p, 0, 0, 2, 9, PAPER));
    EXPECT_TRUE(filled(p, 6, 0, 2, 9, PAPER));
}

TEST(RenderPng, ACanvasOfNoTextIsBlank)
{
    S_PICTURE p = png({"--canvas", "30x20", "-o", "-", "--text", "", "han.fon"});
    ASSERT_EQ(p.width, 30 * 4);
    ASSERT_EQ(p.height, 20 * 4);
    EXPECT_TRUE(filled(p, 0, 0, p.width, p.height, PAPER));
}

/* ---- the README's canvas ---- */

// The README's example of --canvas: the command as it stands there, its
// drawing and its message, run on the sample fonts.
TEST(ReadmeRender, TheCanvasExampleIsAsShown)
{
    std::string readme = read_file(README_MD);
    std::string prompt = "    $ build/fontx render --canvas ";
    std::size_t at = readme.find(prompt);
    ASSERT_NE(at, std::string::npos) << "the README's example of --canvas";
    std::size_t end = readme.find('\n', at);
    std::vector<std::string> args = split_words(readme.substr(at + 6, end - at - 6));
    for (std::string &arg : args)
        arg = arg == "build/fontx" ? FONTX_BIN
              : arg == "build/half16.fon" ? README_RENDER_HAN
              : arg == "build/demo16.fon" ? README_RENDER_ZEN
                                          : arg;
    // The indented lines after it: the drawing, then the message.
    std::string shown;
    for (at = end + 1; readme.compare(at, 4, "    ") == 0; at = end + 1) {
        end = readme.find('\n', at);
        shown += readme.substr(at + 4, end + 1 - at - 4);
    }
    Result r = run_tool(args, "", dir, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out + r.err, shown);
}

/* ---- the README's picture ---- */

TEST(ReadmeRender, UpToDate)
{
    // Compared as pixels, so that another zlib's bytes do not count.
    std::vector<std::string> args = {FONTX_BIN, "render", "-o", "-", "--scale", README_RENDER_SCALE, "--text",
                                     README_RENDER_TEXT, README_RENDER_HAN, README_RENDER_ZEN};
    Result r = run_tool(args, "", dir, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    S_PICTURE now, committed;
    ASSERT_TRUE(decode(r.out, &now));
    ASSERT_TRUE(decode(read_file(README_RENDER), &committed)) << README_RENDER << " is missing or not a PNG file";
    EXPECT_TRUE(now.width == committed.width && now.height == committed.height && now.grey == committed.grey)
        << README_RENDER << " is out of date: cmake --build BUILD --target readme_render";
}

} // namespace
