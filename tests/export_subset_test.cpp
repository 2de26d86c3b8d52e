// fontx subset and fontx export, end to end: the built fontx run on fonts
// the test makes, its exact output, messages and status compared; the
// files subset writes, and what it leaves where it fails. FONTX_CMD runs
// another command in its place.
#include "fontx_file.h"
#include "fixture_folder.h"
#include "run_tool.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

/* ---- fixtures ---- */

using Blocks = std::vector<std::pair<unsigned, unsigned>>;

// The offsets used further down rest on this layout: FONTX2, eight bytes of name, then width,
// height and code type make a 17-byte header. Code type 1 adds a block count and four bytes a
// block, low byte first, before the glyphs; with code type 0 the glyphs follow the header at once.
// The glyph bytes are passed on as given, so short.fon can hold 3 bytes where its three 8 x 2
// glyphs need 6.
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
    // No two glyphs are alike and none is blank, as n and 255 - n cannot both be 0: code 0x00 is
    // 00 FF, 0x41 is 41 BE, 0xFF is FF 00. A glyph taken from the wrong code, two rows swapped or
    // a glyph blanked by mistake therefore changes the bytes compared.
    std::string g;
    for (int n = 0; n < 256; n++) {
        g += static_cast<char>(n);
        g += static_cast<char>(255 - n);
    }
    return g;
}
// With code type 0 there are no blocks: a glyph's place follows from its code alone, so the file
// is 17 + 256 x 2 = 529 bytes.
const std::string LATIN = font("LATIN", 8, 2, {}, latin_glyphs(), 0);

// A single-byte 8 x 2 font that holds only the glyphs of codes, as latin.fon has them.
std::string latin_subset(const std::vector<unsigned> &codes)
{
    // A single-byte font has a slot for each of its 256 codes, so its subset stays 512 glyph bytes
    // long and the codes left out turn blank instead of going away. Codes must be 0 to 255.
    std::string g(512, '\0');
    // The slot of a code is at 2 * code here and 17 bytes further on in LATIN, past the header:
    // 0x41 is copied from offset 17 + 130 = 147 to offset 130, the bytes 41 BE.
    for (unsigned code : codes)
        g.replace(2 * code, 2, LATIN.substr(17 + 2 * code, 2));
    return font("LATIN", 8, 2, {}, g, 0);
}

// many.fon, 8 x 1, codes 0100-0400 (Unicode by the rule), glyph = the code's low byte.
std::string many_font()
{
    // 0x301 codes in one block give 769 one-byte glyphs. The low byte repeats every 0x100 codes,
    // so 0x0141 and 0x0241 look the same, and 0x0100, 0x0200, 0x0300 and 0x0400 are blank in the
    // font itself.
    std::string g;
    for (unsigned code = 0x100; code <= 0x400; code++)
        g += static_cast<char>(code & 0xFF);
    return font("MANY", 8, 1, {{0x100, 0x400}}, g);
}

// Glyphs of height rows, inked (0x3C) from row top to row bottom.
std::string rows(int height, int top, int bottom, int row_size = 1)
{
    // Both ends count: rows(8, 1, 5) is 00, five rows of 3C, then 00 00. With top below bottom on
    // the page, as in rows(8, 8, 0), no row meets the condition and the glyph is blank. A row is
    // row_size bytes, 2 for the fonts 16 dots wide, and 3C is repeated in each of them.
    std::string g;
    for (int y = 0; y < height; y++)
        g += std::string(row_size, y >= top && y <= bottom ? '\x3C' : '\0');
    return g;
}

// digits.fon, 8 x 8, Unicode by the rule: a space, the digits and capitals
// inked in rows 1 to 5, and a g with a descender down to row 7.
std::string digits_font()
{
    // Glyphs go in the order of the blocks, so the space comes first, then ten digits, 26 capitals
    // and the g. ExportBdfDefaultAscent rests on these rows: digits and capitals end at row 5,
    // which makes 6 rows above the baseline and 2 below.
    std::string g = rows(8, 8, 0);
    for (int n = 0; n < 10 + 26; n++)
        g += rows(8, 1, 5);
    // The descender has to reach below row 5 for the test to mean something: if the g counted
    // towards the baseline, the ascent would come out as 8 and not 6.
    g += rows(8, 2, 7);
    return font("DIGITS", 8, 8, {{0x20, 0x20}, {0x30, 0x39}, {0x41, 0x5A}, {0x67, 0x67}}, g);
}

// full.fon, 16 x 16, Shift_JIS: an ideographic space, full-width A down to
// row 13 and B to row 10, and a full-width small a, which does not count, to 15.
std::string full_font()
{
    // A 16-dot row takes two bytes, hence the row size of 2. ExportBdfFullWidthAscent expects
    // ascent 14 and descent 2: the A's row 13 decides, not the B's row 10. The small a would make
    // it 16 if it counted.
    return font("FULL", 16, 16, {{0x8140, 0x8140}, {0x8260, 0x8261}, {0x8281, 0x8281}},
                rows(16, 16, 0, 2) + rows(16, 2, 13, 2) + rows(16, 2, 10, 2) + rows(16, 6, 15, 2));
}

// overflow.fon: 257 blocks of one code each, from 8140, the count byte wrapped to 1.
std::string overflowed()
{
    // 257 is one more than a byte can tell from 1: 257 mod 256 = 1. The codes run from 0x8140 to
    // 0x8240, a block to each, although they are adjacent.
    Blocks blocks;
    for (unsigned i = 0; i < 257; i++)
        blocks.emplace_back(0x8140 + i, 0x8140 + i);
    // The file is 18 + 257 x 4 + 257 = 1303 bytes, the length ExportCOverflowedCount looks for.
    // Read with one block it would end after 18 + 4 + 1 = 23 bytes, which leaves the 1280 bytes
    // that the warning there speaks of.
    std::string f = font("OVF", 8, 1, blocks, std::string(257, '\x18'));
    // Byte 17, the first after the header, is the block count. It is set outright, so the fixture
    // has the wrapped value whatever fontx_bytes puts there for 257 blocks.
    f[17] = 1;
    return f;
}

// pad.fon, single-byte 6 x 2: glyph n is the rows n and 0, its padding bits (0x03) as n has them.
std::string pad_font()
{
    // A row 6 dots wide uses the upper six bits of its byte, and the lower two are padding. Of the
    // 256 values of n, 64 have both of them clear, which leaves the 192 glyphs named in the
    // warnings of ExportBdfPaddingBits.
    std::string g;
    for (int n = 0; n < 256; n++) {
        g += static_cast<char>(n);
        g += '\0';
    }
    return font("PAD", 6, 2, {}, g, 0);
}

// A single-byte CP932 font of 8 x 1 whose codes of no character (80, A0,
// the lead bytes 81-9F and E0-FC, FD-FF) hold the glyph nochar gives
// them; every other code c the row c, or 1 where c is 0.
std::string half_width(std::string (*nochar)(int code))
{
    // The codes handed to nochar are 0x80, 0x81 to 0x9F, 0xA0 and 0xE0 to 0xFF: 1 + 31 + 1 + 32 =
    // 65. In ascending order they take U+E000 to U+E040, so 0x81 stands at 57345 and 0xFF at
    // 57408, as the half-width cases expect. nochar must return one byte, or the later glyphs
    // would shift.
    std::string g;
    for (int c = 0; c < 256; c++)
        g += c == 0x80 || c == 0xA0 || c >= 0xE0 || (c > 0x80 && c < 0xA0) ? nochar(c)
                                                                        : std::string(1, static_cast<char>(c ? c : 1));
    return font("HALF", 8, 1, {}, g, 0);
}

// Both codes are below 0x8140, which makes the font Unicode-coded. It is 17 + 1 + 4 + 4 = 26
// bytes, a figure that TINY_BYTES, TINY_COMMENT and the *_len lines of the C cases repeat: a
// change here must be made there too.
const std::string TINY = font("TINY", 8, 2, {{0x41, 0x42}}, bytes({0x81, 0xFF, 0x55, 0x00}));
const std::string WEIRD = font("a-*/?\?/\x83", 8, 1, {{0x8140, 0x8140}}, bytes({0xFF}));

// The result maps a path within the test folder to the bytes of that file. The map is built anew
// on each call, which round_trip uses to compare an imported font with its fixture by name.
std::map<std::string, std::string> fixtures()
{
    // 255 dots take 32 bytes a row, so the glyph has 32 x 255 = 8160 bytes. The last byte of row y
    // comes from (32y + 31) x 7, an odd number, so its lowest bit, the one padding bit of the row,
    // is set in all 255 rows; row 0 ends in 217, or 0xD9.
    std::string huge_glyph;
    for (int i = 0; i < 32 * 255; i++)
        huge_glyph += static_cast<char>(i * 7);
    // Some entries are of use for their name or length alone: int is a C keyword, 8x16.fnt starts
    // with a digit, and badpad.fon is pad.fon less its last byte, so that glyph 0xFF is cut short.
    // dir/keep puts a file in the folder that cases give as OUT.
    return {
        {"tiny.fon", TINY},
        {"8x16.fnt", TINY},
        {"int", TINY},
        {"sjis.fon", font("SJIS", 8, 2, {{0x8140, 0x8142}, {0x829F, 0x82A1}},
                          bytes({1, 0x80, 2, 0x81, 3, 0x82, 4, 0x83, 5, 0x84, 6, 0x85}))},
        {"digits.fon", digits_font()},
        {"full.fon", full_font()},
        {"blank.fon", font("BLANK", 8, 4, {{0x82A0, 0x82A1}}, std::string(8, '\x18'))},
        // CP932's copies: ∵ at 81E6, NEC's 879A and IBM's FA5B; Ⅰ at NEC's
        // 8754 and IBM's FA4A; and 85A0, no character.
        {"copies.fon", font("COPIES", 8, 1,
                            {{0x8140, 0x8140}, {0x81E6, 0x81E6}, {0x82A0, 0x82A0}, {0x85A0, 0x85A0}, {0x8754, 0x8754},
                             {0x879A, 0x879A}, {0xFA4A, 0xFA4A}, {0xFA5B, 0xFA5B}},
                            bytes({1, 2, 3, 4, 5, 6, 7, 8}))},
        {"dup.fon", font("DUP", 8, 1, {{0x81E0, 0x81E0}, {0x85A0, 0x85A0}, {0x8790, 0x8790}}, bytes({1, 2, 3}))},
        {"nochar.fon", font("NOCHAR", 8, 1, {{0x85A0, 0x85A0}}, bytes({0x18}))},
        {"overlap.fon", font("OVER", 8, 1, {{0x8140, 0x8141}, {0x8141, 0x8142}}, bytes({1, 2, 3, 4}))},
        {"weird.fon", WEIRD},
        {"quote.fon", font(" \"A B\" ", 8, 1, {{0x8140, 0x8140}}, bytes({0xFF}))},
        {"huge.fon", font("HUGE", 255, 255, {{0x8140, 0x8140}}, huge_glyph)},
        {"overflow.fon", overflowed()},
        {"pad.fon", pad_font()},
        {"badpad.fon", pad_font().substr(0, 17 + 511)},
        {"runs.fon", RUNS},
        {"latin.fon", LATIN},
        // Blank where there is no character; or one mark, 0x7E, there but
        // blank at 0x80; or the mark but at 0xFF.
        {"half_blank.fon", half_width([](int) { return std::string(1, '\0'); })},
        {"half_mark.fon", half_width([](int c) { return std::string(1, c == 0x80 ? '\0' : '\x7E'); })},
        {"half_drawn.fon", half_width([](int c) { return std::string(1, c == 0xFF ? '\x18' : '\x7E'); })},
        {"many.fon", many_font()},
        // Unicode-coded, 8 x 1: a space (or A) and 試 験, glyphs 1 2 3.
        {"kanji.fon", font("KANJI", 8, 1, {{0x20, 0x20}, {0x8A66, 0x8A66}, {0x9A13, 0x9A13}}, bytes({1, 2, 3}))},
        {"nospace.fon", font("NOSPACE", 8, 1, {{0x41, 0x41}, {0x8A66, 0x8A66}, {0x9A13, 0x9A13}}, bytes({1, 2, 3}))},
        {"short.fon", font("SHORT", 8, 2, {{0x8140, 0x8142}}, "\x01\x02\x03")},
        {"width0.fon", font("W0", 0, 8, {}, "", 0)},
        {"height0.fon", font("H0", 8, 0, {{0x8140, 0x8140}}, "")},
        {"empty.fon", ""},
        {"noblocks.fon", font("NONE", 8, 1, {}, "")},
        {"header.fon", font("HEADER", 8, 1, {}, "", 0)},
        {"notfont.fon", "This is not a font file at all, just words.\n"},
        {"chars.txt", "ＡＡ\r\nＢ\n"},
        {"invalid.txt", "Ａ\nＢ\xFF\n"},
        {"bom.txt", "\xEF\xBB\xBFＡＢ\n"}, // as editors of another system write it
        {"dir/keep", ""},
    };
}

// No test assigns this: the environment below gets its address. The tables do not read it either
// and give names relative to the folder, which fontx() runs in.
std::string dir; // the fixtures, and the scratch files of the runs

// GoogleTest takes ownership of the environment, so it must not be deleted here. Registering it
// from a constant's initialiser gets it in place before the tests run, without a main of its own.
// The folder c is for the sources and programs that the compiler tests make.
const ::testing::Environment *const fixtures_env =
    ::testing::AddGlobalTestEnvironment(new FixtureFolder(&dir, "fontx-export", {"dir", "c"}, fixtures));

// FONTX_CMD runs another command instead (words split at spaces, 'quoted'
// words whole), as "valgrind -q --error-exitcode=1 build/fontx".
Result fontx(std::vector<std::string> args, const std::string &input = "", const std::string &stdout_path = "")
{
    // The words of the command go in front of the arguments, so a wrapper such as valgrind gets
    // the fontx binary and its arguments as its own. args is a copy, and the caller's list is left
    // as it was.
    std::vector<std::string> command = tool_command("FONTX_CMD", FONTX_BIN);
    args.insert(args.begin(), command.begin(), command.end());
    return run_tool(args, input, dir, dir, stdout_path);
}

bool exists(const std::string &path) { return exists_in(dir, path); }

