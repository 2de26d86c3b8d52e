// fontx's reading of a file, by code type, and what it finds wrong with it:
// the layout, the block-count repair, codes and ordinals, each finding, the
// items of find and show, the encodings and the framed drawing, on tiny
// files made here byte by byte.
#include "code_table.h"
#include "encoding.h"
#include "findings.h"
#include "font.h"
#include "fontx_file.h"
#include "glyph_frames.h"
#include "items.h"
#include "render_text.h"
#include "run_tool.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Blocks = std::vector<std::pair<unsigned, unsigned>>;

// A file's bytes, its image zero-padded as open_font pads it, and its view.
struct File {
    std::string bytes;
    std::vector<unsigned char> image;
    S_FONT_VIEW view;
    explicit File(const std::string &b) : bytes(b), image(std::max(b.size(), HEADER_MAX), 0)
    {
        std::memcpy(image.data(), b.data(), b.size());
        view_of_bytes(b, READ_BY_CODE_TYPE, &view);
    }
    S_LAYOUT layout(S_READING r = READ_BY_CODE_TYPE) const { return take_layout(image.data(), bytes.size(), r); }
    std::vector<S_FINDING> findings() const { return font_findings(view); }
};

std::string font(int width, int height, Blocks blocks, const std::string &glyphs, int count = -1, int codetype = 1)
{
    return fontx_bytes("T", width, height, std::move(blocks), glyphs, count, codetype);
}

std::string single_byte(int width, int height, const std::string &glyphs)
{
    return font(width, height, {}, glyphs, -1, 0);
}

// The messages of the findings of one kind.
std::vector<std::string> messages(const File &f, S_FINDING_KIND kind)
{
    std::vector<std::string> out;
    for (const S_FINDING &x : f.findings())
        if (x.kind == kind || (kind == FINDING_NOTE && x.kind == FINDING_NOTE_BEYOND))
            out.push_back(x.message);
    return out;
}

using Lines = std::vector<std::string>;

/* ---- the layout ---- */

TEST(Layout, SingleByteFontsHold256GlyphsFromOffset17)
{
    // 8 x 1: one byte a glyph, glyph n is the byte n.
    std::string glyphs;
    for (int i = 0; i < 256; i++)
        glyphs += static_cast<char>(i);
    File f(single_byte(8, 1, glyphs));
    S_LAYOUT l = f.layout();
    EXPECT_TRUE(l.single_byte);
    EXPECT_EQ(l.start_offset, 17u);
    EXPECT_EQ(l.nglyphs, 256);
    EXPECT_EQ(ordinal_of_code(f.image.data(), l, 0x41), 0x41);
    EXPECT_EQ(code_of_ordinal(f.image.data(), l, 255), 0xFFu);
    EXPECT_EQ(f.image[layout_glyph_offset(l, 0x41)], 0x41);
    EXPECT_TRUE(messages(f, FINDING_FAULT).empty());

    // glyphpeek's reading of the same bytes: a count byte at 17, a table.
    S_LAYOUT g = f.layout(READ_AS_GLYPHPEEK);
    EXPECT_FALSE(g.single_byte);
    EXPECT_EQ(g.tnum, 0); // glyph 0's byte
    EXPECT_EQ(g.start_offset, 18u);
}

TEST(Layout, DoubleByteBlocksInTableOrder)
{
    // Two blocks, 8140-8142 and 8240-8241: ordinals 0-2, then 3-4.
    File f(font(8, 1, {{0x8140, 0x8142}, {0x8240, 0x8241}}, "\x01\x02\x03\x04\x05"));
    S_LAYOUT l = f.layout();
    EXPECT_EQ(l.nblocks, 2);
    EXPECT_EQ(l.start_offset, 26u);
    EXPECT_EQ(l.nglyphs, 5);
    struct {
        unsigned code;
        long ordinal;
    } cases[] = {{0x8140, 0}, {0x8142, 2}, {0x8240, 3}, {0x8241, 4}, {0x8143, -1}, {0x813F, -1}, {0x0000, -1}};
    std::vector<long> index;
    index_codes(f.image.data(), l, &index);
    for (const auto &c : cases) {
        EXPECT_EQ(ordinal_of_code(f.image.data(), l, c.code), c.ordinal) << std::hex << c.code;
        EXPECT_EQ(index[c.code], c.ordinal) << std::hex << c.code;
        if (c.ordinal >= 0) {
            EXPECT_EQ(code_of_ordinal(f.image.data(), l, c.ordinal), c.code);
        }
    }
    EXPECT_EQ(f.image[layout_glyph_offset(l, 4)], 5);
    EXPECT_TRUE(glyph_in_file(l, 4));
    EXPECT_FALSE(glyph_in_file(l, 5));
    EXPECT_FALSE(glyph_in_file(l, -1));
}

