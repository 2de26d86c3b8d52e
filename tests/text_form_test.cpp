// The text form: sources built into file bytes, written back from them, and
// every error a source can hold named with its line.
#include "codes.h"
#include "font_builder.h"
#include "fontx_file.h"
#include "text_reader.h"
#include "text_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds a source into the bytes of its file, as fontx make writes them.
bool font_from_text(const std::string &source, std::string *file, long long *line, std::string *error)
{
    // This overload, told from the reader's by its second argument, joins reading and file making.
    // The && stops at a source that fails to read, so font_file does not run on a half-read font
    // and the reader's line and error stand.
    S_FONT_BUILDER font;
    S_BLOCK_PLAN plan;
    return font_from_text(source, &font, line, error) && font_file(font, file, &plan, error);
}

// For sources that must build. The check is an EXPECT because gtest's ASSERT macros return without
// a value and cannot stand in a function that returns a string; after a failure the caller still
// goes on with whatever file holds.
std::string built(const std::string &source)
{
    std::string file, error;
    long long line = 0;
    EXPECT_TRUE(font_from_text(source, &file, &line, &error)) << line << ": " << error;
    return file;
}

/* ---- reading ---- */

TEST(FontFromText, BuildsHeaderBlocksAndGlyphs)
{
    std::string source = "; two glyphs of 8 x 2\n"
                         "name TWO\n"
                         "size 8 2\n"
                         "block 8140 8141 ; two codes\n"
                         "\n"
                         "glyph 8140 ; a comment\n"
                         "#......#\n"
                         "########\n"
                         "glyph 8141\n"
                         ".#.#.#.#\n"
                         "........\n";
    // Block codes are stored low byte first, so 8140 is 40 81. The glyphs start at 22: 6 bytes of
    // signature, 8 of name, 4 of size, code type and block count, then 4 for the one block. A
    // row's leftmost dot is the high bit: .#.#.#.# is 55.
    EXPECT_EQ(built(source), std::string("FONTX2") + "TWO" + std::string(5, '\0') + // signature, name
                                 bytes({8, 2, 1, 1,                                  // size, code type, Tnum
                                        0x40, 0x81, 0x41, 0x81,                      // 8140-8141
                                        0x81, 0xFF, 0x55, 0x00}));                   // the glyphs
}

// Glyphs are stored in the order of the blocks, not of the source: 20, 21 and 22 take ordinals 0
// to 2 and 8140 takes ordinal 3, though the source gives 8140 first.
TEST(FontFromText, GlyphsInAnyOrderAndTheOnesNotGivenBlank)
{
    std::string source = "size 8 1\nblock 20 22\nblock 8140 8140\n"
                         "glyph 8140\n#.......\nglyph 20\n.......#\n";
    std::string file = built(source);
    // 18 bytes of header, two blocks of 4 and four glyphs of one byte. An ASSERT, since substr
    // throws when its start lies beyond the end of the string.
    ASSERT_EQ(file.size(), 18u + 8 + 4);
    EXPECT_EQ(file.substr(26), bytes({0x01, 0x00, 0x00, 0x80}));
}

// Without blocks the header ends at the code type, 6 + 8 + 3 = 17 bytes, with no block count after
// it. The code itself is then the glyph's index: 41 at 2 bytes a glyph starts at 17 + 130 = 147.
TEST(FontFromText, SingleByteFontHas256GlyphsFromOffset17)
{
    std::string file = built("name S\nsize 8 2\ncodetype 0\nglyph 41\n#.......\n.......#\nglyph ff\n########\n########\n");
    ASSERT_EQ(file.size(), 17u + 256 * 2);
    EXPECT_EQ(file.substr(14, 3), bytes({8, 2, 0}));
    EXPECT_EQ(file.substr(17 + 0x41 * 2, 2), bytes({0x80, 0x01}));
    EXPECT_EQ(file.substr(17 + 0xFF * 2, 2), bytes({0xFF, 0xFF}));
    // The glyphs of codes 00 to 40 were not given, yet they take their place as zeros; leaving
    // them out would move the later ones.
    EXPECT_EQ(file.substr(17, 0x41 * 2), std::string(0x41 * 2, '\0'));
}