// Files in the fixture folder whose names start with prefix.
int files_starting(const std::string &prefix) { return ::files_starting(dir, prefix); }

/* ---- the table ---- */

const std::string SUBSET_USAGE =
    "usage: fontx subset [--encoding NAME]... (--chars TEXT | --chars-from FILE | --codes FIRST-LAST | --charset NAME)... "
    "FONT OUT [FONT OUT]...\n";
// The end of the message for a write that fails with ENOSPC. The cases put the command's name in
// front, and get the failure from /dev/full, a Linux device that refuses what is written to it.
const std::string FULL = "standard output: No space left on device\n";

// The whole text is part of what a usage error must print, after its own message, so a changed
// option list has to be changed here as well.
const std::string EXPORT_USAGE = "usage: fontx export [--format bdf|c|h|map|map-bin] [--encoding NAME] [--ascent A] "
                                 "[--name ID] FONT OUT\n";

// tiny.fon as BDF, ascent rows above the baseline: A is 81 FF, B 55 00.
std::string tiny_bdf(int ascent)
{
    // d is the descent, what is left of the two rows below the baseline. The y offset of the box
    // is its negative, and the sign is added only where there is a descent, to give 0 and not -0:
    // ascent 2 makes "8 2 0 0", ascent 1 makes "8 2 0 -1". ascent must be 0 to 2.
    std::string d = std::to_string(2 - ascent), bbx = "8 2 0 " + std::string(ascent < 2 ? "-" : "") + d + "\n";
    // Both glyphs have the same metrics. SWIDTH is in thousandths of the point size: 8 dots at 2
    // points and 72 dpi are 8 / 2 x 1000 = 4000. The cases with fonts of height 1 expect 8000 for
    // the same reason, and the 6 x 2 font 3000.
    std::string glyph = "SWIDTH 4000 0\nDWIDTH 8 0\nBBX " + bbx + "BITMAP\n";
    // STARTPROPERTIES must equal the number of property lines up to ENDPROPERTIES, 20 here.
    // POINT_SIZE and AVERAGE_WIDTH count in tenths, so 2 points are 20 and 8 dots 80. FONTX_NAME
    // holds the eight name bytes in hexadecimal, with the four zero bytes that fill up TINY.
    return "STARTFONT 2.1\nFONT -fontx-TINY-Medium-R-Normal--2-20-72-72-C-80-ISO10646-1\nSIZE 2 72 72\n"
           "FONTBOUNDINGBOX " + bbx + "STARTPROPERTIES 20\nFOUNDRY \"fontx\"\nFAMILY_NAME \"TINY\"\n"
           "WEIGHT_NAME \"Medium\"\nSLANT \"R\"\nSETWIDTH_NAME \"Normal\"\nADD_STYLE_NAME \"\"\nPIXEL_SIZE 2\n"
           "POINT_SIZE 20\nRESOLUTION_X 72\nRESOLUTION_Y 72\nSPACING \"C\"\nAVERAGE_WIDTH 80\n"
           "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nFONT_ASCENT " + std::to_string(ascent) +
           "\nFONT_DESCENT " + d + "\nDEFAULT_CHAR 65\nFONTX_CODE_TYPE 1\nFONTX_ENCODING \"UCS-2BE\"\n"
           "FONTX_NAME \"54494E5900000000\"\nENDPROPERTIES\nCHARS 2\n"
           "STARTCHAR uni0041\nENCODING 65\n" + glyph + "81\nFF\nENDCHAR\n"
           "STARTCHAR uni0042\nENCODING 66\n" + glyph + "55\n00\nENDCHAR\nENDFONT\n";
}

// tiny.fon's bytes as xxd -i lays them out.
const std::string TINY_BYTES = "  0x46, 0x4f, 0x4e, 0x54, 0x58, 0x32, 0x54, 0x49, 0x4e, 0x59, 0x00, 0x00,\n"
                               "  0x00, 0x00, 0x08, 0x02, 0x01, 0x01, 0x41, 0x00, 0x42, 0x00, 0x81, 0xff,\n"
                               "  0x55, 0x00\n";
// The comment is left open: ExportHeader closes it at once, while ExportC goes on with the extern
// lines to copy before it does. Both cases share these three lines.
const std::string TINY_COMMENT = "/* A FONTX font, made by fontx export, for drivers that read FONTX from memory:\n"
                                 " * 26 bytes, name \"TINY\", 8 x 2 dots, double-byte (code type 1), 1 block, 2 "
                                 "glyphs, codes read as Unicode (UCS-2BE): one is below 0x8140\n";

// One run of fontx and what must come of it. The last two fields have defaults, so that a row
// which compares the whole output to a normal standard output can end at its status.
struct Case {
    // This becomes part of the test's name, so it has to be unique in the table and made of ASCII
    // letters, digits and underscores. A name that holds "Help" also changes how the output is
    // compared.
    std::string name;
    std::vector<std::string> args;
    // Given to the program as standard input; it matters in the rows that have - for the font or
    // for --chars-from.
    std::string input;
    std::string out, err;
    // In the table, 0 also goes with warnings and with the counts of a named set; 1 with a
    // character or code that is lacking, a font that cannot be used and a failed write; 2 with a
    // usage error, an input that cannot be opened or is not UTF-8, and an OUT that is the font
    // itself.
    int status;
    bool full_stdout = false; // standard output on a full disk
    bool within = false;      // out stands within the output, not all of it
};

// GoogleTest calls this to show the parameter of a failed test. Without it the report would be a
// dump of the bytes of the struct.
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

