// fontx import's source reader on BDF fonts written inline: a glyph's dots
// the same at every depth BDF has, its grey dots ink from half their
// greys up; and what a source says of itself.
#include "freetype_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A BDF font of one glyph, U+3042, at bpp bits a dot: its BBX (w, h, x, y),
// DWIDTH dwidth, its rows in hex as given, and two properties.
std::string bdf(int bpp, int w, int h, int x, int y, int dwidth, const std::vector<std::string> &rows)
{
    std::string s = "STARTFONT 2.3\nFONT t\nSIZE 8 75 75 " + std::to_string(bpp) +
                    "\nFONTBOUNDINGBOX 8 8 0 -2\nSTARTPROPERTIES 6\nFAMILY_NAME \"Tiny\"\nFONT_ASCENT 6\n"
                    "FONT_DESCENT 2\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nFONTX_CODE_TYPE 1\n"
                    "ENDPROPERTIES\nCHARS 1\nSTARTCHAR a\nENCODING 12354\nSWIDTH 1000 0\nDWIDTH " +
                    std::to_string(dwidth) + " 0\nBBX " + std::to_string(w) + " " + std::to_string(h) + " " +
                    std::to_string(x) + " " + std::to_string(y) + "\nBITMAP\n";
    for (const std::string &row : rows)
        s += row + "\n";
    return s + "ENDCHAR\nENDFONT\n";
}

// Rows of dots at bpp bits a dot, in hex, each dot by its letter:
//   '#' all ink, 'h' the lightest grey that is ink (half the greys),
//   'b' the darkest that is not, '.' none.
std::vector<std::string> grey_rows(int bpp, const std::vector<std::string> &dots)
{
    unsigned max = (1u << bpp) - 1, half = 1u << (bpp - 1);
    std::vector<std::string> rows;
    for (const std::string &d : dots) {
        std::vector<unsigned char> bytes((d.size() * bpp + 7) / 8, 0);
        for (std::size_t x = 0; x < d.size(); x++) {
            unsigned v = d[x] == '#' ? max : d[x] == 'h' ? half : d[x] == 'b' ? half - 1 : 0;
            std::size_t bit = x * bpp;
            bytes[bit / 8] |= static_cast<unsigned char>(v << (8 - bpp - bit % 8));
        }
        std::string hex;
        for (unsigned char c : bytes) {
            const char *digits = "0123456789ABCDEF";
            hex += digits[c >> 4];
            hex += digits[c & 15];
        }
        rows.push_back(hex);
    }
    return rows;
}

// The source's drawing of its one glyph at its one strike, each row as
// dots ('#' ink, '.' none) across row_bytes bytes.
std::vector<std::string> drawn_rows(const std::string &font, S_SOURCE_GLYPH *g)
{
    S_SOURCE source;
    std::string err;
    long above = 0, below = 0;
    std::vector<std::string> rows;
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(font.data());
    if (!source_open(bytes, font.size(), 1 << 20, "t.bdf", &source, &err) ||
        !source_select_strike(&source, 0, &above, &below, &err)) {
        ADD_FAILURE() << err;
        return rows;
    }
    EXPECT_TRUE(source_draw(&source, source_glyph(source, 0x3042), g)) << g->error;
    for (unsigned y = 0; y < g->rows; y++) {
        std::string row;
        for (unsigned x = 0; x < 8 * g->row_bytes; x++)
            row += g->bits[y * g->row_bytes + x / 8] & 0x80 >> x % 8 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// A glyph ten dots wide, so that its rows end inside their second byte.
const std::vector<std::string> DOTS = {"#h.b#...bh", "b#h#b.#.hb", "..h.....##"};
const std::vector<std::string> INK = {"##..#....#......", ".###..#.#.......", "..#.....##......"};

TEST(FreetypeSource, GreyDotsInkFromHalfTheirGreys)
{
    for (int bpp : {1, 2, 4, 8}) {
        SCOPED_TRACE("bits a dot: " + std::to_string(bpp));
        S_SOURCE_GLYPH g;
        EXPECT_EQ(drawn_rows(bdf(bpp, 10, 3, -1, 2, 6, grey_rows(bpp, DOTS)), &g), INK);
        EXPECT_EQ(g.width, 10u);
        EXPECT_EQ(g.row_bytes, 2u);
        EXPECT_EQ(g.left, -1);
        EXPECT_EQ(g.top, 5);
        EXPECT_EQ(g.advance, 6);
    }
}

TEST(FreetypeSource, WhatASourceSays)
{
    std::string font = bdf(1, 10, 3, 0, 0, -2, grey_rows(1, DOTS));
    S_SOURCE source;
    std::string err;
    ASSERT_TRUE(source_open(reinterpret_cast<const unsigned char *>(font.data()), font.size(), 1 << 20, "t.bdf",
                            &source, &err))
        << err;
    EXPECT_FALSE(source.scalable);
    EXPECT_EQ(source.strikes, std::vector<int>{8});
    EXPECT_TRUE(source.charset_named);
    EXPECT_EQ(source.registry + "-" + source.encoding, "ISO10646-1");
    EXPECT_TRUE(source.unicode);
    EXPECT_EQ(source.family, "Tiny");
    long above = 0, below = 0;
    ASSERT_TRUE(source_select_strike(&source, 0, &above, &below, &err)) << err;
    EXPECT_EQ(above, 6);
    EXPECT_EQ(below, 2);

    // A property FreeType knows as a number is one; one it does not know
    // is its text, whatever it holds.
    S_SOURCE_PROPERTY p;
    ASSERT_TRUE(source_property(source, "FONT_ASCENT", &p));
    EXPECT_TRUE(p.number);
    EXPECT_EQ(p.value, 6);
    ASSERT_TRUE(source_property(source, "FONTX_CODE_TYPE", &p));
    EXPECT_FALSE(p.number);
    EXPECT_EQ(p.text, "1");
    EXPECT_FALSE(source_property(source, "FONTX_ENCODING", &p));

    // A glyph of none, and an advance to the left taken as none.
    EXPECT_EQ(source_glyph(source, 0x3043), 0u);
    S_SOURCE_GLYPH g;
    ASSERT_TRUE(source_draw(&source, source_glyph(source, 0x3042), &g));
    EXPECT_EQ(g.advance, 0);
}

} // namespace