TEST(FontFromText, PaddingBitsAfterABar)
{
    // 12 dots: 4 padding bits a row, given on the first row, left out on the second.
    std::string file = built("size 12 2\nblock 0 0\nglyph 0\n#..........#|#..#\n############\n");
    // The first row is 1000 0000 0001 and the padding 1001, so 80 19. The second row has no bar,
    // so its four padding bits are 0: FF F0. With a single block the glyphs start at 18 + 4 = 22.
    EXPECT_EQ(file.substr(22), bytes({0x80, 0x19, 0xFF, 0xF0}));
    // 255 dots: 31 whole bytes and 7 dots, one padding bit.
    std::string row(255, '.');
    row[0] = row[254] = '#';
    file = built("size 255 1\nblock 0 0\nglyph 0\n" + row + "|#\n");
    // The last byte holds dots 248 to 254 and the padding bit: dot 254 inked gives 02, the padding
    // after the bar 01, together 03.
    EXPECT_EQ(file.substr(22), bytes({0x80}) + std::string(30, '\0') + bytes({0x03}));
}

TEST(FontFromText, NameEscapesAndPadding)
{
    // Fields with a zero byte are given with their length, as a string made from a bare literal
    // would end at the first zero. Short names are filled up with zeros, while spaces inside
    // quotes are kept as they are, and a ; inside quotes starts no comment.
    struct {
        std::string line;
        std::string field; // the 8 bytes at offset 6
    } cases[] = {
        {"name DEMO16", std::string("DEMO16\0\0", 8)},
        {"name \"AB      \"", "AB      "},
        {"name \"\\x83t\\x83H\\x83\\x93\\x83g\" ; フォント", "\x83t\x83H\x83\x93\x83g"},
        {"name \"AB\\x00DEFGH\"", std::string("AB\0DEFGH", 8)},
        {"name \"a\\\"b\\\\;c\"", std::string("a\"b\\;c\0\0", 8)},
        {"name \"\"", std::string(8, '\0')},
        {"", std::string(8, '\0')},
    };
    // The size line follows because a source without one does not build. The empty line of the
    // last case stands for a source with no name at all, which gives the same eight zeros as name
    // "".
    for (const auto &c : cases)
        EXPECT_EQ(built(c.line + "\nsize 8 1\n").substr(6, 8), c.field) << c.line;
}

// The blocks hold 20, 21 and again 21, so there are three glyphs. The first glyph 21 goes to
// ordinal 1 and the second to ordinal 2, the other block's; 20 stays blank. A code given more
// often than blocks hold it is an error, as the table of errors below shows.
TEST(FontFromText, OverlappingBlocksTakeACodeOncePerBlock)
{
    std::string file = built("size 8 1\nblock 20 21\nblock 21 21\nglyph 21\n#.......\nglyph 21\n.#......\n");
    EXPECT_EQ(file.substr(26), bytes({0x00, 0x80, 0x40}));
}

TEST(FontFromText, LineEndsIndentsAndByteOrderMark)
{
    // The two sources must give the same bytes: the second is the plain form, with no line end
    // after its last row. Should neither build, the two empty results would be equal, but built
    // reports the failure itself.
    EXPECT_EQ(built("\xEF\xBB\xBFsize 8 1\r\n\tblock 0x20 0X20\r\n  glyph 20  \r\n  ########  ; row\r\n"),
              built("size 8 1\nblock 20 20\nglyph 20\n########"));
}