// The rows run the real program, so the expected bytes are built with the fixtures' own helpers
// and the messages are written out in full. SubsetCodes as an example: 8141-8261 takes in 8141,
// 8142, 8260 and 8261 of runs.fon, glyphs 2 to 5, and the codes between the blocks that the font
// lacks are passed over without a word.
std::vector<Case> cases()
{
    // The end of the line that closes a run which kept nothing. The rows put the command and the
    // font in front and expect status 1, and it stands after the lines that tell what was lacking.
    const std::string nothing = "none of the characters and codes given is in the font: no file written\n";
    // Messages name the file as the command line gave it, "./runs.fon" included, and standard
    // output where OUT is -. A row that tests a refusal expects empty output, which shows that no
    // part of a font got out before the error.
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
        {"SubsetCharsFromByteOrderMark", {"subset", "--chars-from", "bom.txt", "runs.fon", "-"}, "",
         font("RUNS", 8, 1, {{0x8260, 0x8261}}, bytes({4, 5})), "", 0},
        {"SubsetCharsFromStdin", {"subset", "--chars-from", "-", "runs.fon", "-"}, "ぃ\nＣ",
         font("RUNS", 8, 1, {{0x8262, 0x8262}, {0x82A1, 0x82A1}}, bytes({6, 8})), "", 0},
        {"SubsetFontFromStdin", {"subset", "--chars", "。", "-", "-"}, RUNS,
         font("RUNS", 8, 1, {{0x8142, 0x8142}}, bytes({3})), "", 0},
        {"SubsetUnicodeCoded", {"subset", "--chars", "B", "tiny.fon", "-"}, "",
         font("TINY", 8, 2, {{0x42, 0x42}}, bytes({0x55, 0x00})), "", 0},
        // A subset of a Unicode-coded font keeps a code below 0x8140, so that
        // its codes still read as Unicode: the space, blank where there is none.
        {"SubsetUnicodeHighCodes", {"subset", "--chars", "試験", "kanji.fon", "-"}, "",
         font("KANJI", 8, 1, {{0x20, 0x20}, {0x8A66, 0x8A66}, {0x9A13, 0x9A13}}, bytes({1, 2, 3})),
         "fontx subset: standard output: kept code 0x0020 (U+0020) too, so that its codes still read as "
         "Unicode\n",
         0},
        {"SubsetUnicodeHighCodesBlankSpace", {"subset", "--codes", "8000-ffff", "nospace.fon", "-"}, "",
         font("NOSPACE", 8, 1, {{0x20, 0x20}, {0x8A66, 0x8A66}, {0x9A13, 0x9A13}}, bytes({0, 2, 3})),
         "fontx subset: standard output: kept code 0x0020 (U+0020) too, blank, so that its codes still read as "
         "Unicode\n",
         0},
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
        {"SubsetInvalidUtf8", {"subset", "--chars-from", "invalid.txt", "runs.fon", "-"}, "", "",
         "fontx subset: invalid.txt: line 2: byte 0xFF at 3 is not valid UTF-8\n", 2},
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

        // subset: a named set keeps what the font has of it, with a count of
        // the rest and status 0, in a union with the other options.
        {"SubsetCharset", {"subset", "--charset", "ascii", "tiny.fon", "-"}, "", TINY,
         "fontx subset: tiny.fon: kept 2 of the 95 characters of ascii: 93 are not in the font\n",
         0},
        {"SubsetCharsetsAndTheRest",
         {"subset", "--charset", "jis-level1", "--chars", "Ａ", "--charset", "jis-x0201", "--codes", "82a1-82a1",
          "runs.fon", "-"},
         "", font("RUNS", 8, 1, {{0x8260, 0x8260}, {0x82A1, 0x82A1}}, bytes({4, 8})),
         "fontx subset: runs.fon: kept 0 of the 2,965 characters of jis-level1: 2,965 are not in the font\n"
         "fontx subset: runs.fon: kept 0 of the 158 characters of jis-x0201: 158 are not in the font\n",
         0},
        {"SubsetCharsetNoCode", {"subset", "--charset", "hangul2350", "--chars", "Ａ", "runs.fon", "-"}, "",
         font("RUNS", 8, 1, {{0x8260, 0x8260}}, bytes({4})),
         "fontx subset: runs.fon: kept 0 of the 2,350 characters of hangul2350: 2,350 have no code in CP932\n", 0},
        {"SubsetCharsetSingleByte", {"subset", "--charset", "ascii", "--encoding", "ISO-8859-5", "latin.fon", "-"},
         "", latin_subset([] {
             // 0x20 to 0x7E are 0x5F = 95 codes, the count in the message. ISO-8859-5 has the
             // ASCII characters at their ASCII codes, so the kept slots are the same numbers.
             std::vector<unsigned> codes;
             for (unsigned c = 0x20; c <= 0x7E; c++)
                 codes.push_back(c);
             return codes;
         }()),
         "fontx subset: latin.fon: kept 95 of the 95 characters of ascii\n", 0},
        {"SubsetCharsetNothingKept", {"subset", "--charset", "jis-level2", "runs.fon", "-"}, "", "",
         "fontx subset: runs.fon: kept 0 of the 3,390 characters of jis-level2: 3,390 are not in the font\n"
         "fontx subset: runs.fon: " + nothing,
         1},

        // subset: usage errors and files that cannot be used.
        {"SubsetUnknownCharset", {"subset", "--charset", "jis", "runs.fon", "-"}, "", "",
         "fontx subset: --charset wants one of ascii, jis-x0201, jis-x0208, jis-level1, jis-level2, gb2312, big5, "
         "ksx1001, hangul2350, not 'jis'\n" + SUBSET_USAGE,
         2},
        {"SubsetEncodingWithCharset", {"subset", "--encoding", "UCS-2BE", "--charset", "ascii", "--codes", "8141-8141",
          "runs.fon", "-"}, "", font("RUNS", 8, 1, {{0x8141, 0x8141}}, bytes({2})),
         "fontx subset: runs.fon: kept 0 of the 95 characters of ascii: 95 are not in the font\n", 0},
        // A double-byte font has no code of one byte: é is 0xE9 in Latin-1.
        {"SubsetOneByteCodeInADoubleByteFont", {"subset", "--encoding", "ISO-8859-1", "--chars", "éＡ", "runs.fon", "-"},
         "", "",
         "fontx subset: runs.fon: é (U+00E9) has a one-byte code in ISO-8859-1, 0xE9, and a double-byte font's codes "
         "are of two\nfontx subset: runs.fon: Ａ (U+FF21) has no code in ISO-8859-1\nfontx subset: runs.fon: " +
             nothing,
         1},
        {"SubsetEncodingAfterTheFont", {"subset", "--chars", "A", "latin.fon", "--encoding", "CP932", "-"}, "", "",
         "fontx subset: --encoding CP932 follows the last font: it applies to the fonts after it, so give it before "
         "them\n" + SUBSET_USAGE,
         2},
        {"SubsetHelp", {"subset", "-h"}, "", SUBSET_USAGE, "", 0},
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

        // export to BDF: the whole text of a small font, and its parts.
        {"ExportBdf", {"export", "--format", "bdf", "tiny.fon", "-"}, "", tiny_bdf(2), "", 0},
        {"ExportBdfAscent", {"export", "--format=bdf", "--ascent", "1", "tiny.fon", "-"}, "", tiny_bdf(1), "", 0},
        {"ExportBdfAscentZero", {"export", "--format", "bdf", "--ascent", "0", "blank.fon", "-"}, "",
         "FONTBOUNDINGBOX 8 4 0 -4\n", "", 0, false, true},
        {"ExportBdfShiftJis", {"export", "--format", "bdf", "sjis.fon", "-"}, "",
         "CHARS 6\nSTARTCHAR uni3000\nENCODING 12288\nSWIDTH 4000 0\nDWIDTH 8 0\nBBX 8 2 0 0\nBITMAP\n01\n80\n"
         "ENDCHAR\nSTARTCHAR uni3001\nENCODING 12289\n",
         "", 0, false, true},
        {"ExportBdfDefaultAscent", {"export", "--format", "bdf", "digits.fon", "-"}, "",
         "FONT_ASCENT 6\nFONT_DESCENT 2\nDEFAULT_CHAR 32\n", "", 0, false, true},
        // The codes of no character go to the Private Use Area, and are said
        // only where they hold more than filler: a blank, or one mark.
        {"ExportBdfBlankCodesOfNoCharacter", {"export", "--format", "bdf", "half_blank.fon", "-"}, "",
         "STARTCHAR code80\nENCODING 57344\n", "", 0, false, true},
        {"ExportBdfMarkedCodesOfNoCharacter", {"export", "--format", "bdf", "half_mark.fon", "-"}, "",
         "STARTCHAR code81\nENCODING 57345\n", "", 0, false, true},
        {"ExportBdfDrawnCodesOfNoCharacter", {"export", "--format", "bdf", "half_drawn.fon", "-"}, "",
         "STARTCHAR codeFF\nENCODING 57408\n",
         "fontx export: half_drawn.fon: warning: 65 codes have no character in CP932, written in the Private Use Area "
         "(see fontx(1)): the first, code 0x80 at U+E000\n",
         0, false, true},
        {"ExportBdfFullWidthAscent", {"export", "--format", "bdf", "full.fon", "-"}, "",
         "FONT_ASCENT 14\nFONT_DESCENT 2\nDEFAULT_CHAR 12288\n", "", 0, false, true},
        {"ExportBdfNoDigits", {"export", "--format", "bdf", "blank.fon", "-"}, "",
         "FONT_ASCENT 4\nFONT_DESCENT 0\nDEFAULT_CHAR 12354\n", "", 0, false, true},
        {"ExportBdfKoi8", {"export", "--format", "bdf", "--encoding", "KOI8-R", "latin.fon", "-"}, "",
         "CHARSET_REGISTRY \"KOI8\"\nCHARSET_ENCODING \"R\"\n", "", 0, false, true},
        {"ExportBdfKoi8Glyph", {"export", "--format", "bdf", "--encoding", "KOI8-R", "latin.fon", "-"}, "",
         "STARTCHAR uni0416\nENCODING 246\nSWIDTH 4000 0\nDWIDTH 8 0\nBBX 8 2 0 0\nBITMAP\nF6\n09\nENDCHAR\n", "", 0,
         false, true},
        {"ExportBdfIso8859", {"export", "--format", "bdf", "--encoding", "iso_8859-5", "latin.fon", "-"}, "",
         "-ISO8859-5\nSIZE 2 72 72\n", "", 0, false, true},
        {"ExportBdfSingleByteUnicode", {"export", "--format", "bdf", "latin.fon", "-"}, "",
         "STARTCHAR uniFF71\nENCODING 65393\n",
         "fontx export: latin.fon: warning: 65 codes have no character in CP932, written in the Private Use Area "
         "(see fontx(1)): the first, code 0x80 at U+E000\n",
         0, false, true},
        {"ExportBdfSharedCharacter", {"export", "--format", "bdf", "dup.fon", "-"}, "",
         "STARTCHAR uni2252\nENCODING 8786\nSWIDTH 8000 0\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\n01\nENDCHAR\n"
         "STARTCHAR code85A0\nENCODING 57344\nSWIDTH 8000 0\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\n02\nENDCHAR\n"
         "STARTCHAR code8790\nENCODING 57345\n",
         "fontx export: dup.fon: warning: 1 code has no character in CP932, written in the Private Use Area (see "
         "fontx(1)): the first, code 0x85A0 at U+E000\nfontx export: dup.fon: warning: 1 code has the character of "
         "another code in CP932, written in the Private Use Area (see fontx(1)): the first, code 0x8790 at U+E001\n",
         0, false, true},
        {"ExportBdfNoDefaultChar", {"export", "--format", "bdf", "nochar.fon", "-"}, "",
         "STARTPROPERTIES 20\n",
         "fontx export: nochar.fon: warning: 1 code has no character in CP932, written in the Private Use Area (see "
         "fontx(1)): the first, code 0x85A0 at U+E000\n",
         0, false, true},
        {"ExportBdfPaddingBits", {"export", "--format", "bdf", "--encoding", "ISO-8859-1", "pad.fon", "-"}, "",
         "STARTCHAR uni0007\nENCODING 7\nSWIDTH 3000 0\nDWIDTH 6 0\nBBX 6 2 0 -1\nBITMAP\n04\n00\nENDCHAR\n",
         "fontx export: pad.fon: warning: exported as it is, with a fault (see fontx check): 192 glyphs have padding "
         "bits set beyond their 6 dots of width, the first of them code 0x01 (ordinal 1)\n"
         "fontx export: pad.fon: warning: 192 glyphs have padding bits set beyond the width of 6 dots, which BDF has "
         "no room for: written without them\n",
         0, false, true},
        {"ExportBdfShortFile", {"export", "--format", "bdf", "short.fon", "-"}, "", "CHARS 1\n",
         "fontx export: short.fon: warning: exported as it is, with a fault (see fontx check): the file ends 3 bytes "
         "short of its last glyph: 2 of 3 glyphs missing, from code 0x8141 (ordinal 1) on\n",
         0, false, true},
        {"ExportBdfOverlappingBlocks", {"export", "--format", "bdf", "overlap.fon", "-"}, "",
         "CHARS 3\nSTARTCHAR uni3000\nENCODING 12288\nSWIDTH 8000 0\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\n01\nENDCHAR\n"
         "STARTCHAR uni3001\nENCODING 12289\nSWIDTH 8000 0\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\n02\nENDCHAR\n"
         "STARTCHAR uni3002\nENCODING 12290\nSWIDTH 8000 0\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\n04\nENDCHAR\nENDFONT\n",
         "fontx export: overlap.fon: warning: exported as it is, with a fault (see fontx check): block 1 "
         "(0x8141-0x8142) shares codes with an earlier block: those codes find the earlier glyphs\n",
         0, false, true},
        {"ExportCOverflowedCount", {"export", "--format", "c", "--name", "f", "overflow.fon", "-"}, "",
         "const unsigned int f_len = 1303;\n",
         "fontx export: overflow.fon: reading 257 blocks, not the 1 the block count says: the count overflowed its "
         "one byte, and 257 blocks fit the file exactly\nfontx export: overflow.fon: warning: exported as it is, "
         "with a fault (see fontx check): the block count says 1, but 257 blocks fit the file exactly: the count "
         "overflowed its one byte (read as written, 1280 bytes lie beyond the last glyph)\n",
         0, false, true},
        {"ExportBdfXlfdName", {"export", "--format", "bdf", "weird.fon", "-"}, "",
         "FONT -fontx-a__/__/_-Medium-R-Normal--1-10-72-72-C-80-ISO10646-1\n", "", 0, false, true},
        {"ExportBdfFamilyName", {"export", "--format", "bdf", "weird.fon", "-"}, "",
         "FAMILY_NAME \"a-*/?\?/_\"\n", "", 0, false, true},
        {"ExportBdfFamilyQuoted", {"export", "--format", "bdf", "quote.fon", "-"}, "",
         "FONT -fontx-_A B_-Medium-R-Normal--1-10-72-72-C-80-ISO10646-1\nSIZE 1 72 72\nFONTBOUNDINGBOX 8 1 0 0\n"
         "STARTPROPERTIES 20\nFOUNDRY \"fontx\"\nFAMILY_NAME \" _A B_ \"\n",
         "", 0, false, true},
        {"ExportBdfHeight0", {"export", "--format", "bdf", "height0.fon", "-"}, "", "",
         "fontx export: height0.fon: the height is 0 dots: the glyphs hold nothing for BDF\n", 1},
        // A BDF font of no glyph is one bdftopcf refuses; an encoding's name
        // goes into a quoted property, so one of other bytes is none.
        {"ExportBdfNoBlocks", {"export", "--format", "bdf", "noblocks.fon", "-"}, "", "",
         "fontx export: noblocks.fon: the file holds no glyph, and a BDF font needs one: no file written\n", 1},
        {"ExportBdfNoGlyphInTheFile", {"export", "--format", "bdf", "--encoding", "KOI8-R", "header.fon", "-"}, "", "",
         "fontx export: header.fon: the file holds no glyph, and a BDF font needs one: no file written\n", 1},
        {"ExportBdfEncodingOfALineFeed", {"export", "--encoding", "CP932//\nENDPROPERTIES", "sjis.fon", "x.bdf"}, "",
         "", "fontx export: unknown encoding 'CP932//\\x0AENDPROPERTIES' (iconv -l lists the known ones)\n", 2},
        {"ExportBdfEncodingOfAQuote", {"export", "--encoding", "CP932//\"", "sjis.fon", "x.bdf"}, "", "",
         "fontx export: unknown encoding 'CP932//\"' (iconv -l lists the known ones)\n", 2},
        {"ExportBdfFullDevice", {"export", "--format", "bdf", "tiny.fon", "-"}, "", "",
         "fontx export: " + FULL, 1, true},

        // export to C: the file's bytes, named as xxd -i names them.
        {"ExportHeader", {"export", "--format", "h", "--name", "tiny", "tiny.fon", "-"}, "",
         TINY_COMMENT + " */\n#ifndef FONTX_TINY_H\n#define FONTX_TINY_H\n\nstatic const unsigned char tiny[] = {\n" +
             TINY_BYTES + "};\nstatic const unsigned int tiny_len = 26;\n\n#endif\n",
         "", 0},
        {"ExportC", {"export", "--format", "c", "tiny.fon", "-"}, "",
         TINY_COMMENT + " *\n * To use them from another file:\n *   extern const unsigned char tiny_fon[];\n"
                        " *   extern const unsigned int tiny_fon_len;\n */\nextern const unsigned char tiny_fon[];\n"
                        "extern const unsigned int tiny_fon_len;\n\nconst unsigned char tiny_fon[] = {\n" +
             TINY_BYTES + "};\nconst unsigned int tiny_fon_len = 26;\n",
         "", 0},
        {"ExportCNameOfDigits", {"export", "--format", "h", "./8x16.fnt", "-"}, "",
         "#ifndef FONTX_8X16_FNT_H\n#define FONTX_8X16_FNT_H\n\nstatic const unsigned char __8x16_fnt[] = {\n", "", 0,
         false, true},
        {"ExportCNameOfDigitFirst", {"export", "--format", "c", "8x16.fnt", "-"}, "",
         "const unsigned int __8x16_fnt_len = 26;\n", "", 0, false, true},
        {"ExportCNameOfPath", {"export", "--format", "c", "dir/../tiny.fon", "-"}, "",
         "const unsigned int dir____tiny_fon_len = 26;\n", "", 0, false, true},
        {"ExportCComment", {"export", "--format", "c", "weird.fon", "-"}, "",
         " * 23 bytes, name \"a-\\x2A/\\x3F\\x3F/\\x83\", 8 x 1 dots,", "", 0, false, true},
        {"ExportCTwoFaults", {"export", "--format", "c", "--name", "f", "badpad.fon", "-"}, "",
         "const unsigned int f_len = 528;\n",
         "fontx export: badpad.fon: warning: exported as it is, with 2 faults (see fontx check), the first: the file "
         "ends 1 byte short of its last glyph: 1 of 256 glyphs missing, from code 0xFF (ordinal 255) on\n",
         0, false, true},
        {"ExportCWidth0", {"export", "--format", "h", "width0.fon", "-"}, "", "static const unsigned int width0_fon_len = 17;\n",
         "fontx export: width0.fon: warning: exported as it is, with a fault (see fontx check): the width is 0 dots: "
         "the glyphs hold nothing\n",
         0, false, true},

        // export of the maps: each character once, its lowest code, ascending
        // by code point; a code with no character left out.
        {"ExportMapBin", {"export", "--format", "map-bin", "copies.fon", "-"}, "",
         std::string("FXMAP1\0\0", 8) + bytes({4, 0, 0, 0,                   // count
                                                0x60, 0x21, 0, 0, 0x54, 0x87,  // Ⅰ U+2160 0x8754
                                                0x35, 0x22, 0, 0, 0xE6, 0x81,  // ∵ U+2235 0x81E6
                                                0x00, 0x30, 0, 0, 0x40, 0x81,  // 　 U+3000 0x8140
                                                0x42, 0x30, 0, 0, 0xA0, 0x82}), // あ U+3042 0x82A0
         "", 0},
        {"ExportMapBinUnicodeCoded", {"export", "--format=map-bin", "kanji.fon", "-"}, "",
         std::string("FXMAP1\0\0", 8) + bytes({3, 0, 0, 0, 0x20, 0, 0, 0, 0x20, 0, 0x66, 0x8A, 0, 0, 0x66, 0x8A, 0x13,
                                                0x9A, 0, 0, 0x13, 0x9A}),
         "", 0},
        {"ExportMapBinEncoding", {"export", "--format", "map-bin", "--encoding", "KOI8-R", "tiny.fon", "-"}, "",
         std::string("FXMAP1\0\0", 8) + bytes({2, 0, 0, 0, 0x41, 0, 0, 0, 0x41, 0, 0x42, 0, 0, 0, 0x42, 0}), "", 0},
        {"ExportMapHeaderNamed", {"export", "--format", "map", "--name", "f", "copies.fon", "-"}, "",
         "#ifndef FONTX_F_MAP_H\n#define FONTX_F_MAP_H\n\n#include <stdint.h>\n\nstatic const uint32_t f_map_count = 4;\n",
         "", 0, false, true},
        {"ExportMapNoCharacter", {"export", "--format", "map", "nochar.fon", "-"}, "", "",
         "fontx export: nochar.fon: no code of the font is a character in CP932: no map to write\n", 1},
        {"ExportMapAscent", {"export", "--format", "map", "--ascent", "1", "tiny.fon", "-"}, "", "",
         "fontx export: --ascent is for BDF: a map holds characters and codes, no glyphs\n" + EXPORT_USAGE, 2},
        {"ExportMapBinName", {"export", "--format", "map-bin", "--name", "f", "tiny.fon", "-"}, "", "",
         "fontx export: --name is for a C array: a binary map holds characters and codes alone\n" + EXPORT_USAGE, 2},
        {"ExportMapStdinWantsName", {"export", "--format", "map", "-", "map.h"}, TINY, "",
         "fontx export: FONT - has no file name to name the array after: give --name ID\n" + EXPORT_USAGE, 2},
        {"ExportMapNameKeyword", {"export", "--format", "map", "--name", "void", "tiny.fon", "map.h"}, "", "",
         "fontx export: --name 'void' cannot name the array: it is a keyword of C or C++\n" + EXPORT_USAGE, 2},
        {"ExportMapUnknownEncoding", {"export", "--format", "map", "--encoding", "NOPE", "tiny.fon", "map.h"}, "", "",
         "fontx export: unknown encoding 'NOPE' (iconv -l lists the known ones)\n", 2},
        {"ExportMapFullDevice", {"export", "--format", "map-bin", "tiny.fon", "-"}, "", "",
         "fontx export: " + FULL, 1, true},

        // export: usage errors and files that cannot be used.
        {"ExportHelp", {"export", "--help"}, "", EXPORT_USAGE, "", 0},
        {"ExportStdoutWantsFormat", {"export", "tiny.fon", "-"}, "", "",
         "fontx export: OUT - wants --format bdf, c, h, map or map-bin\n" + EXPORT_USAGE, 2},
        {"ExportUnknownExtension", {"export", "tiny.fon", "tiny.txt"}, "", "",
         "fontx export: tiny.txt: no format known by that extension (.bdf, .c, .h): give --format bdf, c, h, map or map-bin\n" +
             EXPORT_USAGE,
         2},
        {"ExportNoExtension", {"export", "tiny.fon", "dir.bdf/tiny"}, "", "",
         "fontx export: dir.bdf/tiny: no format known by that extension (.bdf, .c, .h): give --format bdf, c, h, map or map-bin\n" +
             EXPORT_USAGE,
         2},
        {"ExportUnknownFormat", {"export", "--format", "pcf", "tiny.fon", "tiny.bdf"}, "", "",
         "fontx export: --format wants bdf, c, h, map or map-bin, not 'pcf'\n" + EXPORT_USAGE, 2},
        {"ExportAscentForC", {"export", "--ascent", "1", "tiny.fon", "tiny.c"}, "", "",
         "fontx export: --ascent is for BDF: a C array holds the file's bytes as they are\n" + EXPORT_USAGE, 2},
        {"ExportEncodingForC", {"export", "--encoding", "CP932", "tiny.fon", "tiny.h"}, "", "",
         "fontx export: --encoding is for BDF: a C array holds the file's bytes as they are\n" + EXPORT_USAGE, 2},
        {"ExportNameForBdf", {"export", "--name", "x", "tiny.fon", "tiny.bdf"}, "", "",
         "fontx export: --name is for a C array: BDF takes the font's own name\n" + EXPORT_USAGE, 2},
        {"ExportBadAscent", {"export", "--ascent", "-1", "tiny.fon", "tiny.bdf"}, "", "",
         "fontx export: --ascent wants a number of rows from 0 to the font's height, not '-1'\n" + EXPORT_USAGE, 2},
        {"ExportAscentAboveHeight", {"export", "--ascent", "3", "tiny.fon", "tiny.bdf"}, "", "",
         "fontx export: --ascent 3 is more than the font's height of 2 dots\n" + EXPORT_USAGE, 2},
        {"ExportNameDigitFirst", {"export", "--name", "8x16", "tiny.fon", "tiny.h"}, "", "",
         "fontx export: --name '8x16' cannot name the array: a C identifier begins with a letter or _\n" +
             EXPORT_USAGE,
         2},
        {"ExportNameNotIdentifier", {"export", "--name", "my-font", "tiny.fon", "tiny.h"}, "", "",
         "fontx export: --name 'my-font' cannot name the array: a C identifier holds only ASCII letters, digits and "
         "_\n" + EXPORT_USAGE,
         2},
        {"ExportNameKeyword", {"export", "--name", "class", "tiny.fon", "tiny.c"}, "", "",
         "fontx export: --name 'class' cannot name the array: it is a keyword of C or C++\n" + EXPORT_USAGE, 2},
        {"ExportFileNameKeyword", {"export", "int", "int.h"}, "", "",
         "fontx export: the array would be int, as xxd -i names it, and it is a keyword of C or C++: give --name "
         "ID\n" + EXPORT_USAGE,
         2},
        {"ExportStdinWantsName", {"export", "-", "font.h"}, TINY, "",
         "fontx export: FONT - has no file name to name the array after: give --name ID\n" + EXPORT_USAGE, 2},
        {"ExportStdinNamed", {"export", "--name", "font", "-", "-", "--format", "c"}, TINY,
         "const unsigned int font_len = 26;\n", "", 0, false, true},
        {"ExportUnknownEncoding", {"export", "--encoding", "NOPE", "tiny.fon", "tiny.bdf"}, "", "",
         "fontx export: unknown encoding 'NOPE' (iconv -l lists the known ones)\n", 2},
        {"ExportMissingFont", {"export", "missing.fon", "missing.h"}, "", "",
         "fontx export: missing.fon: No such file or directory\n", 2},
        {"ExportNotAFont", {"export", "notfont.fon", "notfont.bdf"}, "", "",
         "fontx export: notfont.fon: no FONTX2 signature: not a FONTX file\n", 1},
        {"ExportEmptyFile", {"export", "empty.fon", "empty.c"}, "", "",
         "fontx export: empty.fon: the file is empty: not a FONTX file\n", 1},
        {"ExportBdfWidth0", {"export", "width0.fon", "width0.bdf"}, "", "",
         "fontx export: width0.fon: the width is 0 dots: the glyphs hold nothing for BDF\n", 1},
        {"ExportOutIsTheFont", {"export", "--format", "c", "tiny.fon", "tiny.fon"}, "", "",
         "fontx export: tiny.fon: OUT is the font file itself; not replaced by its export\n", 2},
        {"ExportOutDirectory", {"export", "--format", "bdf", "tiny.fon", "dir"}, "", "",
         "fontx export: dir: Is a directory\n", 1},
        {"ExportOutNoFolder", {"export", "tiny.fon", "nofolder/tiny.h"}, "", "",
         "fontx export: nofolder/tiny.h: No such file or directory\n", 1},
        {"ExportCFullDevice", {"export", "--format", "h", "tiny.fon", "-"}, "", "", "fontx export: " + FULL, 1, true},
    };
}

