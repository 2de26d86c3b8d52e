// The header parse, the block table and the glyph geometry, on images built
// byte by byte.
#include "font.h"
#include "font_record.h"
#include "font_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A zeroed image as main allocates it, with the given bytes at its start.
std::vector<unsigned char> image_of(const std::string &bytes)
{
    std::vector<unsigned char> image(HEADER_MAX + 64, 0);
    std::memcpy(image.data(), bytes.data(), bytes.size());
    return image;
}

// Signature, name field and size: the first 16 bytes of a header.
std::string header(std::string name, unsigned char width, unsigned char height)
{
    name.resize(NAME_LEN, '\0');
    return std::string("FONTX2") + name + static_cast<char>(width) + static_cast<char>(height);
}

TEST(TakeHeader, NameIsTheBytesUpToTheFirstNul)
{
    struct {
        std::string field; // the 8 bytes at offset 6
        std::string name;
    } cases[] = {
        {"ABCDEFGH", "ABCDEFGH"},                     // no NUL: all eight
        {std::string("\0BCDEFGH", 8), ""},            // NUL first: empty
        {"AB      ", "AB      "},                     // trailing spaces kept
        {std::string("AB\0DEFGH", 8), "AB"},          // stops at the NUL
        {"\x83t\x83H\x83\x93\x83g", "\x83t\x83H\x83\x93\x83g"}, // Shift_JIS as is
    };
    S_FONT_VIEW view;
    for (const auto &c : cases) {
        std::memset(sFont.name, 'x', NAME_LEN + 1);
        view_of_bytes(header(c.field, 8, 8), READ_AS_GLYPHPEEK, &view);
        take_header(view);
        EXPECT_EQ(std::string(sFont.name), c.name);
        EXPECT_EQ(std::memcmp(sFont.name + c.name.size(), std::string(9, '\0').data(),
                              NAME_LEN + 1 - c.name.size()),
                  0)
            << "the rest of the buffer is NUL-filled";
    }
}

TEST(TakeHeader, SizesAreUnsignedBytesAndGiveTheGlyphSize)
{
    struct {
        unsigned char width, height;
        int glyph_bytes;
    } cases[] = {
        {16, 16, 32}, {8, 8, 8}, {12, 24, 48}, {5, 7, 7}, {9, 3, 6},
        {0, 16, 0},   {8, 0, 0}, {255, 255, 32 * 255},
    };
    S_FONT_VIEW view;
    for (const auto &c : cases) {
        view_of_bytes(header("F", c.width, c.height), READ_AS_GLYPHPEEK, &view);
        take_header(view);
        EXPECT_EQ(sFont.width, c.width);
        EXPECT_EQ(sFont.height, c.height);
        EXPECT_EQ(sFont.glyph_bytes, c.glyph_bytes) << int(c.width) << " x " << int(c.height);
    }
}

TEST(TakeHeader, ReadsAnyFileFromTheSameOffsets)
{
    // Not a FONTX signature, code type 0: still name, size and blocks.
    S_FONT_VIEW view;
    view_of_bytes(std::string("NOTFNT" /* signature */ "Z1234567" /* name */
                              "\x10\x08" /* 16 x 8 */ "\x00" /* code type */
                              "\x01" /* Tnum */ "\x40\x81\x7e\x81" /* 8140-817e */,
                              22),
                  READ_AS_GLYPHPEEK, &view);
    take_header(view);
    EXPECT_STREQ(sFont.name, "Z1234567");
    EXPECT_EQ(sFont.glyph_bytes, 16);
    EXPECT_EQ(block_count(view.image()), 1);
    EXPECT_EQ(block_start(view.image(), 0), 0x8140u);
    EXPECT_EQ(block_end(view.image(), 0), 0x817eu);
}

TEST(BlockTable, EntriesAreLittleEndianPairsAfterTheCount)
{
    std::string bytes = header("B", 16, 16) + '\x01' + '\xFF';
    for (int i = 0; i < 255; i++) {
        bytes += static_cast<char>(i);
        bytes += '\x80';
        bytes += '\xFF';
        bytes += static_cast<char>(i);
    }
    auto image = image_of(bytes);
    EXPECT_EQ(block_count(image.data()), 255);
    EXPECT_EQ(block_start(image.data(), 0), 0x8000u);
    EXPECT_EQ(block_end(image.data(), 0), 0x00FFu);
    EXPECT_EQ(block_start(image.data(), 254), 0x80FEu);
    EXPECT_EQ(block_end(image.data(), 254), 0xFEFFu);
}