TEST(FontFromText, ErrorsNameTheLine)
{
    const std::string head = "size 8 2\nblock 20 21\n"; // lines 1-2
    // Most messages come from one faulty line; the size limit counts the whole file. For block 0
    // to ffff at 255 x 255 that is 65536 glyphs of 255 rows of 32 bytes, 534773760, plus 18 of
    // header and 4 of block: 534773782.
    struct {
        std::string source;
        long long line;
        std::string message;
    } cases[] = {
        {"size 8 2\nfoo 1\n", 2, "unknown directive 'foo'"},
        {"size 8 2\nSize 8 2\n", 2, "unknown directive 'Size'"},
        {"size 8 2\n\x1b[2J\xE3\x81\x82\n", 2, "unknown directive '\\x1B[2J\\xE3\\x81\\x82'"},
        {std::string(50, 'x'), 1, "unknown directive '" + std::string(40, 'x') + "...'"},
        {std::string("FONTX2DEMO16\0\0\x10\x10\x01", 17), 1, "a FONTX file, not the text of one (fontx text writes that)"},
        // Rows.
        {head + "glyph 20\n#......\n", 4, "a row of 7 dots, not 8"},
        {head + "glyph 20\n#.......#\n", 4, "a row of 9 dots, not 8"},
        {head + "glyph 20\n#..x....\n", 4, "row: column 4 is not # or ."},
        {head + "glyph 20\n#.......  x\n", 4, "row: column 11 is not # or ."},
        {head + "glyph 20\n#.......|#\n", 4, "row: a width of 8 has no padding bits"},
        {"size 6 1\nblock 0 0\nglyph 0\n......|#\n", 4, "row: 1 padding dot, not 2"},
        {"size 6 1\nblock 0 0\nglyph 0\n......|#x\n", 4, "row: column 9 is not # or ."},
        {head + "glyph 20\n#\n", 4, "a row of 1 dot, not 8"},
        {head + "........\n", 3, "a row before the first glyph"},
        {head + "glyph 20\n........\n........\n........\n", 6, "glyph 0020 has more than 2 rows"},
        {head + "glyph 20\n........\nglyph 21\n", 3, "glyph 0020 has 1 row, not 2"},
        {head + "glyph 20\n", 3, "glyph 0020 has 0 rows, not 2"},
        // Glyphs.
        {head + "glyph 22\n", 3, "glyph 0022: the code is in no block"},
        {head + "glyph 20\n........\n........\nglyph 20\n", 6, "glyph 0020 given twice (first at line 3)"},
        {head + "glyph 10000\n", 3, "code 10000 is beyond 16 bits"},
        {head + "glyph 8g\n", 3, "glyph wants its code in hexadecimal"},
        {head + "glyph\n", 3, "glyph wants its code in hexadecimal"},
        {"size 8 1\ncodetype 0\nglyph 100\n", 3, "glyph 100: a single-byte font has codes 00 to ff"},
        {"block 20 20\nglyph 20\n", 2, "missing size: the size line comes before the first glyph"},
        {"name A\nblock 20 20\n", 2, "missing size"},
        {"", 1, "missing size"},
        // Blocks.
        {"block 20 10000\n", 1, "code 10000 is beyond 16 bits"},
        {"block 20\n", 1, "block wants its first and last code in hexadecimal"},
        {"block 20 21 22\n", 1, "block wants its first and last code in hexadecimal"},
        {std::string("size 8 1\n") + [] {
             std::string b;
             for (int i = 0; i < 256; i++)
                 b += "block " + std::to_string(i) + " " + std::to_string(i) + "\n";
             return b;
         }(),
         257, "more than 255 blocks: leave the block lines out, and the blocks are made from the glyphs' codes"},
        {"codetype 0\nblock 20 20\n", 2, "block in a single-byte font (codetype 0 has no blocks)"},
        {"block 20 20\ncodetype 0\n", 2, "codetype 0 after a block: a single-byte font has no blocks"},
        {"block 0 ffff\nsize 255 255\n", 2,
         "the font would be 534773782 bytes, more than the 64 MiB that fontx reads"},
        // Size, code type, name.
        {"size 256 8\n", 1, "size: width and height must be 1 to 255"},
        {"size 8 99999999999999999999\n", 1, "size: width and height must be 1 to 255"},
        {"size 0 8\n", 1, "size: width and height must be 1 to 255"},
        {"size 8\n", 1, "size wants a width and a height in dots"},
        {"size 8 x\n", 1, "size wants a width and a height in dots"},
        {"size 8 8\nsize 8 8\n", 2, "size given twice"},
        {"codetype 2\n", 1, "codetype wants 0 (single-byte) or 1 (double-byte)"},
        {"codetype 1\ncodetype 1\n", 2, "codetype given twice"},
        {"name ABCDEFGHI\n", 1, "name longer than 8 bytes"},
        {"name \"\\x83t\\x83H\\x83\\x93\\x83g\\x00\"\n", 1, "name longer than 8 bytes"},
        {"name A\nname B\n", 2, "name given twice"},
        {"name\n", 1, "name wants the font's name, quoted or as one word"},
        {"name \"AB\n", 1, "name: no closing \""},
        {"name \"A\" B\n", 1, "name: text after the name"},
        {"name \"A\\q\"\n", 1, "name: unknown escape: write \\xHH, \\\\ or \\\""},
        {"name \"A\\x8\"\n", 1, "name: \\x wants two hexadecimal digits"},
        {"name \"フォント\"\n", 1, "name: write a byte that is not printable ASCII as \\xHH"},
        {"name \"A\tB\"\n", 1, "name: write a byte that is not printable ASCII as \\xHH"},
        // Header lines after the glyphs begin.
        {head + "glyph 20\n........\n........\nblock 30 30\n", 6,
         "block after the first glyph: header lines come before the glyphs"},
        {head + "glyph 20\n........\n........\nsize 8 2\n", 6,
         "size after the first glyph: header lines come before the glyphs"},
    };
    for (const auto &c : cases) {
        // Filled beforehand, so that the last check can tell a file left alone from one that was
        // emptied or partly written.
        std::string file = "untouched", error;
        long long line = 0;
        EXPECT_FALSE(font_from_text(c.source, &file, &line, &error)) << c.source;
        EXPECT_EQ(line, c.line) << c.source;
        EXPECT_EQ(error, c.message) << c.source;
        EXPECT_EQ(file, "untouched") << "no bytes for a source with an error";
    }
}