// The class has no state of its own; it is there to hand a Case to the test body below.
class ExportSubset : public ::testing::TestWithParam<Case> {};

// The checks are EXPECT, not ASSERT, so a failing case shows its status, output and messages in
// one go; the message is often what explains the wrong status.
TEST_P(ExportSubset, OutputMessagesAndStatus)
{
    const Case &c = GetParam();
    // An empty path leaves standard output to be captured. With /dev/full the program's writes
    // fail, and the row expects status 1 and the message for a full disk.
    Result r = fontx(c.args, c.input, c.full_stdout ? "/dev/full" : "");
    EXPECT_EQ(r.status, c.status);
    // Help text may go on after the usage lines, so the output has to begin with c.out and may be
    // longer. Shorter output fails, as the comparison is then not 0. The choice is made by the
    // name of the case: SubsetHelp and ExportHelp are the two it applies to.
    if (c.name.find("Help") != std::string::npos)
        EXPECT_EQ(r.out.compare(0, c.out.size(), c.out), 0) << r.out;
    else if (c.within)
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out.substr(0, 4096);
    else
        EXPECT_TRUE(r.out == c.out) << hex_difference(c.out, r.out);
    // Messages are compared whole in each case, also where within is set for the output: a warning
    // too many is a failure.
    EXPECT_EQ(r.err, c.err);
}

// The last argument takes the test names from the table, so that one row can be run by its name,
// as in Table/ExportSubset.OutputMessagesAndStatus/SubsetCodes. Otherwise the rows would be
// numbered, and a new row would rename those after it.
INSTANTIATE_TEST_SUITE_P(Table, ExportSubset, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case> &info) { return info.param.name; });

/* ---- subset's files ---- */

// Every code of a clean font whose blocks are runs of codes: the font
// itself, byte for byte.
TEST(Subset, KeepingEveryCodeGivesTheFontBack)
{
    // The three fonts differ in form: several blocks, no blocks at all, and one block of 769
    // codes. Their blocks ascend and do not touch, so the fewest blocks that hold the codes are
    // the ones the file already has.
    for (const char *name : {"runs.fon", "latin.fon", "many.fon"}) {
        // The range is far wider than the fonts. It is enough that some code of it is in the font:
        // the codes that are not there bring neither a message nor status 1.
        Result r = fontx({"subset", "--codes", "0000-ffff", name, "-"});
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        // The file is read from the folder and not taken from the constants, so that the
        // comparison is with the very bytes fontx was given.
        std::string before = read_file(dir + "/" + name);
        EXPECT_TRUE(r.out == before) << name << ": " << hex_difference(before, r.out);
    }
}