TEST(Layout, TheFirstBlockThatHoldsACodeWins)
{
    // 0x41-0x43, then 0x42-0x44 again: 0x42 is ordinal 1, 0x44 ordinal 5.
    File f(font(8, 1, {{0x41, 0x43}, {0x42, 0x44}, {0x50, 0x4F}}, "abcdef"));
    S_LAYOUT l = f.layout();
    std::vector<long> index;
    index_codes(f.image.data(), l, &index);
    for (unsigned code : {0x41u, 0x42u, 0x43u, 0x44u, 0x4Fu, 0x50u})
        EXPECT_EQ(index[code], ordinal_of_code(f.image.data(), l, code)) << code;
    EXPECT_EQ(index[0x42], 1);
    EXPECT_EQ(index[0x44], 5);
    EXPECT_EQ(index[0x50], -1) << "a block whose first code is above its last holds nothing";
}

TEST(Layout, DotsAreMostSignificantBitFirstAndRowsArePadded)
{
    // 12 x 2: two bytes a row; 0x80 0x10 is dots 0 and 11, 0x00 0x08 the padding bit 12.
    const unsigned char glyph[] = {0x80, 0x10, 0x00, 0x08};
    EXPECT_TRUE(dot_at(glyph, 2, 0, 0));
    EXPECT_FALSE(dot_at(glyph, 2, 1, 0));
    EXPECT_TRUE(dot_at(glyph, 2, 11, 0));
    EXPECT_FALSE(dot_at(glyph, 2, 11, 1));
    EXPECT_TRUE(dot_at(glyph, 2, 12, 1));
}

/* ---- the block-count repair ---- */

// n blocks of one code each, 8 x 1 glyphs, count byte as given: the file
// holds n blocks, so its size matches n exactly.
std::string blocks_of_one(int n, int count)
{
    Blocks blocks;
    for (int i = 0; i < n; i++)
        blocks.emplace_back(0x100 + i, 0x100 + i);
    return font(8, 1, blocks, std::string(n, '\x55'), count);
}

TEST(Repair, AnOverflowedCountIsReadWhenOnlyItFits)
{
    struct {
        int blocks, count_byte;
        long read;
        bool repaired;
    } cases[] = {
        {3, 3, 3, false},        // as written
        {259, 3, 259, true},     // 3 + 256
        {515, 3, 515, true},     // 3 + 512
        {256, 0, 256, true},     // a count byte of 0
        {259, 4, 4, false},      // no count n = 4 (mod 256) fits: as written
    };
    for (const auto &c : cases) {
        File f(blocks_of_one(c.blocks, c.count_byte));
        S_LAYOUT l = f.layout();
        EXPECT_EQ(l.nblocks, c.read) << c.blocks << " blocks, count byte " << c.count_byte;
        EXPECT_EQ(l.count_repaired, c.repaired);
        EXPECT_EQ(l.tnum, c.count_byte);
        // glyphpeek reads the count as written, always.
        EXPECT_EQ(f.layout(READ_AS_GLYPHPEEK).nblocks, c.count_byte);
    }
}

TEST(Repair, NoRepairWhenTheCountAsWrittenFitsOrTwoCountsDo)
{
    // Glyphs of 0 bytes: any count whose table ends the file fits. With
    // count byte 1 and 257 blocks of table, 257 is the only one that does.
    File zero(font(8, 0, Blocks(257, {0x41, 0x41}), "", 1));
    EXPECT_EQ(zero.layout().nblocks, 257);

    // 1 block of 0x41-0x41 (8 x 4: 4 bytes a glyph), then 1024 bytes that
    // read as 256 more table entries of no glyph (first above last):
    // 1 + 256 fits, and so does 1 itself with 1024 bytes beyond... no: as
    // written leaves 1024 bytes over, so only 257 fits and is read.
    std::string table_junk;
    for (int i = 0; i < 256; i++)
        table_junk += std::string("\x02\x00\x01\x00", 4); // 0002-0001: no glyph
    File junk(font(8, 4, {{0x41, 0x41}}, "") + table_junk + "\x01\x02\x03\x04");
    EXPECT_EQ(junk.layout().nblocks, 257);
    EXPECT_EQ(junk.layout().nglyphs, 1);
}