/* ---- writing ---- */

// The text of a file, read by its code type.
std::string text_of(const std::string &file, S_CODEC *codec, S_TEXT_LOSSES *losses)
{
    S_FONT_VIEW view;
    view_of_bytes(file, READ_BY_CODE_TYPE, &view);
    // An empty refusal means that the font can be written as text. The check comes before
    // font_to_text, so that a font unfit for the text form is reported with its reason.
    EXPECT_EQ(text_form_refusal(view), "");
    std::string text;
    font_to_text(view, codec, &text, losses);
    return text;
}

// The text is compared whole, then built again to the same bytes. The blocks keep the file's
// order, 8140 before 20, and the glyph not given is written out as blank rows. Padding appears
// after a bar just on the row where a padding bit is set. With no codec, the glyph lines carry no
// character comments.
TEST(FontToText, WritesWhatTheReaderBuildsBack)
{
    std::string file = built("name \"A \\\"\\x01\"\nsize 12 2\nblock 8140 8141\nblock 20 20\n"
                             "glyph 8141\n#..........#|#..#\n.##.........\nglyph 20\n############\n#...........\n");
    S_TEXT_LOSSES losses;
    std::string text = text_of(file, nullptr, &losses);
    EXPECT_EQ(text, "; A FONTX font as text: fontx make builds it back.\n"
                    "name \"A \\\"\\x01\"\nsize 12 2\ncodetype 1\nblock 8140 8141\nblock 0020 0020\n"
                    "\nglyph 8140\n............\n............\n"
                    "\nglyph 8141\n#..........#|#..#\n.##.........\n"
                    "\nglyph 0020\n############\n#...........\n");
    EXPECT_EQ(built(text), file);
    EXPECT_EQ(losses.bytes_beyond + losses.glyphs_missing, 0u);
}

TEST(FontToText, CommentsAreTheCharactersOfCodesAsFontxListFindsThem)
{
    // Every 16-bit code, in encodings of one, two and more bytes a character.
    std::string file = built("size 1 1\nblock 0 ffff\n");
    // The font has one glyph for each code from 0 to ffff, in that order, so a single pass through
    // the text can keep step with the codes. One dot a glyph keeps the text small.
    for (const char *encoding : {"CP932", "EUC-JP", "UCS-2BE", "ISO-8859-5", "UTF-8", "GB18030"}) {
        S_CODEC codec;
        std::string err;
        ASSERT_TRUE(codec_open(&codec, encoding, &err)) << err;
        S_TEXT_LOSSES losses;
        std::string text = text_of(file, &codec, &losses);
        std::size_t at = 0;
        int wrong = 0;
        for (unsigned long code = 0; code <= 0xFFFF; code++) {
            // The search goes on from the previous glyph rather than from the start, which keeps
            // 65536 lookups quick. The 11 is the 7 characters of "\nglyph " with its line end, and
            // the 4 digits of the code.
            at = text.find("\nglyph ", at) + 11; // past the code
            std::size_t end = text.find('\n', at);
            std::string comment = text.substr(at, end - at), c = char_of_code(&codec, code);
            // A code whose character has no face must have nothing after its digits, not even the
            // semicolon.
            std::string expected = has_face(c) ? " ; " + c : "";
            // wrong counts just the mismatches, as && skips the increment when the comments agree.
            // It starts again for each encoding, so a broken one reports five codes instead of
            // thousands.
            if (comment != expected && wrong++ < 5)
                ADD_FAILURE() << encoding << " " << std::hex << code << ": '" << comment << "', not '" << expected << "'";
        }
    }
}

} // namespace