// 300 runs of one code each, two codes apart: 45 gaps of one blank glyph
// merge them into 255 blocks, which the file holds, and it says so.
TEST(Subset, MoreThan255RunsAreMergedAtTheSmallestGaps)
{
    // The arguments make 300 separate --codes options, to show as well that the option adds up
    // over many uses.
    std::vector<std::string> args = {"subset"};
    // The codes are the even ones from 0x0100 to 0x0356, within many.fon, which ends at 0x0400.
    // The odd code between two neighbours is what keeps each a run of its own.
    for (unsigned i = 0; i < 300; i++) {
        unsigned code = 0x100 + 2 * i;
        args.push_back("--codes");
        // "0100-0100" is nine characters and the closing zero, so 16 bytes are ample for two
        // four-digit codes.
        char range[16];
        std::snprintf(range, sizeof range, "%04X-%04X", code, code);
        args.push_back(range);
    }
    args.insert(args.end(), {"many.fon", "merged.fon"});
    Result r = fontx(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // The block count is one byte, so 255 is the most a font can hold. Joining two runs takes away
    // one block and fills one gap: 300 - 255 = 45 gaps, at one byte a glyph 45 bytes. The line is
    // for information, and the status stays 0.
    EXPECT_EQ(r.err, "fontx subset: merged.fon: 300 runs of codes merged into 255 blocks: 45 blank glyphs (45 bytes) "
                     "fill the gaps\n");
    // The first 45 gaps are merged (ties go to the lower codes): one block
    // 0100-015A with its blanks, then blocks of one code each.
    Blocks blocks = {{0x100, 0x15A}};
    std::string glyphs;
    // 45 filled gaps join 46 runs, so the block ends at 0x100 + 2 x 45 = 0x15A and has 91 glyphs:
    // the 46 even codes with their low bytes, and the 45 odd ones blank, though many.fon has
    // glyphs for them that were not asked for.
    for (unsigned code = 0x100; code <= 0x15A; code++)
        glyphs += static_cast<char>(code % 2 == 0 ? code & 0xFF : 0);
    for (unsigned i = 45; i < 300; i++) {
        unsigned code = 0x100 + 2 * i;
        // The loop starts at i = 45, which is code 0x15A and already in the merged block, so the
        // first one added is 0x15C. The codes of i = 46 to 299 make 254 blocks, which with the
        // merged one are 255.
        if (code > 0x15A) {
            blocks.emplace_back(code, code);
            glyphs += static_cast<char>(code & 0xFF);
        }
    }
    std::string expected = font("MANY", 8, 1, blocks, glyphs), made = read_file(dir + "/merged.fon");
    // This checks the expectation and not the program: were the arithmetic above off, the byte
    // comparison would fail for a reason hard to see.
    EXPECT_EQ(blocks.size(), 255u);
    EXPECT_TRUE(made == expected) << hex_difference(expected, made);
}

// A character the font lacks is said, and the file is written all the
// same; where nothing is kept, no file is made and an old one stays as it
// was. No temporary file is left either way.
TEST(Subset, WritesTheFileUnlessNothingIsKept)
{
    // A kept.fon of an earlier round would be found below even if this run wrote none. The result
    // is ignored, as the file is usually not there.
    unlink((dir + "/kept.fon").c_str());
    // One character is in the font and one is not: the status tells of the lack, and the file is
    // written for the rest.
    Result r = fontx({"subset", "--chars", "Ａう", "runs.fon", "kept.fon"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "fontx subset: runs.fon: う (U+3046), code 0x82A4, is not in the font\n");
    EXPECT_EQ(read_file(dir + "/kept.fon"), font("RUNS", 8, 1, {{0x8260, 0x8260}}, bytes({4})));

    r = fontx({"subset", "--chars", "う", "runs.fon", "none.fon"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(exists("none.fon"));
    // The same request that kept nothing for none.fon, now with an OUT that exists. The old file
    // must come through whole, so fontx must not open or empty OUT before it knows that there is
    // something to write.
    r = fontx({"subset", "--chars", "う", "runs.fon", "kept.fon"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(dir + "/kept.fon"), font("RUNS", 8, 1, {{0x8260, 0x8260}}, bytes({4})));
    // The count goes by the prefix .fontx-, so this and the other checks like it must follow the
    // name that fontx gives its temporary files.
    EXPECT_EQ(files_starting(".fontx-"), 0) << "no temporary file is left";
}

/* ---- subset of a pair of fonts ---- */

// runs.fon with only the glyphs of codes, as it has them, in blocks of the runs.
std::string runs_subset(Blocks blocks)
{
    // The place of a code in this list gives its glyph: the row is n + 1, so 0x8260, at n = 3, is
    // the row 4. The blocks asked for must name codes of this list alone; another would add no
    // byte, and the glyphs after it would no longer match their codes.
    const std::vector<unsigned> codes = {0x8140, 0x8141, 0x8142, 0x8260, 0x8261, 0x8262, 0x82A0, 0x82A1};
    std::string glyphs;
    for (const auto &b : blocks)
        for (unsigned code = b.first; code <= b.second; code++)
            for (std::size_t n = 0; n < codes.size(); n++)
                glyphs += codes[n] == code ? std::string(1, static_cast<char>(n + 1)) : "";
    // The caller gives the blocks as subset should write them, and they go into the file
    // unchanged; no runs are joined or split here.
    return font("RUNS", 8, 1, blocks, glyphs);
}

// pad.fon with only the glyphs of codes.
std::string pad_subset(const std::vector<unsigned> &codes)
{
    // The first row of a kept glyph is its code, the second is 0 in pad.fon too. Padding bits are
    // kept as they are: 0x41 has its lowest bit set beyond the 6 dots, and subset has to copy it.
    std::string g(512, '\0');
    for (unsigned code : codes)
        g[2 * code] = static_cast<char>(code);
    return font("PAD", 6, 2, {}, g, 0);
}

// What runs.fon becomes when none of its codes is kept but another font of the run keeps some: a
// valid header and no blocks. A single-byte font in the same place is still 256 glyphs, all of
// them blank, as pad_subset({}) gives.
const std::string NO_GLYPH = font("RUNS", 8, 1, {}, "");

// Like Case, but for a run that writes several files. The files and the messages are compared;
// standard output is not.
struct PairCase {
    std::string name;
    std::vector<std::string> args; // after "fontx subset"
    std::string err;
    int status;
    // A name is deleted before the run if it ends in .out, so new files need that ending. Others,
    // such as runs.fon and chars.txt, are fixtures listed to show that fontx left them as they
    // were.
    std::map<std::string, std::string> outs; // each OUT's bytes; "" where none is written
    bool full_stdout = false;                // standard output on a full disk
};

void PrintTo(const PairCase &c, std::ostream *os) { *os << c.name; }

std::vector<PairCase> pair_cases()
{
    // l and r begin the messages about l.out and r.out, which in these rows are the subsets of
    // latin.fon and of runs.fon, whatever order the fonts are given in.
    const std::string usage = SUBSET_USAGE, none = "", l = "fontx subset: l.out: ", r = "fontx subset: r.out: ";
    // With several fonts each OUT gets a line with the count of its glyphs, in the order of the
    // command line, after the lines about what was lacking. A character counts as lacking when no
    // font has it, so the lines then name no font. The refusals at the end expect no .out file,
    // not even for a pair that is in order by itself.
    return {
        // Each character to the first font that has it, as render takes it:
        // A and B are one byte in CP932, the single-byte font's; Ａ and あ
        // two, the double-byte font's, whichever comes first.
        {"EachCharacterToItsFont", {"--chars", "AＡBあA", "latin.fon", "l.out", "runs.fon", "r.out"},
         l + "kept 2 glyphs of latin.fon\n" + r + "kept 2 glyphs of runs.fon\n", 0,
         {{"l.out", latin_subset({0x41, 0x42})}, {"r.out", runs_subset({{0x8260, 0x8260}, {0x82A0, 0x82A0}})}}},
        {"DoubleByteFontFirst", {"--chars", "AＡ", "runs.fon", "r.out", "latin.fon", "l.out"},
         r + "kept 1 glyph of runs.fon\n" + l + "kept 1 glyph of latin.fon\n", 0,
         {{"l.out", latin_subset({0x41})}, {"r.out", runs_subset({{0x8260, 0x8260}})}}},
        // Where both have a character, the first keeps it, and the other
        // is a font of no glyph but blanks.
        {"FirstFontWins", {"--chars", "AB", "latin.fon", "l.out", "pad.fon", "p.out"},
         l + "kept 2 glyphs of latin.fon\nfontx subset: p.out: kept 0 glyphs of pad.fon\n", 0,
         {{"l.out", latin_subset({0x41, 0x42})}, {"p.out", pad_subset({})}}},
        {"FirstFontWinsTheOtherWay", {"--chars", "AB", "pad.fon", "p.out", "latin.fon", "l.out"},
         "fontx subset: p.out: kept 2 glyphs of pad.fon\n" + l + "kept 0 glyphs of latin.fon\n", 0,
         {{"l.out", latin_subset({})}, {"p.out", pad_subset({0x41, 0x42})}}},
        // An encoding for each font; one before the first covers them all.
        {"EncodingForEachFont",
         {"--encoding", "ISO-8859-1", "latin.fon", "l.out", "--encoding", "CP932", "runs.fon", "r.out", "--chars", "éＡ"},
         l + "kept 1 glyph of latin.fon\n" + r + "kept 1 glyph of runs.fon\n", 0,
         {{"l.out", latin_subset({0xE9})}, {"r.out", runs_subset({{0x8260, 0x8260}})}}},
        {"OneEncodingForAllFonts", {"--encoding", "ISO-8859-1", "--chars", "éＡ", "latin.fon", "l.out", "runs.fon", "r.out"},
         "fontx subset: Ａ (U+FF21) is in none of the fonts\n" + l + "kept 1 glyph of latin.fon\n" + r +
             "kept 0 glyphs of runs.fon\n",
         1, {{"l.out", latin_subset({0xE9})}, {"r.out", NO_GLYPH}}},
        {"EachFontsOwnEncoding", {"--chars", "éＡ", "latin.fon", "l.out", "runs.fon", "r.out"},
         "fontx subset: é (U+00E9) is in none of the fonts\n" + l + "kept 0 glyphs of latin.fon\n" + r +
             "kept 1 glyph of runs.fon\n",
         1, {{"l.out", latin_subset({})}, {"r.out", runs_subset({{0x8260, 0x8260}})}}},
        // A character in no font: one line, and the files written; one that
        // a short file ends before is said, and taken from the next font.
        {"CharacterInNoFont", {"--chars", "A😀A😀", "latin.fon", "l.out", "runs.fon", "r.out"},
         "fontx subset: 😀 (U+1F600) is in none of the fonts\n" + l + "kept 1 glyph of latin.fon\n" + r +
             "kept 0 glyphs of runs.fon\n",
         1, {{"l.out", latin_subset({0x41})}, {"r.out", NO_GLYPH}}},
        {"GlyphBeyondTheFile", {"--chars", "、", "short.fon", "s.out", "runs.fon", "r.out"},
         "fontx subset: short.fon: 、 (U+3001), code 0x8141, is missing: the file ends before its glyph, ordinal 1\n"
         "fontx subset: s.out: kept 0 glyphs of short.fon\n" + r + "kept 1 glyph of runs.fon\n",
         1, {{"s.out", font("SHORT", 8, 2, {}, "")}, {"r.out", runs_subset({{0x8141, 0x8141}})}}},
        // Said once: the glyph that the file lacks, not again as in no font.
        {"GlyphBeyondTheFileInNoOtherFont", {"--chars", "、A", "short.fon", "s.out", "latin.fon", "l.out"},
         "fontx subset: short.fon: 、 (U+3001), code 0x8141, is missing: the file ends before its glyph, ordinal 1\n"
         "fontx subset: s.out: kept 0 glyphs of short.fon\n" + l + "kept 1 glyph of latin.fon\n",
         1, {{"s.out", font("SHORT", 8, 2, {}, "")}, {"l.out", latin_subset({0x41})}}},
        // --codes to every font; a range in no font is said once.
        {"CodesToEveryFont", {"--codes", "41-42", "--codes", "8142-8260", "latin.fon", "l.out", "runs.fon", "r.out"},
         l + "kept 2 glyphs of latin.fon\n" + r + "kept 2 glyphs of runs.fon\n", 0,
         {{"l.out", latin_subset({0x41, 0x42})}, {"r.out", runs_subset({{0x8142, 0x8142}, {0x8260, 0x8260}})}}},
        {"CodesInNoFont", {"--codes", "9000-90ff", "--chars", "Ａ", "latin.fon", "l.out", "runs.fon", "r.out"},
         "fontx subset: no code of 9000-90ff is in any of the fonts\n" + l + "kept 0 glyphs of latin.fon\n" + r +
             "kept 1 glyph of runs.fon\n",
         1, {{"l.out", latin_subset({})}, {"r.out", runs_subset({{0x8260, 0x8260}})}}},
        // A named set: one count for all the fonts.
        {"Charset", {"--charset", "jis-level1", "--charset", "ascii", "runs.fon", "r.out", "pad.fon", "p.out"},
         "fontx subset: kept 0 of the 2,965 characters of jis-level1: 2,965 are in none of the fonts\n"
         "fontx subset: kept 95 of the 95 characters of ascii\n" + r + "kept 0 glyphs of runs.fon\n"
         "fontx subset: p.out: kept 95 glyphs of pad.fon\n",
         0, {{"r.out", NO_GLYPH}, {"p.out", pad_subset([] {
                                      // 0x20 to 0x7E again, the 95 codes of ASCII. runs.fon comes
                                      // first on that command line but has none of them, so they
                                      // go to pad.fon, which keeps 95 glyphs with their padding
                                      // bits.
                                      std::vector<unsigned> codes;
                                      for (unsigned c = 0x20; c < 0x7F; c++)
                                          codes.push_back(c);
                                      return codes;
                                  }())}}},
        // Nothing kept in any font: no file.
        {"NothingKept", {"--chars", "😀", "latin.fon", "l.out", "runs.fon", "r.out"},
         "fontx subset: 😀 (U+1F600) is in none of the fonts\nfontx subset: none of the characters and codes given "
         "is in the fonts: no file written\n",
         1, {{"l.out", none}, {"r.out", none}}},

        // Refused before any work, and no file written.
        {"OddOperands", {"--chars", "A", "latin.fon", "l.out", "runs.fon"},
         "fontx subset: runs.fon has no OUT: FONT and OUT go in pairs\n" + usage, 2, {{"l.out", none}}},
        {"EncodingAfterTheLastFont", {"--chars", "A", "latin.fon", "l.out", "runs.fon", "r.out", "--encoding", "CP932"},
         "fontx subset: --encoding CP932 follows the last font: it applies to the fonts after it, so give it before "
         "them\n" + usage,
         2, {{"l.out", none}, {"r.out", none}}},
        {"EncodingBeforeTheLastOut", {"--chars", "A", "latin.fon", "--encoding", "CP932", "l.out"},
         "fontx subset: --encoding CP932 follows the last font: it applies to the fonts after it, so give it before "
         "them\n" + usage,
         2, {{"l.out", none}}},
        {"SameOutTwice", {"--chars", "AＡ", "latin.fon", "x.out", "runs.fon", "./x.out"},
         "fontx subset: ./x.out: is OUT of latin.fon too: each FONT wants an OUT of its own\n", 2, {{"x.out", none}}},
        {"StandardOutputTwice", {"--chars", "AＡ", "latin.fon", "-", "runs.fon", "-"},
         "fontx subset: standard output: is OUT of latin.fon too: each FONT wants an OUT of its own\n", 2, {}},
        {"OutIsAnotherFont", {"--chars", "AＡ", "latin.fon", "./runs.fon", "runs.fon", "r.out"},
         "fontx subset: ./runs.fon: OUT is runs.fon, another of the fonts; not replaced by a subset\n", 2,
         {{"runs.fon", RUNS}, {"r.out", none}}},
        {"OutIsTheCharsFile", {"--chars-from", "chars.txt", "latin.fon", "l.out", "runs.fon", "chars.txt"},
         "fontx subset: chars.txt: OUT is the file of --chars-from; not replaced by a subset\n", 2,
         {{"chars.txt", "ＡＡ\r\nＢ\n"}, {"l.out", none}}},
        {"SecondOutAFolder", {"--chars", "AＡ", "latin.fon", "l.out", "runs.fon", "dir"},
         "fontx subset: dir: Is a directory\n", 1, {{"l.out", none}}},
        {"TwoFontsFromStandardInput", {"--chars", "A", "-", "l.out", "-", "r.out"},
         "fontx subset: standard input (-) can be read once: as FONT or one --chars-from\n" + usage, 2,
         {{"l.out", none}, {"r.out", none}}},
        // A write that fails after the first OUT is in place: that one stays
        // written, whole.
        {"SecondWriteFails", {"--chars", "AＡ", "latin.fon", "l.out", "runs.fon", "-"},
         l + "kept 1 glyph of latin.fon\nfontx subset: standard output: No space left on device\n", 1,
         {{"l.out", latin_subset({0x41})}}, true},
    };
}

class SubsetPair : public ::testing::TestWithParam<PairCase> {};

// The order matters: first the old outputs go, then fontx runs, then the files are looked at. Rows
// share the names l.out and r.out, so one row's files would otherwise be taken for those of the
// next.
TEST_P(SubsetPair, FilesMessagesAndStatus)
{
    const PairCase &c = GetParam();
    // The ending is compared from size() - 4, so a name in outs needs at least four characters. It
    // also keeps the fixtures from being deleted, which later tests still read.
    for (const auto &o : c.outs)
        if (o.first.compare(o.first.size() - 4, 4, ".out") == 0)
            unlink((dir + "/" + o.first).c_str());
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "subset");
    // With full_stdout, an OUT of - fails as it is written. SecondWriteFails uses this to have the
    // first file in place by then, and to check that it is not taken back.
    Result r = fontx(args, "", c.full_stdout ? "/dev/full" : "");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    for (const auto &o : c.outs) {
        // An entry without bytes asks that the file not exist. A file of zero length would fail
        // too, as it exists. The continue keeps the loop from reading a file that should not be
        // there.
        if (o.second.empty()) {
            EXPECT_FALSE(exists(o.first)) << o.first << " was written";
            continue;
        }
        std::string made = read_file(dir + "/" + o.first);
        EXPECT_TRUE(made == o.second) << o.first << ": " << hex_difference(o.second, made);
    }
    // This holds for the refused and the failed runs as well: wherever fontx stops, what it began
    // must be gone.
    EXPECT_EQ(files_starting(".fontx-"), 0) << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(Table, SubsetPair, ::testing::ValuesIn(pair_cases()),
                         [](const ::testing::TestParamInfo<PairCase> &info) { return info.param.name; });

/* ---- export's files ---- */

// OUT's extension names the format, in either case; the file holds what
// --format writes to standard output, and no temporary file is left.
TEST(Export, TheExtensionNamesTheFormat)
{
    // Capital and small names are separate files on a case-sensitive file system, so each is
    // written by its own run. substr(2) below relies on the one-letter stem and the dot.
    for (const char *out : {"t.bdf", "t.c", "t.h", "T.BDF", "T.H"}) {
        std::string name = out, ext = name.substr(2);
        // --format is given in small letters, so the extension is lowered for the second run. The
        // cast to unsigned char is what tolower requires, since a negative char other than EOF is
        // undefined for it.
        for (char &c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Both runs take the same FONT, and the array and the include guard are named after FONT
        // and not after OUT. That is why t.c and the piped text can be equal byte for byte.
        Result file = fontx({"export", "tiny.fon", out}), piped = fontx({"export", "--format", ext, "tiny.fon", "-"});
        EXPECT_EQ(file.status, 0) << out << ": " << file.err;
        EXPECT_EQ(piped.status, 0) << out << ": " << piped.err;
        // Without this the comparison below would hold for two empty results.
        EXPECT_FALSE(piped.out.empty());
        EXPECT_EQ(read_file(dir + "/" + out), piped.out) << out;
    }
    EXPECT_EQ(files_starting(".fontx-"), 0) << "no temporary file is left";
}

// A font of no glyph leaves no BDF, nor a temporary file.
TEST(Export, AFontOfNoGlyphWritesNoBdf)
{
    // The refusal comes from the format that .bdf names. The table has the same font with its
    // message; here it is the folder that is looked at, for none.bdf and for temporary files.
    Result r = fontx({"export", "noblocks.fon", "none.bdf"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(exists("none.bdf"));
    EXPECT_EQ(files_starting(".fontx-"), 0) << "no temporary file is left";
}

// The glyphs of a BDF font: each STARTCHAR's ENCODING (and the code after
// -1) and its BITMAP rows, in order; the structure checked on the way.
struct BdfChar {
    std::string name;
    long encoding, code;
    std::string bitmap; // the rows, each with its line feed
};

// The text is read line by line, with one flag for whether the line is a row of a bitmap. The
// space in "CHARS " keeps CHARSET_REGISTRY from being taken for the count, and matching from the
// start of the line keeps CHARSET_ENCODING and FONTX_ENCODING out of the glyphs.
std::vector<BdfChar> bdf_chars(const std::string &bdf)
{
    std::vector<BdfChar> chars;
    std::istringstream in(bdf);
    std::string line;
    // A count of -1 can match no number of glyphs, so a BDF without a CHARS line fails the check
    // at the end.
    long announced = -1;
    bool in_bitmap = false;
    while (std::getline(in, line)) {
        if (line.compare(0, 6, "CHARS ") == 0) {
            announced = std::stol(line.substr(6));
        } else if (line.compare(0, 10, "STARTCHAR ") == 0) {
            chars.push_back({line.substr(10), 0, -1, ""});
        } else if (line.compare(0, 9, "ENCODING ") == 0 && !chars.empty()) {
            std::istringstream words(line.substr(9));
            // In "ENCODING 65" there is one number: the second read finds the stream at its end
            // and leaves code at -1. In "ENCODING -1 65" the second number is the font's own code.
            words >> chars.back().encoding >> chars.back().code;
        } else if (line == "BITMAP") {
            in_bitmap = true;
        } else if (line == "ENDCHAR") {
            // This has to be tested before the in_bitmap branch, or ENDCHAR would be added to the
            // rows, and so would the lines of the next glyph.
            in_bitmap = false;
        } else if (in_bitmap) {
            chars.back().bitmap += line + "\n";
        }
    }
    // The count line must agree with the STARTCHAR lines that were really there. These checks are
    // EXPECT in a function that returns a value, as ASSERT can be used in void functions alone.
    EXPECT_EQ(announced, static_cast<long>(chars.size()));
    // ENDFONT and its line feed are eight characters. The test on the size keeps the subtraction
    // from wrapping round on a shorter text, which is then compared whole and fails.
    EXPECT_EQ(bdf.substr(bdf.size() < 8 ? 0 : bdf.size() - 8), "ENDFONT\n");
    return chars;
}

std::string hex_byte(int b)
{
    // The mask matters where a char is signed: the byte 0xFF arrives as -1 and would print as
    // FFFFFFFF. Two digits and the closing zero fit the buffer.
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", b & 0xFF);
    return buf;
}

// Each glyph stands at its character, its rows as the font has them, the
// padding bits cleared.
TEST(Export, TheBdfHoldsEachGlyphAtItsCharacter)
{
    Result r = fontx({"export", "--format", "bdf", "sjis.fon", "-"});
    // The run must succeed before its output is parsed and indexed; going on would bury the
    // message in r.err under follow-up failures.
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<BdfChar> chars = bdf_chars(r.out);
    // Six glyphs in two blocks: 0x8140 to 0x8142 are U+3000 to U+3002, and 0x829F to 0x82A1 are
    // U+3041 to U+3043. The rows are those of the fixture, with the first row of a glyph before
    // the second.
    const std::vector<std::pair<long, std::string>> sjis = {{0x3000, "01\n80\n"}, {0x3001, "02\n81\n"},
                                                            {0x3002, "03\n82\n"}, {0x3041, "04\n83\n"},
                                                            {0x3042, "05\n84\n"}, {0x3043, "06\n85\n"}};
    ASSERT_EQ(chars.size(), sjis.size());
    for (std::size_t i = 0; i < sjis.size(); i++) {
        EXPECT_EQ(chars[i].encoding, sjis[i].first);
        EXPECT_EQ(chars[i].bitmap, sjis[i].second);
    }

    // A single-byte font keeps its byte codes under an XLFD charset.
    r = fontx({"export", "--format", "bdf", "--encoding", "KOI8-R", "latin.fon", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    chars = bdf_chars(r.out);
    // All 256 codes are there, the control codes included, and in the order of the codes, which
    // the index n below relies on.
    ASSERT_EQ(chars.size(), 256u);
    for (int n = 0; n < 256; n++) {
        // With KOI8-R the ENCODING is the byte and not the Unicode value: 0xF6, which is U+0416,
        // stands at 246. Without --encoding the same font has Unicode values, as
        // ExportBdfSingleByteUnicode shows.
        EXPECT_EQ(chars[n].encoding, n);
        EXPECT_EQ(chars[n].bitmap, hex_byte(n) + "\n" + hex_byte(255 - n) + "\n") << n;
    }

    // 255 x 255 dots: 32 bytes a row, the last dot of the row's last byte
    // a padding bit.
    r = fontx({"export", "--format", "bdf", "huge.fon", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The one glyph is told of twice, for two reasons: the font has a fault that fontx check would
    // name, and the BDF differs from the font because its rows leave those bits out. Neither makes
    // the export fail.
    EXPECT_EQ(r.err, "fontx export: huge.fon: warning: exported as it is, with a fault (see fontx check): 1 glyph "
                     "has padding bits set beyond its 255 dots of width: code 0x8140 (ordinal 0)\n"
                     "fontx export: huge.fon: warning: 1 glyph has padding bits set beyond the width of 255 dots, "
                     "which BDF has no room for: written without them\n");
    chars = bdf_chars(r.out);
    ASSERT_EQ(chars.size(), 1u);
    // 22 is the header of 17, the block count and one block of four bytes. What follows is the
    // glyph, 8160 bytes.
    std::string glyph = read_file(dir + "/huge.fon").substr(22), expected;
    for (int y = 0; y < 255; y++) {
        // 31 full bytes hold 248 dots and the last byte 7 more, so its lowest bit is padding and
        // 0xFE clears it: the D9 that ends row 0 is D8 in the BDF.
        for (int i = 0; i < 32; i++)
            expected += hex_byte(glyph[32 * y + i] & (i == 31 ? 0xFE : 0xFF));
        expected += "\n";
    }
    EXPECT_EQ(chars[0].bitmap, expected);
}

// Every BDF that export writes, of every kind of font, bdftopcf takes
// without a word.
TEST(Export, BdftopcfAcceptsEveryBdf)
{
    // The shell's command -v has status 0 where the tool is found. The test is skipped and not
    // failed elsewhere, as bdftopcf is no part of this program.
    if (std::system("command -v bdftopcf >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "bdftopcf is not installed (Debian: xfonts-utils)";
    // A row is FONT with its options in front. Fonts that export refuses to make BDF of, such as
    // noblocks.fon and width0.fon, have no place here. blank.fon comes with ascent 0 and 4 as the
    // two ends, the whole glyph below or above the baseline.
    const std::vector<std::vector<std::string>> exports = {
        {"tiny.fon"}, {"sjis.fon"}, {"runs.fon"}, {"many.fon"}, {"digits.fon"}, {"full.fon"}, {"blank.fon"},
        {"--ascent", "0", "blank.fon"}, {"--ascent", "4", "blank.fon"}, {"dup.fon"}, {"nochar.fon"},
        {"overlap.fon"}, {"weird.fon"}, {"quote.fon"}, {"huge.fon"}, {"overflow.fon"}, {"short.fon"}, {"pad.fon"},
        {"--encoding", "ISO-8859-1", "pad.fon"}, {"badpad.fon"}, {"latin.fon"}, {"--encoding", "KOI8-R", "latin.fon"},
        {"--encoding", "ISO-8859-5", "latin.fon"}, {"--encoding", "UCS-2BE", "sjis.fon"},
    };
    for (const auto &e : exports) {
        std::vector<std::string> args = {"export"};
        args.insert(args.end(), e.begin(), e.end());
        args.push_back("out.bdf");
        // The font is the last argument but one, before out.bdf. Fonts occur more than once with
        // other options, so the label for failures has those too.
        std::string what = args[args.size() - 2] + (e.size() > 1 ? " " + e[0] + " " + e[1] : "");
        Result r = fontx(args);
        ASSERT_EQ(r.status, 0) << what << ": " << r.err;
        // The same two names serve for each font. Were the last PCF left, its size would pass the
        // check below even if bdftopcf had written nothing.
        unlink((dir + "/out.pcf").c_str());
        Result pcf = run_tool({"bdftopcf", "-o", "out.pcf", "out.bdf"}, "", dir, dir);
        EXPECT_EQ(pcf.status, 0) << what;
        // A warning alone leaves the status at 0, so both streams must be empty too.
        EXPECT_EQ(pcf.err + pcf.out, "") << what;
        EXPECT_GT(read_file(dir + "/out.pcf").size(), 0u) << what;
    }
}

// What export writes, fontx import makes into the font again, byte for
// byte, through BDF and, where bdftopcf is installed, PCF: single-byte
// fonts in three encodings, clean Shift_JIS fonts, a Unicode-coded one.
std::vector<std::vector<std::string>> round_trips()
{
    // The font stands last: round_trip uses it as the key into fixtures(). The fonts listed are
    // without faults, as BDF drops padding bits and has no place for a glyph that is missing, so a
    // faulty font could not come back the same.
    return {{"--encoding", "ISO-8859-1", "latin.fon"}, {"--encoding", "ISO-8859-5", "latin.fon"},
            {"--encoding", "KOI8-R", "latin.fon"},    {"sjis.fon"},
            {"runs.fon"},                             {"tiny.fon"}};
}

// The function returns void because ASSERT leaves the function it stands in. The caller's loop
// goes on after that, so one font that fails does not hide the others.
void round_trip(const std::vector<std::string> &e, bool through_pcf)
{
    std::vector<std::string> args = {"export"};
    args.insert(args.end(), e.begin(), e.end());
    args.push_back("trip.bdf");
    std::string what = e.back() + (e.size() > 1 ? " " + e[0] + " " + e[1] : "");
    ASSERT_EQ(fontx(args).status, 0) << what;
    std::string source = "trip.bdf";
    if (through_pcf) {
        // The PCF is made from the BDF just written, in the test folder, so both paths start from
        // the same export.
        ASSERT_EQ(run_tool({"bdftopcf", "-o", "trip.pcf", "trip.bdf"}, "", dir, dir).status, 0) << what;
        source = "trip.pcf";
    }
    unlink((dir + "/trip.fon").c_str());
    // import gets no option at all, not even where export had --encoding: whatever it needs to
    // know about the name, the code type and the encoding must come out of the file.
    Result r = fontx({"import", source, "trip.fon"});
    EXPECT_EQ(r.status, 0) << what << ": " << r.err;
    // The comparison is with the bytes the fixture was built from. An unknown name would give an
    // empty string from the map and so fail.
    EXPECT_EQ(read_file(dir + "/trip.fon"), fixtures()[e.back()]) << what << " through " << source;
}

TEST(RoundTrip, ImportOfTheBdfGivesTheFontBack)
{
    for (const auto &e : round_trips())
        round_trip(e, false);
}

TEST(RoundTrip, ImportOfThePcfGivesTheFontBack)
{
    if (std::system("command -v bdftopcf >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "bdftopcf is not installed (Debian: xfonts-utils)";
    for (const auto &e : round_trips())
        round_trip(e, true);
}

// The C of fonts of every kind compiles without a warning as C99 and as
// C++17, and a program built with it writes the font's bytes back: the
// .c's arrays linked from another file in either language, the .h's
// included.
TEST(Export, TheCArrayCompilesCleanlyAndHoldsTheFile)
{
    // The second name of a pair is the one export must derive from the file name: other characters
    // than letters and digits become _, and a leading digit gets __ in front, so 8x16.fnt is
    // __8x16_fnt. weird.fon tries the comment with its odd name, badpad.fon a font with faults.
    const std::vector<std::pair<std::string, std::string>> fonts = {{"tiny.fon", "tiny_fon"},
                                                                    {"weird.fon", "weird_fon"},
                                                                    {"8x16.fnt", "__8x16_fnt"},
                                                                    {"latin.fon", "latin_fon"},
                                                                    {"badpad.fon", "badpad_fon"}};
    // -Werror turns a warning into a failed build, and -pedantic holds the output to the standard
    // and not to what gcc lets through.
    const std::vector<std::string> c99 = {"gcc", "-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror"};
    // The files end in .c, and -x c++ states the language whatever the ending. It holds for the
    // files named after it, an object file too, so the programs below are built from sources and
    // not from the .o.
    const std::vector<std::string> cxx17 = {"g++", "-std=c++17", "-Wall", "-Wextra", "-pedantic", "-Werror", "-x",
                                            "c++"};
    // argv is a copy, so the shared list of options does not grow from one call to the next. The
    // compiler runs in the test folder, which the relative names c/... rely on.
    auto run = [](std::vector<std::string> argv, const std::vector<std::string> &more) {
        argv.insert(argv.end(), more.begin(), more.end());
        return run_tool(argv, "", dir, dir);
    };
    for (const auto &f : fonts) {
        // c/ is the folder the environment makes beside the fixtures. The array's name makes the
        // file names, so that the fonts do not overwrite each other's sources.
        const std::string &name = f.second, base = "c/" + name;
        ASSERT_EQ(fontx({"export", f.first, base + ".c"}).status, 0) << f.first;
        ASSERT_EQ(fontx({"export", f.first, base + ".h"}).status, 0) << f.first;
        // The program writes the array with the length that the export gives, so a wrong length
        // shows too. It returns 0 when fwrite took as many bytes as that length.
        const std::string write = "int main(void) { return fwrite(" + name + ", 1, " + name + "_len, stdout) == " +
                                  name + "_len ? 0 : 1; }\n";
        // This source declares the arrays by hand, as the comment in the exported .c tells its
        // reader to. In C++ a const object at file scope is local to its file unless it was
        // declared extern before, so the link succeeds only if the .c has its own extern lines
        // above the definitions.
        ASSERT_TRUE(write_file(dir + "/" + base + "_main.c", "#include <stdio.h>\nextern const unsigned char " + name +
                                                                 "[];\nextern const unsigned int " + name +
                                                                 "_len;\n" + write));
        // The header is found because the source lies in the same folder. Its arrays are static,
        // and the program must use both of them, or the compiler could warn of an unused one.
        ASSERT_TRUE(write_file(dir + "/" + base + "_use.c", "#include <stdio.h>\n#include \"" + name + ".h\"\n" + write));
        const std::string font_bytes = read_file(dir + "/" + f.first);
        for (const auto &compiler : {c99, cxx17}) {
            std::string lang = compiler[0];
            // The .c is first compiled by itself, with no main and no other source, so that a
            // message can come from the exported text alone.
            Result c = run(compiler, {"-c", base + ".c", "-o", base + ".o"});
            EXPECT_EQ(c.status, 0) << f.first << ", " << lang << ": " << c.err;
            EXPECT_EQ(c.err, "") << f.first << ", " << lang;
            // Two programs a compiler: the .c with the source that declares its arrays, and the
            // source that includes the .h. Both go to the same output name.
            for (const std::vector<std::string> &sources : {std::vector<std::string>{base + "_main.c", base + ".c"},
                                                           std::vector<std::string>{base + "_use.c"}}) {
                std::vector<std::string> more = sources;
                more.insert(more.end(), {"-o", base + "_run"});
                Result built = run(compiler, more);
                // ASSERT, as the program of the round before is still there under this name and
                // would be run in its place.
                ASSERT_EQ(built.status, 0) << f.first << ", " << lang << ", " << sources[0] << ": " << built.err;
                EXPECT_EQ(built.err, "") << f.first << ", " << lang << ", " << sources[0];
                Result ran = run_tool({dir + "/" + base + "_run"}, "", dir, dir);
                EXPECT_EQ(ran.status, 0);
                EXPECT_TRUE(ran.out == font_bytes) << f.first << ", " << lang << ", " << sources[0] << ": "
                                                   << hex_difference(font_bytes, ran.out);
            }
        }
    }
}

/* ---- export's maps ---- */

typedef std::vector<std::pair<unsigned long, unsigned>> CharMap; // code point, code

// The code point of the one UTF-8 character s.
unsigned long code_point(const std::string &s)
{
    // The length of s tells how many bits the first byte gives: 7, 5, 4 or 3. あ, E3 81 82, gives
    // 3, then 3 << 6 | 1 = 0xC1, then 0xC1 << 6 | 2 = 0x3042. s must be one valid character;
    // nothing is checked.
    unsigned char c = s[0];
    unsigned long cp = s.size() == 1 ? c : s.size() == 2 ? c & 0x1F : s.size() == 3 ? c & 0x0F : c & 0x07;
    for (std::size_t i = 1; i < s.size(); i++)
        cp = cp << 6 | (s[i] & 0x3F);
    return cp;
}

// The map fontx list gives of a font: each character it lists (those
// with a face), with its lowest code.
CharMap listed_map(const std::vector<std::string> &font)
{
    // The encoding options stand in front of the font and apply to list as they do to export, so
    // both read the codes in the same way.
    std::vector<std::string> args = {"list"};
    args.insert(args.end(), font.begin(), font.end());
    Result r = fontx(args);
    EXPECT_EQ(r.status, 0) << font.back() << ": " << r.err;
    std::map<unsigned long, unsigned> lowest;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string ordinal, code, character;
        // The lines have fields parted by tabs, of which the first three are read: ordinal, code
        // in hexadecimal and the character itself.
        std::getline(fields, ordinal, '\t');
        std::getline(fields, code, '\t');
        std::getline(fields, character, '\t');
        // Lines of codes without a character to show have this field empty. They are passed over
        // here, and the test that compares the maps leaves the same characters out of the other
        // side.
        if (character.empty())
            continue;
        unsigned value = static_cast<unsigned>(std::stoul(code, nullptr, 16));
        // emplace leaves an entry that exists alone and gives its place, so the smaller code then
        // wins in whatever order they come: for ∵, at 0x81E6, 0x879A and 0xFA5B in copies.fon,
        // 0x81E6 stays.
        auto at = lowest.emplace(code_point(character), value).first;
        at->second = std::min(at->second, value);
    }
    // std::map goes by its key, so the result ascends by code point, the order of the binary map
    // it is compared with.
    return CharMap(lowest.begin(), lowest.end());
}

// The records of a binary map, read byte by byte, its header checked.
CharMap read_binary_map(const std::string &b)
{
    // The layout is eight bytes of signature, a count of four bytes, then records of six: four for
    // the code point and two for the code, low byte first in each. They are put together by
    // shifts, so the order of bytes of the machine that runs the test has no part in it.
    CharMap map;
    // The length is given because the signature ends in two zero bytes, at which a plain literal
    // would stop.
    EXPECT_EQ(b.substr(0, 8), std::string("FXMAP1\0\0", 8));
    if (b.size() < 12)
        return map;
    // The inner cast comes first: a byte from 0x80 up in a signed char would otherwise spread its
    // sign over the higher bytes of the value.
    auto byte = [&b](std::size_t at) { return static_cast<unsigned long>(static_cast<unsigned char>(b[at])); };
    unsigned long count = byte(8) | byte(9) << 8 | byte(10) << 16 | byte(11) << 24;
    // copies.fon has 4 records, so 12 + 6 x 4 = 36 bytes. The loop goes by the size and not by the
    // count, so a wrong count is a failed check and no read past the end.
    EXPECT_EQ(b.size(), 12 + 6 * count);
    for (std::size_t at = 12; at + 6 <= b.size(); at += 6)
        map.emplace_back(byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24,
                         static_cast<unsigned>(byte(at + 4) | byte(at + 5) << 8));
    return map;
}

// The fonts of the maps' tests: FONT and its options, and the C name.
struct MapFont {
    // Options first and FONT last, in one list that can be put into an export or a list command as
    // it is.
    std::vector<std::string> font;
    std::string name;
};

std::vector<MapFont> map_fonts()
{
    return {{{"copies.fon"}, "copies_fon"},
            {{"kanji.fon"}, "kanji_fon"},
            {{"runs.fon"}, "runs_fon"},
            {{"latin.fon"}, "latin_fon"},
            {{"--encoding", "ISO-8859-5", "latin.fon"}, "cyrillic"},
            {{SAMPLE_FONT}, "sample"}};
}

// The binary map holds every character fontx list gives the font's codes,
// each with its lowest code; beyond them only characters without a face
// (a single-byte font's control codes).
TEST(ExportMap, TheBinaryMapHoldsTheListedCharacters)
{
    for (const MapFont &m : map_fonts()) {
        std::vector<std::string> args = {"export", "--format", "map-bin"};
        args.insert(args.end(), m.font.begin(), m.font.end());
        args.push_back("map.bin");
        Result r = fontx(args);
        ASSERT_EQ(r.status, 0) << m.name << ": " << r.err;
        // faced starts empty and gets the part of the exported map that list can show.
        CharMap made = read_binary_map(read_file(dir + "/map.bin")), listed = listed_map(m.font), faced;
        // Strictly less, so this covers both the order and that no character is there twice.
        for (std::size_t i = 1; i < made.size(); i++)
            EXPECT_LT(made[i - 1].first, made[i].first) << m.name << ": ascending, each once";
        // Left out are U+0000 to U+001F and U+007F to U+009F, the control characters: latin.fon
        // has codes for them, which the map holds and list shows without a face. What is left must
        // equal the list, codes included.
        for (const auto &e : made)
            if (e.first >= 0x20 && !(e.first >= 0x7F && e.first <= 0x9F))
                faced.push_back(e);
        EXPECT_EQ(faced, listed) << m.name;
    }
}

// The compilers, C and C++, that the maps' tests build with: none where
// neither is installed.
std::vector<std::vector<std::string>> compilers()
{
    // cc and c++ are the system's own names for its compilers, whichever they are. -x is needed
    // for c++ since the sources that build_each writes end in .c.
    std::vector<std::vector<std::string>> found;
    if (std::system("command -v cc >/dev/null 2>&1") == 0)
        found.push_back({"cc", "-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror", "-x", "c"});
    if (std::system("command -v c++ >/dev/null 2>&1") == 0)
        found.push_back({"c++", "-std=c++17", "-Wall", "-Wextra", "-pedantic", "-Werror", "-x", "c++"});
    return found;
}

// Builds source (with ID as name) by each compiler into c/run_N, no
// word on standard error; the programs built.
std::vector<std::string> build_each(const std::string &source, const std::string &name, const std::string &what)
{
    std::string text = source;
    // The search begins at the start after each replacement, so the loop ends only if name + "_"
    // does not itself contain ID_. The names in use are in small letters. The include line is
    // changed as well: ID_map.h becomes, say, copies_fon_map.h.
    for (std::size_t at; (at = text.find("ID_")) != std::string::npos;)
        text.replace(at, 3, name + "_");
    // The source goes into c/, where the tests export the headers, so that its #include with
    // quotes finds them.
    EXPECT_TRUE(write_file(dir + "/c/" + name + "_prog.c", text));
    std::vector<std::string> programs;
    int n = 0;
    for (std::vector<std::string> argv : compilers()) {
        // The number sets the compilers' programs apart. Both must stay, as the caller runs them
        // after the last one is built.
        std::string program = "c/" + name + "_run" + std::to_string(n++);
        argv.insert(argv.end(), {"c/" + name + "_prog.c", "-o", program});
        Result built = run_tool(argv, "", dir, dir);
        EXPECT_EQ(built.status, 0) << what << ", " << argv[0] << ": " << built.err;
        EXPECT_EQ(built.err, "") << what << ", " << argv[0];
        // A failed build is reported above and left out here, so the caller does not try to run a
        // program that is not there.
        if (built.status == 0)
            programs.push_back(dir + "/" + program);
    }
    return programs;
}

// A program built with a font's map header looks up each code point it
// reads: every character of the binary map, characters the font lacks,
// and the copies of CP932, a single-byte font's half-width kana and a
// Unicode-coded font's codes as each test names them.
TEST(ExportMap, TheHeaderCompilesCleanlyAndLooksUpEachCharacter)
{
    if (compilers().empty())
        GTEST_SKIP() << "no C or C++ compiler (cc, c++) is installed";
    // The program prints the number of entries, then for each hexadecimal number it reads that
    // number and the code found, in decimal. It uses the names that the header makes from ID: the
    // count and the lookup function.
    const std::string program = "#include <stdio.h>\n#include \"ID_map.h\"\n"
                                "int main(void)\n{\n    unsigned long cp;\n"
                                "    printf(\"%lu\\n\", (unsigned long)ID_map_count);\n"
                                "    while (scanf(\"%lx\", &cp) == 1)\n"
                                "        printf(\"%lx %d\\n\", cp, ID_code_of((uint32_t)cp));\n"
                                "    return 0;\n}\n";
    // What each font must give, whatever the maps say.
    const std::map<std::string, CharMap> named = {
        {"copies_fon", {{0x2235, 0x81E6}, {0x2160, 0x8754}, {0x3042, 0x82A0}, {0x3044, -1u}}},
        {"latin_fon", {{0xFF71, 0xB1}, {0x41, 0x41}, {0xFF9F, 0xDF}, {0x3042, -1u}}},
        {"kanji_fon", {{0x8A66, 0x8A66}, {0x9A13, 0x9A13}, {0x20, 0x20}, {0x41, -1u}}},
        {"cyrillic", {{0x416, 0xB6}, {0x436, 0xD6}, {0xFF71, -1u}}},
    };
    for (const MapFont &m : map_fonts()) {
        std::vector<std::string> args = {"export", "--format", "map", "--name", m.name};
        args.insert(args.end(), m.font.begin(), m.font.end());
        args.push_back("c/" + m.name + "_map.h");
        ASSERT_EQ(fontx(args).status, 0) << m.name;
        // The second export wants the same font and options with another format. Items 3 and 4 are
        // --name and its value, which map-bin refuses, as ExportMapBinName shows, so they are
        // taken out and the font's own options move up.
        args[2] = "map-bin";
        args.erase(args.begin() + 3, args.begin() + 5);
        args.back() = "map.bin";
        ASSERT_EQ(fontx(args).status, 0) << m.name;
        // The binary map serves as the list of questions, so the header and the binary file must
        // agree on each character.
        CharMap asked = read_binary_map(read_file(dir + "/map.bin"));
        // The count is taken here, before the questions below are added to the list: it is what
        // the header's own count must be.
        std::string input, expected = std::to_string(asked.size()) + "\n";
        // The map ascends, so U+0000 can only be its first entry. latin.fon has it, as its code
        // 0x00 is a character.
        bool has_nul = !asked.empty() && asked[0].first == 0;
        auto it = named.find(m.name);
        // These answers are fixed in this test, so an error that the header and the binary map had
        // in common would still show. For ∵ the answer is 0x81E6, the lowest of its three codes.
        for (const auto &e : it == named.end() ? CharMap() : it->second)
            asked.push_back(e);
        // None of these may be found: U+FFFD stands for malformed text, 0x10FFFF is the last code
        // point, 0x110000 the first number beyond, and 0xFFFFFFFF the largest a uint32_t can hold.
        // 0 is asked here only where the font lacks it, or two lines would expect different
        // answers.
        for (unsigned long lacking : {0x0UL, 0xFFFDUL, 0x10FFFFUL, 0x110000UL, 0xFFFFFFFFUL})
            if (lacking != 0 || !has_nul)
                asked.emplace_back(lacking, -1u);
        char line[64];
        for (const auto &e : asked) {
            std::snprintf(line, sizeof line, "%lx\n", e.first);
            input += line;
            // A character that is lacking is held as -1u and becomes -1 through the cast, which is
            // what the lookup must return for it.
            std::snprintf(line, sizeof line, "%lx %d\n", e.first, static_cast<int>(e.second));
            expected += line;
        }
        // The programs of both compilers get the same questions and must print the same text. The
        // list is empty if no build succeeded, which build_each has reported by then.
        for (const std::string &run : build_each(program, m.name, m.name)) {
            Result r = run_tool({run}, input, dir, dir);
            EXPECT_EQ(r.status, 0) << m.name;
            EXPECT_EQ(r.out, expected) << m.name << ", " << run;
        }
    }
}

// ID_next_char decodes UTF-8 a character at a time, and each malformed
// sequence (a stray continuation, an overlong form, a surrogate, beyond
// U+10FFFF, cut short, a byte no UTF-8 has) as U+FFFD of one byte; at the
// string's end it gives 0 and stays there.
TEST(ExportMap, TheHeaderDecodesUtf8)
{
    if (compilers().empty())
        GTEST_SKIP() << "no C or C++ compiler (cc, c++) is installed";
    // The walk over a text does not depend on what the font holds, so the smallest font will do:
    // none of the characters below but A and B is in tiny.fon.
    ASSERT_EQ(fontx({"export", "--format", "map", "--name", "walk", "tiny.fon", "c/walk_map.h"}).status, 0);
    // The input is read as bytes and closed with a zero, which the decoder needs to find the end;
    // sizeof text - 1 leaves room for it. Each line has the code point and the offset after it, so
    // a wrong step shows as well as a wrong value. The last line calls once more at the end.
    const std::string program = "#include <stdio.h>\n#include \"ID_map.h\"\n"
                                "int main(void)\n{\n    static char text[4096];\n    const char *s = text;\n"
                                "    uint32_t c;\n"
                                "    text[fread(text, 1, sizeof text - 1, stdin)] = 0;\n"
                                "    while ((c = ID_next_char(&s)) != 0)\n"
                                "        printf(\"%lx %d\\n\", (unsigned long)c, (int)(s - text));\n"
                                "    printf(\"%lx %d\\n\", (unsigned long)ID_next_char(&s), (int)(s - text));\n"
                                "    return 0;\n}\n";
    // The number beside each piece is the offset after it. The pieces are separate literals for a
    // reason: a hexadecimal escape takes in as many digits as follow, so B right behind \x81 in
    // one literal would become part of the escape.
    const std::string text = "A"                // 1
                             "\xC3\xA9"         // é, 3
                             "\xE3\x81\x82"     // あ, 6
                             "\xF0\x9F\x98\x80" // U+1F600, 10
                             "\x80"             // a stray continuation, 11
                             "\xC0\xAF"         // an overlong /: C0, then AF alone, 13
                             "\xE0\x80\xAF"     // an overlong / of three bytes, 16
                             "\xED\xA0\x80"     // a surrogate, 19
                             "\xF4\x90\x80\x80" // U+110000, 23
                             "\xE3\x81"         // cut short by the B, 25
                             "B"                // 26
                             "\xFF"             // 27
                             "\xF0\x9F\x98";    // cut short by the end, 30
    // A malformed sequence gives one U+FFFD for each of its bytes and not one for the whole: the
    // 15 bytes from offset 10 to 24 give the 15 lines fffd 11 to fffd 25. After the sequence cut
    // short, the B must come out as itself.
    const std::string expected = "41 1\ne9 3\n3042 6\n1f600 10\nfffd 11\nfffd 12\nfffd 13\nfffd 14\nfffd 15\n"
                                 "fffd 16\nfffd 17\nfffd 18\nfffd 19\nfffd 20\nfffd 21\nfffd 22\nfffd 23\n"
                                 "fffd 24\nfffd 25\n42 26\nfffd 27\nfffd 28\nfffd 29\nfffd 30\n0 30\n";
    for (const std::string &run : build_each(program, "walk", "walk")) {
        Result r = run_tool({run}, text, dir, dir);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, expected) << run;
    }
}

/* ---- the README ---- */

// The README's firmware example, on the sample font: its byte counts, the
// head of its header, its message and the sample's baseline are real.
TEST(Readme, TheFirmwareExampleIsAsShown)
{
    // The three lines use 11 different characters: １ ２ Ａ Ｄ Ｅ Ｍ Ｏ Ｐ Ｒ Ｔ Ｙ. Their codes make 8 runs,
    // as １２, ＤＥ and ＯＰ are neighbours. With 32 bytes a glyph that gives 18 + 8 x 4 + 11 x 32 = 402
    // bytes, the size expected below.
    ASSERT_TRUE(write_file(dir + "/strings.txt", "ＲＥＡＤＹ\nＥＲＲＯＲ\nＴＥＭＰ１２\n"));
    Result r = fontx({"subset", "--chars-from", "strings.txt", SAMPLE_FONT, "app.fon"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(SAMPLE_FONT).size(), 1178u);
    EXPECT_EQ(read_file(dir + "/app.fon").size(), 402u);
    r = fontx({"export", "app.fon", "app_font.h"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string h = read_file(dir + "/app_font.h");
    // The size takes in the whole header, so a change in the wording of its comment or in its
    // layout shows here. The number is shown in the README too and would have to change with it.
    EXPECT_EQ(h.size(), 2799u);
    // The part compared runs to the end of the first row of bytes, which ends in 0x36, the 6 of
    // DEMO16. The + 6 takes in the six characters searched for, the line feed among them.
    EXPECT_EQ(h.substr(0, h.find("0x36,\n") + 6),
              "/* A FONTX font, made by fontx export, for drivers that read FONTX from memory:\n"
              " * 402 bytes, name \"DEMO16\", 16 x 16 dots, double-byte (code type 1), 8 blocks, 11 glyphs\n"
              " */\n#ifndef FONTX_APP_FON_H\n#define FONTX_APP_FON_H\n\nstatic const unsigned char app_fon[] = {\n"
              "  0x46, 0x4f, 0x4e, 0x54, 0x58, 0x32, 0x44, 0x45, 0x4d, 0x4f, 0x31, 0x36,\n");
    // ＯＫ is kept and ｘ is not in the font, so the status is 1 and one line names the character
    // that is lacking.
    r = fontx({"subset", "--chars", "ＯＫｘ", SAMPLE_FONT, "ok.fon"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "fontx subset: " + std::string(SAMPLE_FONT) + ": ｘ (U+FF58), code 0x8298, is not in the font\n");
    // 15 rows above and 1 below the baseline make up the height of 16.
    r = fontx({"export", "--format", "bdf", SAMPLE_FONT, "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nFONT_ASCENT 15\nFONT_DESCENT 1\n"), std::string::npos);
}

// The README's pair: the sample fonts under build/, as the README names
// them, subset by the command it shows, with the messages it shows; the
// subsets draw the strings as the whole fonts do, and a character in
// neither is said as it says.
TEST(Readme, ThePairExampleIsAsShown)
{
    // The command in the README names its fonts under build/, so the test folder gets a build/ of
    // its own with copies of the samples, and the command can run as it is written. The result is
    // ignored because the folder may be there from an earlier round.
    mkdir((dir + "/build").c_str(), 0755);
    ASSERT_TRUE(write_file(dir + "/build/demo16.fon", read_file(SAMPLE_FONT)));
    ASSERT_TRUE(write_file(dir + "/build/half16.fon", read_file(HALF_FONT)));
    const std::string strings = "ＳＴＡＴＵＳ OK\nＴＥＭＰ 23.5C\n";
    ASSERT_TRUE(write_file(dir + "/status.txt", strings));
    const std::string command =
        "build/fontx subset --chars-from status.txt build/half16.fon app_han.fon build/demo16.fon app_zen.fon";
    // The command is split from the very string that is looked for in the README, so what is run
    // and what is shown cannot drift apart. The first word goes, since fontx() puts the program in
    // front itself.
    std::vector<std::string> args = split_words(command);
    args.erase(args.begin());
    Result r = fontx(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // The block is put together as the README must have it: the text file, the command, and then
    // what this run really printed, each line indented by four spaces.
    std::string shown = "    $ cat status.txt\n    ＳＴＡＴＵＳ OK\n    ＴＥＭＰ 23.5C\n    $ " + command + "\n";
    // Each turn takes one line with its line feed, so the messages must end in one.
    for (std::size_t at = 0; at < r.err.size();) {
        std::size_t end = r.err.find('\n', at) + 1;
        shown += "    " + r.err.substr(at, end - at);
        at = end;
    }
    // The added line feed asks for an empty line after the block: the README may not show more
    // messages than the run gave.
    EXPECT_NE(read_file(README_MD).find(shown + "\n"), std::string::npos) << "the README's pair, as it is:\n" << shown;

    // The same text is drawn from the whole fonts and from their subsets, given in the same order,
    // as the first font that has a character is the one it is taken from.
    Result whole = fontx({"render", "--text", strings, "build/half16.fon", "build/demo16.fon"});
    Result subsets = fontx({"render", "--text", strings, "app_han.fon", "app_zen.fon"});
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(subsets.status, 0) << subsets.err;
    // Two empty outputs would be equal, so the whole fonts' drawing must not be empty.
    EXPECT_TRUE(subsets.out == whole.out && !whole.out.empty()) << hex_difference(whole.out, subsets.out);

    // This writes the two subsets again with other characters, so it has to come after the render
    // that uses them.
    r = fontx({"subset", "--chars", "ＯＫｘ", "build/half16.fon", "app_han.fon", "build/demo16.fon", "app_zen.fon"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "fontx subset: ｘ (U+FF58) is in none of the fonts\n");
    // The sentence in the README may be broken over two lines anywhere, so line feeds are turned
    // into spaces before the search.
    std::string prose = read_file(README_MD);
    for (char &c : prose)
        c = c == '\n' ? ' ' : c;
    EXPECT_NE(prose.find("`fontx subset: ｘ (U+FF58) is in none of the fonts`"), std::string::npos);
}

// The README's map of the same subset: the lines it shows of the header,
// and its loop over a text, compiled as it stands there with a driver
// that prints each code it is given, drawing the codes of the characters
// the font has and leaving out the others.
TEST(Readme, TheMapExampleIsAsShown)
{
    // The subset is made again here, so this test can run alone or before the one that makes the
    // same app.fon.
    ASSERT_TRUE(write_file(dir + "/strings.txt", "ＲＥＡＤＹ\nＥＲＲＯＲ\nＴＥＭＰ１２\n"));
    ASSERT_EQ(fontx({"subset", "--chars-from", "strings.txt", SAMPLE_FONT, "app.fon"}).status, 0);
    // The README's code includes app_font.h and app_map.h by name. Both go into c/, where
    // build_each puts the program. The array is named after app.fon, so it is app_fon in either.
    ASSERT_EQ(fontx({"export", "app.fon", "c/app_font.h"}).status, 0);
    Result r = fontx({"export", "--format", "map", "app.fon", "c/app_map.h"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string readme = read_file(README_MD), h = read_file(dir + "/c/app_map.h");
    // The lines as the README has them, indented by four more spaces than in the header. The 11
    // characters of strings.txt ascend by code point, from １ to Ｙ.
    std::string shown = "    static const uint32_t app_fon_map_chars[11] = {\n"
                        "      0xff11, 0xff12, 0xff21, 0xff24, 0xff25, 0xff2d, 0xff2f, 0xff30,\n"
                        "      0xff32, 0xff34, 0xff39\n";
    EXPECT_NE(readme.find(shown), std::string::npos) << "the README's lines of the header";
    std::string unindented;
    // The indentation of the README is taken off line by line, and the same text is then looked
    // for in the header just made. So the README is checked against real output and not against
    // this test alone.
    for (std::size_t at = 0; at < shown.size();) {
        std::size_t end = shown.find('\n', at) + 1;
        unindented += shown.substr(at + 4, end - at - 4);
        at = end;
    }
    EXPECT_NE(h.find(unindented), std::string::npos) << h.substr(0, 2048);

    // The loop: the indented block from its first #include to the } that
    // ends the function.
    std::size_t from = readme.find("    #include \"app_font.h\""), to = readme.find("\n    }\n", from);
    // The positions must be valid before substr uses them: with no start or end found, the README
    // has changed its example and there is nothing to compile.
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // The end marker, a line feed, four spaces, a brace and a line feed, is 7 characters long, and
    // all of it belongs to the block, so that the function's closing brace is in.
    std::string block = readme.substr(from, to + 7 - from), code;
    for (std::size_t at = 0; at < block.size();) {
        std::size_t end = block.find('\n', at) + 1;
        // Four spaces are taken off where a line has them. Empty lines inside the block have none
        // and are kept as they are.
        code += block.compare(at, 4, "    ") == 0 ? block.substr(at + 4, end - at - 4) : block.substr(at, end - at);
        at = end;
    }
    // The skip stands after the checks of the README's text, so those are made even without a
    // compiler.
    if (compilers().empty())
        GTEST_SKIP() << "no C or C++ compiler (cc, c++) is installed";
    // draw_glyph is declared ahead of the README's code, which calls it, and defined after it, as
    // its body needs app_fon from the header that the code includes. It returns 16 as the width
    // drawn. The text is Ｒ, Ｅ, an x that the font lacks, the malformed byte FF, and １.
    std::string program = "#include <stdint.h>\n#include <stdio.h>\n"
                          "static int draw_glyph(const unsigned char *font, uint16_t code, int x, int y);\n" +
                          code +
                          "static int draw_glyph(const unsigned char *font, uint16_t code, int x, int y)\n{\n"
                          "    printf(\"%x at %d %d, font %d bytes\\n\", (unsigned)code, x, y, (int)sizeof app_fon);\n"
                          "    return font == app_fon ? 16 : 0;\n}\n"
                          "int main(void)\n{\n    draw_text(0, 8, \"\\xEF\\xBC\\xB2\\xEF\\xBC\\xA5x\\xFF\\xEF\\xBC\\x91\");\n"
                          "    return 0;\n}\n";
    for (const std::string &run : build_each(program, "readme", "the README's loop")) {
        Result ran = run_tool({run}, "", dir, dir);
        EXPECT_EQ(ran.status, 0);
        // Three glyphs at x 0, 16 and 32: the x and the bad byte are neither drawn nor given room,
        // so １ follows Ｅ at once. 402 bytes is the size of app.fon, read off the array itself.
        EXPECT_EQ(ran.out, "8271 at 0 8, font 402 bytes\n8264 at 16 8, font 402 bytes\n"
                           "8250 at 32 8, font 402 bytes\n");
    }
}

} // namespace