/* ---- the findings ---- */

TEST(Findings, ACleanFileHasNone)
{
    EXPECT_TRUE(File(font(8, 1, {{0x20, 0x21}}, "\x01\x02")).findings().empty());
    EXPECT_TRUE(File(font(16, 2, {}, "")).findings().empty()) << "no blocks, no glyphs: nothing wrong";
}

TEST(Findings, FilesThatAreNotFontsEndTheList)
{
    struct {
        std::string bytes;
        std::string message;
    } cases[] = {
        {"", "the file is empty: not a FONTX file"},
        {"FONT", "no FONTX2 signature: not a FONTX file"},
        {"FONTX1" + std::string(20, '\0'), "no FONTX2 signature: not a FONTX file"},
        {"FONTX2" "ABCDEFGH" "\x08\x08", "the file ends inside its header, after 16 of 17 bytes"},
        {std::string("FONTX2" "ABCDEFGH" "\x08\x08" "\x02" "\x00", 18), "unknown code type 2 (0 is single-byte, 1 double-byte)"},
        {"FONTX2" "ABCDEFGH" "\x08\x08" "\x01", "the file ends before its block count, after 17 bytes"},
        {std::string("FONTX2" "ABCDEFGH" "\x08\x08" "\x01" "\x02" "\x41\x00\x41\x00" "\x42\x00", 24),
         "the file ends inside its block table, after 1 of its 2 blocks"},
    };
    for (const auto &c : cases) {
        std::vector<S_FINDING> found = File(c.bytes).findings();
        ASSERT_EQ(found.size(), 1u) << c.message;
        EXPECT_EQ(found[0].kind, FINDING_FATAL);
        EXPECT_EQ(found[0].message, c.message);
        EXPECT_EQ(fatal_finding(found), c.message);
    }
}