// The layout of glyphpeek's reading of a header with tnum blocks and glyphs
// of width x height dots, of a file of nread bytes.
S_LAYOUT glyphpeek_layout(int tnum, unsigned char width, unsigned char height, std::size_t nread)
{
    auto image = image_of(header("G", width, height) + '\x01' + static_cast<char>(tnum));
    return take_layout(image.data(), nread, READ_AS_GLYPHPEEK);
}

TEST(Geometry, GlyphsFollowTheBlockTable)
{
    EXPECT_EQ(glyphpeek_layout(0, 16, 16, 0).start_offset, 18u);
    EXPECT_EQ(glyphpeek_layout(1, 16, 16, 0).start_offset, 0x16u);
    EXPECT_EQ(glyphpeek_layout(92, 16, 16, 0).start_offset, 0x182u);
    EXPECT_EQ(glyphpeek_layout(255, 16, 16, 0).start_offset, 1038u);
    S_LAYOUT l = glyphpeek_layout(1, 16, 16, 0);
    EXPECT_EQ(layout_glyph_offset(l, 0), 0x16u);
    EXPECT_EQ(layout_glyph_offset(l, 3), 0x16u + 96);
    EXPECT_EQ(layout_glyph_offset(glyphpeek_layout(0, 8, 8, 0), 131068), 18u + 8 * 131068u);
}

// The cell and the code type are the header's bytes, unsigned, whichever
// reading: glyphpeek's takes a code type of 0 as double-byte, but the
// layout still says what the file wrote, as it does for a code type that
// is neither 0 nor 1.
TEST(Layout, CellAndCodeTypeAsWritten)
{
    struct {
        unsigned char width, height, code_type;
        S_READING reading;
        bool single_byte;
        int glyph_bytes;
    } cases[] = {
        {16, 16, 1, READ_BY_CODE_TYPE, false, 32}, {8, 16, 0, READ_BY_CODE_TYPE, true, 16},
        {8, 16, 0, READ_AS_GLYPHPEEK, false, 16},  {255, 255, 255, READ_BY_CODE_TYPE, false, 32 * 255},
        {5, 7, 2, READ_AS_GLYPHPEEK, false, 7},    {0, 200, 0, READ_BY_CODE_TYPE, true, 0},
    };
    for (const auto &c : cases) {
        auto image = image_of(header("C", c.width, c.height) + static_cast<char>(c.code_type) + '\x00');
        S_LAYOUT l = take_layout(image.data(), 18, c.reading);
        std::string which = std::to_string(c.width) + " x " + std::to_string(c.height) + ", code type " +
                            std::to_string(c.code_type) + (c.reading == READ_AS_GLYPHPEEK ? ", glyphpeek" : "");
        EXPECT_EQ(l.width, c.width) << which;
        EXPECT_EQ(l.height, c.height) << which;
        EXPECT_EQ(l.code_type, c.code_type) << which;
        EXPECT_EQ(l.single_byte, c.single_byte) << which;
        EXPECT_EQ(l.glyph_bytes, c.glyph_bytes) << which;
    }
}

TEST(Geometry, GlyphsInFileAreThoseWhollyInTheBytesRead)
{
    struct {
        std::size_t nread;
        int tnum;
        unsigned char width, height;
        int64_t glyphs;
    } cases[] = {
        {22 + 3 * 8, 1, 8, 8, 3},         // exactly three glyphs
        {22 + 3 * 8 - 1, 1, 8, 8, 2},     // the third one byte short
        {22 + 7, 1, 8, 8, 0},             // not even one
        {22, 1, 8, 8, 0},                 // no glyph data at all
        {8, 0, 8, 8, 0},                  // shorter than the header
        {0, 0, 0, 8, 0},                  // empty file
        {18, 0, 0, 8, INT64_MAX},         // empty glyphs fit anywhere past the table
        {17, 0, 0, 8, 0},                 // ... but not inside it
        {IMAGE_SIZE, 0, 8, 8, 131069},    // a file of 1 MiB or more
        {IMAGE_SIZE + 5, 1, 16, 16, 32767},
        {IMAGE_SIZE, 255, 255, 255, 128}, // the largest glyphs
    };
    for (const auto &c : cases)
        EXPECT_EQ(glyphs_in_file(glyphpeek_layout(c.tnum, c.width, c.height, c.nread)), c.glyphs)
            << c.nread << " bytes, " << int(c.width) << " x " << int(c.height) << ", " << c.tnum << " blocks";
}

} // namespace