TEST(Findings, FaultsOfTheHeaderAndTheBlocks)
{
    struct {
        std::string bytes;
        Lines faults;
    } cases[] = {
        {font(0, 8, {{0x41, 0x41}}, ""), {"the width is 0 dots: the glyphs hold nothing"}},
        {font(8, 0, {{0x41, 0x41}}, ""), {"the height is 0 dots: the glyphs hold nothing"}},
        {font(8, 1, {{0x42, 0x41}, {0x43, 0x43}}, "c"),
         {"block 0 (0x0042-0x0041) has its first code above its last: it holds no glyph"}},
        {font(8, 1, {{0x41, 0x44}, {0x43, 0x45}, {0x44, 0x44}}, "abcdefgh"),
         {"block 1 (0x0043-0x0045) shares codes with an earlier block: those codes find the earlier glyphs "
          "(and 1 more block like it)"}},
        {font(8, 1, {{0x50, 0x51}, {0x41, 0x42}}, "abcd"),
         {"block 1 (0x0041-0x0042) is out of order: an earlier block holds higher codes"}},
        // Out of order, then overlapping a block before the one just before it.
        {font(8, 1, {{0x50, 0x52}, {0x41, 0x42}, {0x51, 0x51}}, "abcdef"),
         {"block 2 (0x0051-0x0051) shares codes with an earlier block: those codes find the earlier glyphs",
          "block 1 (0x0041-0x0042) is out of order: an earlier block holds higher codes"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(messages(File(c.bytes), FINDING_FAULT), c.faults);
}

TEST(Findings, TheFileShorterOrLongerThanItsGlyphs)
{
    // 8 x 2: two bytes a glyph, block 0x41-0x44: four glyphs, 8 bytes.
    std::string header = font(8, 2, {{0x41, 0x44}}, "");
    struct {
        std::string glyphs;
        Lines faults;
    } cases[] = {
        {"aabbccdd", {}},
        {"aabbccd", {"the file ends 1 byte short of its last glyph: 1 of 4 glyphs missing, from code 0x0044 "
                     "(ordinal 3) on"}},
        {"aab", {"the file ends 5 bytes short of its last glyph: 3 of 4 glyphs missing, from code 0x0042 "
                 "(ordinal 1) on"}},
        {"aabbccddx", {"1 byte beyond the last glyph, from offset 0x1E"}},
        {"aabbccddxyz", {"3 bytes beyond the last glyph, from offset 0x1E"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(messages(File(header + c.glyphs), FINDING_FAULT), c.faults) << c.glyphs;

    File repaired(blocks_of_one(259, 3));
    EXPECT_EQ(messages(repaired, FINDING_FAULT),
              Lines{"the block count says 3, but 259 blocks fit the file exactly: the count overflowed its one "
                    "byte (read as written, 1280 bytes lie beyond the last glyph)"});
    EXPECT_EQ(repaired.view.notes,
              Lines{"reading 259 blocks, not the 3 the block count says: the count overflowed its one byte, and 259 "
                    "blocks fit the file exactly"});
    EXPECT_EQ(File(blocks_of_one(3, 3)).view.notes, Lines{});
}

TEST(Findings, PaddingBitsBeyondTheWidth)
{
    // 6 x 2, single-byte: bits 0x03 of each row are padding. Glyphs 0x41
    // and 0x43 have one set; the padding of a 16-dot font is nothing.
    std::string glyphs(512, '\0');
    glyphs[2 * 0x41 + 1] = '\x01';
    glyphs[2 * 0x43] = '\xFE';
    EXPECT_EQ(messages(File(single_byte(6, 2, glyphs)), FINDING_FAULT),
              Lines{"2 glyphs have padding bits set beyond their 6 dots of width, the first of them code 0x41 "
                    "(ordinal 65)"});
    glyphs[2 * 0x43] = '\xFC';
    EXPECT_EQ(messages(File(single_byte(6, 2, glyphs)), FINDING_FAULT),
              Lines{"1 glyph has padding bits set beyond its 6 dots of width: code 0x41 (ordinal 65)"});
    EXPECT_TRUE(messages(File(single_byte(16, 1, std::string(512, '\xFF'))), FINDING_FAULT).empty());
}

TEST(Findings, NotesOnWhatGlyphpeekMakesOfTheFile)
{
    EXPECT_EQ(messages(File(single_byte(8, 1, std::string(256, '\0'))), FINDING_NOTE),
              Lines{"glyphpeek reads every file as double-byte: this single-byte font's glyphs come out shifted "
                    "there"});
    EXPECT_EQ(messages(File(blocks_of_one(259, 3)), FINDING_NOTE),
              Lines{"glyphpeek reads the block count as written, 3 blocks of 259: its ordinals draw other glyphs "
                    "than these"});
    // 8 x 8 glyphs from offset 26: glyph 131068 is the first whose end is
    // past 1 MiB (26 + 131069 * 8 > 1048576), code 0xFFFC of the second block.
    File big(font(8, 8, {{0x0000, 0xFFFF}, {0x0000, 0xFFFF}}, std::string(8 * 131072, '\0')));
    EXPECT_EQ(messages(big, FINDING_NOTE),
              Lines{"glyphpeek reads only the first 1 MiB: glyphs from code 0xFFFC (ordinal 131068) on lie beyond "
                    "it"});
    EXPECT_EQ(big.findings().back().kind, FINDING_NOTE_BEYOND);
}

TEST(Findings, SummaryAndName)
{
    File f(font(12, 13, {{0x8140, 0x8141}}, std::string(52, '\0')));
    EXPECT_EQ(font_summary(f.view), "74 bytes, name \"T\", 12 x 13 dots, double-byte (code type 1), 1 block, 2 glyphs");
    File u(font(12, 13, {{0x20, 0x21}}, std::string(52, '\0')));
    EXPECT_EQ(font_summary(u.view), "74 bytes, name \"T\", 12 x 13 dots, double-byte (code type 1), 1 block, 2 glyphs, "
                                    "codes read as Unicode (UCS-2BE): one is below 0x8140");
    File s(single_byte(8, 1, std::string(256, '\0')));
    EXPECT_EQ(font_summary(s.view), "273 bytes, name \"T\", 8 x 1 dots, single-byte (code type 0), 1 block, 256 glyphs");
    File junk("PNG");
    EXPECT_EQ(font_summary(junk.view), "3 bytes");
    File escape("FONTX2\x1b[2J\\\xff" "AB" "\x08\x08\x01\x00");
    EXPECT_EQ(printable_name(escape.image.data()), "\\x1B[2J\\\\\\xFFAB");
}

/* ---- items and encodings ---- */

// A codec opened for a test, the failure to open it a failure of the test.
struct Codec {
    S_CODEC c;
    explicit Codec(const char *name)
    {
        std::string err;
        if (!codec_open(&c, name, &err))
            ADD_FAILURE() << err;
    }
};

TEST(Items, CodesCodePointsAndText)
{
    Codec sjis("CP932");
    struct {
        std::string arg;
        Lines labels;      // each item's label, then " = CODE" or " ! error"
    } cases[] = {
        {"0x82A0", {"0x82A0 = 82a0"}},
        {"0X41", {"0X41 = 41"}},
        {"0x00000000082a0", {"0x00000000082a0 = 82a0"}},
        {"0x", {"0x ! is not a code: it wants hex digits of at most 32 bits after 0x"}},
        {"0xZZ", {"0xZZ ! is not a code: it wants hex digits of at most 32 bits after 0x"}},
        {"0x123456789", {"0x123456789 ! is not a code: it wants hex digits of at most 32 bits after 0x"}},
        {"U+3042", {"あ (U+3042) = 82a0"}},
        {"U+41", {"A (U+0041) = 41"}},
        {"U+D800", {"U+D800 ! is not a character: it wants a code point of U+0000 to U+10FFFF, not a surrogate"}},
        {"U+110000", {"U+110000 ! is not a character: it wants a code point of U+0000 to U+10FFFF, not a surrogate"}},
        {"U+", {"U+ ! is not a character: it wants a code point of U+0000 to U+10FFFF, not a surrogate"}},
        {"あA", {"あ (U+3042) = 82a0", "A (U+0041) = 41"}},
        {"é", {"é (U+00E9) ! has no code in CP932"}},
        {"\t", {"U+0009 = 9"}},
        {"a\xff" "b", {"a (U+0061) = 61", "\"a\\xFFb\" ! is not valid UTF-8: byte 0xFF at 1", "b (U+0062) = 62"}},
        {"\xe3\x81", {"\"\\xE3\\x81\" ! is not valid UTF-8: byte 0xE3 at 0",
                      "\"\\xE3\\x81\" ! is not valid UTF-8: byte 0x81 at 1"}},
        {"", {}},
        {"x0x41", {"x (U+0078) = 78", "0 (U+0030) = 30", "x (U+0078) = 78", "4 (U+0034) = 34",
                   "1 (U+0031) = 31"}},
    };
    for (const auto &c : cases) {
        std::vector<S_ITEM> items;
        items_of(&sjis.c, c.arg, &items);
        Lines got;
        for (const S_ITEM &i : items) {
            char code[16];
            std::snprintf(code, sizeof code, "%lx", i.code);
            got.push_back(i.label + (i.ok ? " = " + std::string(code) : " ! " + i.error));
        }
        EXPECT_EQ(got, c.labels) << c.arg;
    }
}

TEST(Items, LinesOfStandardInputWithoutTheirLineEnds)
{
    Codec latin("ISO-8859-1");
    std::vector<S_ITEM> items;
    items_of_lines(&latin.c, "a\r\n\né\nb\r", &items);
    Lines got;
    for (const S_ITEM &i : items)
        got.push_back(i.label);
    EXPECT_EQ(got, (Lines{"a (U+0061)", "é (U+00E9)", "b (U+0062)", "U+000D"}))
        << "a CR is a line end only before a LF";
    EXPECT_EQ(items[1].code, 0xE9u);
}

TEST(Encoding, CharactersOfCodesTheFewestBytesFirst)
{
    Codec sjis("CP932"), ucs2("UCS-2BE"), ucs4("UCS-4BE"), cyr("ISO-8859-5");
    EXPECT_EQ(char_of_code(&sjis.c, 0x82A0), "あ");
    EXPECT_EQ(char_of_code(&sjis.c, 0x41), "A");
    EXPECT_EQ(char_of_code(&sjis.c, 0x2041), "") << "two characters are none";
    EXPECT_EQ(char_of_code(&sjis.c, 0x81), "") << "a lead byte alone";
    EXPECT_EQ(char_of_code(&ucs2.c, 0x41), "A");
    EXPECT_EQ(char_of_code(&ucs2.c, 0x3042), "あ");
    EXPECT_EQ(char_of_code(&ucs4.c, 0x41), "A");
    EXPECT_EQ(char_of_code(&cyr.c, 0xB6), "Ж");
    EXPECT_EQ(face_of_code(&sjis.c, 0x0A), "") << "control characters have no face";
    EXPECT_EQ(face_of_code(&ucs2.c, 0x85), "");
    EXPECT_EQ(face_of_code(&ucs2.c, 0xA0), "\u00A0");

    unsigned long code = 0;
    EXPECT_TRUE(code_of_char(&sjis.c, "あ", &code));
    EXPECT_EQ(code, 0x82A0u);
    EXPECT_FALSE(code_of_char(&sjis.c, "é", &code));

    S_CODEC none;
    std::string err;
    EXPECT_FALSE(codec_open(&none, "NO-SUCH-ENCODING", &err));
    EXPECT_EQ(err, "unknown encoding 'NO-SUCH-ENCODING' (iconv -l lists the known ones)");
}

TEST(Encoding, RunsOfCodesAgreeWithOneCodeAtATime)
{
    // Runs in which every code converts, in which some do not, and codes
    // of one byte where the encoding wants two; encodings of one byte a
    // character, of fixed widths, of several widths, and that compose
    // characters. (Those with a state or a byte order mark do not open.)
    for (const char *name : {"CP932", "UCS-2BE", "UCS-2LE", "ISO-8859-5", "UTF-8", "UCS-4BE", "UTF-16BE", "EUC-JP",
                             "GB18030", "BIG5", "BIG5-HKSCS", "CP949", "KOI8-R", "CP1255", "TSCII"}) {
        Codec c(name);
        for (auto range : {std::make_pair(0x0ul, 0x2FFul), std::make_pair(0x8100ul, 0x84FFul),
                           std::make_pair(0x3000ul, 0x30FFul), std::make_pair(0xD7F0ul, 0xE010ul)}) {
            std::vector<bool> wanted(0x10000, false);
            for (unsigned long code = range.first; code <= range.second; code++)
                wanted[code] = true;
            S_CODE_TABLE table;
            make_code_table(&c.c, wanted, &table);
            for (unsigned long code = range.first; code <= range.second; code++)
                ASSERT_EQ(table_face(table, code), face_of_code(&c.c, code)) << name << " " << std::hex << code;
        }
    }
}

/* ---- loading ---- */

TEST(OpenFont, WholeFilesZeroPaddedAndNoneFarTooLarge)
{
    char path[] = "/tmp/fontx-load-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "FONTX2", 6), 6);
    S_FONT_VIEW v;
    std::string err;
    EXPECT_TRUE(open_font(path, READ_BY_CODE_TYPE, &v, &err)) << err;
    EXPECT_EQ(v.bytes.size, 6u);
    EXPECT_GE(v.bytes.room, HEADER_MAX);
    EXPECT_EQ(v.image()[6], 0);
    EXPECT_EQ(v.image()[HEADER_MAX - 1], 0);

    // glyphpeek's reading: the first 1 MiB, however long the file.
    ASSERT_EQ(ftruncate(fd, 2 << 20), 0);
    EXPECT_TRUE(open_font(path, READ_AS_GLYPHPEEK, &v, &err)) << err;
    EXPECT_EQ(v.bytes.size, IMAGE_SIZE);
    EXPECT_EQ(v.layout.size, IMAGE_SIZE);

    // 2 MiB, then one byte more than 64 MiB (holes, so cheap to make).
    EXPECT_TRUE(open_font(path, READ_BY_CODE_TYPE, &v, &err)) << err;
    EXPECT_EQ(v.bytes.size, 2u << 20);
    EXPECT_EQ(v.layout.size, 2u << 20);
    ASSERT_EQ(ftruncate(fd, FONTX_MAX_FILE + 1), 0);
    EXPECT_FALSE(open_font(path, READ_BY_CODE_TYPE, &v, &err));
    EXPECT_EQ(err, "larger than the 64 MiB fontx reads");
    close(fd);
    unlink(path);

    EXPECT_FALSE(open_font("/tmp", READ_BY_CODE_TYPE, &v, &err));
    EXPECT_EQ(err, "Is a directory");
    EXPECT_FALSE(open_font("/tmp", READ_AS_GLYPHPEEK, &v, &err));
    EXPECT_FALSE(open_font("/nonexistent/x", READ_AS_GLYPHPEEK, &v, &err));
    EXPECT_EQ(err, "No such file or directory");
}

// A reading of the header and the block table alone gives what the whole
// file's does, and is taken only where they make the layout: not for a
// repaired count, bytes beyond the glyphs, glyphs missing or a file no
// longer than a header.
TEST(OpenFont, HeadOnlyWhereTheHeadMakesTheLayout)
{
    std::vector<std::pair<unsigned, unsigned>> many(257, {0x8140, 0x8140});
    struct {
        const char *what;
        std::string file;
        bool head;
    } cases[] = {
        {"glyphs that fill the file", fontx_bytes("F", 16, 16, {{0x8140, 0x817F}}, std::string(64 * 32, 'x')), true},
        {"codes read as Unicode", fontx_bytes("U", 16, 16, {{0x0020, 0x007E}}, std::string(95 * 32, 'x')), true},
        {"a single-byte font", fontx_bytes("S", 8, 16, {}, std::string(256 * 16, 'x'), -1, 0), true},
        {"a single-byte font cut short", fontx_bytes("S", 8, 16, {}, std::string(100 * 16, 'x'), -1, 0), true},
        {"a count that overflowed", fontx_bytes("R", 8, 8, many, std::string(257 * 8, 'x'), 1), false},
        {"bytes beyond the glyphs", fontx_bytes("B", 16, 16, {{0x8140, 0x817F}}, std::string(64 * 32 + 5, 'x')),
         false},
        {"glyphs missing", fontx_bytes("M", 16, 16, {{0x8140, 0x817F}}, std::string(40 * 32, 'x')), false},
        {"a file of a header's length", fontx_bytes("H", 16, 16, {{0x8140, 0x8140}}, std::string(32, 'x')), false},
    };
    char path[] = "/tmp/fontx-head-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    for (const auto &c : cases) {
        ASSERT_TRUE(write_file(path, c.file));
        S_FONT_VIEW whole, head;
        head.head_only = true;
        std::string err;
        ASSERT_TRUE(open_font(path, READ_BY_CODE_TYPE, &whole, &err)) << err;
        ASSERT_TRUE(open_font(path, READ_BY_CODE_TYPE, &head, &err)) << err;
        EXPECT_EQ(head.head_only, c.head) << c.what;
        EXPECT_EQ(head.bytes.size, c.head ? HEADER_MAX : c.file.size()) << c.what;
        const S_LAYOUT &a = whole.layout, &b = head.layout;
        EXPECT_TRUE(a.single_byte == b.single_byte && a.tnum == b.tnum && a.nblocks == b.nblocks &&
                    a.count_repaired == b.count_repaired && a.start_offset == b.start_offset &&
                    a.nglyphs == b.nglyphs && a.size == b.size && a.row_size == b.row_size &&
                    a.glyph_bytes == b.glyph_bytes)
            << c.what;
        EXPECT_EQ(head.unicode_coded, whole.unicode_coded) << c.what;
        EXPECT_EQ(head.unicode_in_doubt, whole.unicode_in_doubt) << c.what;
        EXPECT_EQ(head.notes, whole.notes) << c.what;
        EXPECT_EQ(not_a_font(head), not_a_font(whole)) << c.what;
    }
    unlink(path);
}

/* ---- the framed drawing ---- */

TEST(Frames, TrueSizeDotsAndHexSideBySide)
{
    // 3 x 2 dots, one byte a row: 0xA0 is dots 0 and 2, 0x5F dot 1 and padding.
    const unsigned char a[] = {0xA0, 0x5F}, b[] = {0xE0, 0x00};
    std::string out;
    draw_framed({{"#0 A", 4, a}, {"#1 B", 4, b}}, 3, 2, 1, 80, &out);
    EXPECT_EQ(out, "#0 A         #1 B\n"
                   "+------+     +------+\n"
                   "|\u2588\u2588  \u2588\u2588| A0  |\u2588\u2588\u2588\u2588\u2588\u2588| E0\n"
                   "|  \u2588\u2588  | 5F  |      | 00\n"
                   "+------+     +------+\n");

    // Wrapping: a cell is 11 columns, so 24 columns hold two, 23 one.
    out.clear();
    draw_framed({{"#0", 2, a}, {"#1", 2, b}, {"#2", 2, a}}, 3, 2, 1, 24, &out);
    EXPECT_EQ(out.substr(0, out.find('\n')), "#0           #1");
    EXPECT_NE(out.find("\n\n#2\n"), std::string::npos) << out;
    out.clear();
    draw_framed({{"#0", 2, a}, {"#1", 2, b}}, 3, 2, 1, 23, &out);
    EXPECT_EQ(out.substr(0, out.find('\n')), "#0");

    // A zero-width glyph: a frame of no columns and no bytes.
    out.clear();
    draw_framed({{"#0", 2, a}}, 0, 1, 0, 80, &out);
    EXPECT_EQ(out, "#0\n++\n||\n++\n");
}

TEST(Frames, CompactHalfBlocksWithTheBytesOfBothRows)
{
    // 10 x 3 dots, two bytes a row: a line for rows 0 and 1 with both rows'
    // bytes, the last line for row 2 alone, in its upper half; the padding
    // bits (0x3F of the second byte) not drawn; the cell as wide as a line
    // of two rows' bytes.
    const unsigned char g[] = {0xC0, 0x3F, 0x81, 0x40, 0xFF, 0xC0}, h[] = {0, 0, 0, 0, 0, 0};
    std::string out;
    draw_framed({{"#0", 2, g}, {"#1", 2, h}}, 10, 3, 2, 80, &out, true);
    EXPECT_EQ(out, "#0                      #1\n"
                   "+----------+            +----------+\n"
                   "|\u2588\u2580     \u2584 \u2584| C03F 8140  |          | 0000 0000\n"
                   "|\u2580\u2580\u2580\u2580\u2580\u2580\u2580\u2580\u2580\u2580| FFC0       |          | 0000\n"
                   "+----------+            +----------+\n");
}

/* ---- text drawn in its fonts ---- */

// draw_text takes a glyph of whole bytes on a byte's edge by its bytes, any
// other a byte at a time: both must draw what a dot at a time draws, for
// widths on and off a byte's edge, boxes, and lines broken by the text and
// by a wrap.
TEST(RenderText, DrawnAsADotAtATimeDraws)
{
    std::vector<S_FONT_VIEW> views(6);
    const int widths[] = {8, 16, 3, 12, 1, 255}, heights[] = {8, 16, 5, 7, 1, 3};
    unsigned long seed = 99;
    for (int i = 0; i < 6; i++) {
        std::string glyphs((widths[i] + 7) / 8 * heights[i] * 4, '\0');
        for (char &c : glyphs) {
            seed = seed * 1103515245 + 12345;
            c = static_cast<char>(seed >> 16);
        }
        view_of_bytes(fontx_bytes("F", widths[i], heights[i], {{0x41, 0x44}}, glyphs), READ_BY_CODE_TYPE, &views[i]);
    }
    std::vector<const S_FONT_VIEW *> fonts;
    for (const S_FONT_VIEW &v : views)
        fonts.push_back(&v);
    std::vector<S_TEXT_GLYPH> text;
    for (int n = 0; n < 200; n++) {
        seed = seed * 1103515245 + 12345;
        int font = static_cast<int>(seed >> 16) % 6, ordinal = static_cast<int>(seed >> 24) % 5 - 1;
        text.push_back({font, ordinal});
        if (n % 37 == 36)
            text.push_back(LINE_END);
    }
    for (long long wrap : {0, 40, 100, 300}) {
        S_TEXT_PICTURE p = lay_out_text(text, fonts, wrap);
        std::vector<unsigned char> by_bytes, by_dots;
        draw_text(p, text, fonts, &by_bytes);
        draw_text_by_dots(p, text, fonts, &by_dots);
        EXPECT_EQ(by_bytes.size(), picture_row_size(p) * p.height) << "wrap " << wrap;
        EXPECT_TRUE(by_bytes == by_dots) << "wrap " << wrap;
    }
}

} // namespace
