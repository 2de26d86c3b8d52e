/*
 * Turns glyphs of one or more fonts into a one-bit picture, and that into half-block text or one
 * byte per pixel. lay_out_text runs first and fixes the lines and the picture's size; draw_text
 * then needs the same text and fonts to fill the bitmap, which half_block_rows and text_pixels
 * only read. They all take the bytes per row from picture_row_size and keep the leftmost dot in a
 * byte's top bit.
 */
#include "render_text.h"

#include "half_blocks.h"

#include <algorithm>
#include <cstring>

namespace {

int cell_width(const S_FONT_VIEW *f) { return f->image()[WIDTH_OFFSET]; }
int cell_height(const S_FONT_VIEW *f) { return f->image()[HEIGHT_OFFSET]; }

// ORs the first n bits of src into row from dot x on. Only bytes that
// receive a dot are touched, so that nothing is written past the picture's
// row however the bits fall.
void put_bits(unsigned char *row, long long x, const unsigned char *src, int n)
{
    unsigned char *at = row + x / 8;
    int shift = static_cast<int>(x % 8);
    for (int i = 0; 8 * i < n; i++) {
        int left = n - 8 * i;
        // Masks off the padding bits of the last byte, which may be set in a font: for n = 12 the
        // second byte has 4 dots left and is masked with 0xF0.
        unsigned b = src[i] & (left >= 8 ? 0xFFu : 0xFFu << (8 - left) & 0xFF);
        at[i] = static_cast<unsigned char>(at[i] | b >> shift);
        // The bits shifted out on the right open the next byte: 0xF0 at dot 6 puts 0x03 in this
        // byte and 0xC0 in the next.
        unsigned spill = b << (8 - shift) & 0xFF;
        if (shift != 0 && spill != 0)
            at[i + 1] = static_cast<unsigned char>(at[i + 1] | spill);
    }
}

// Enough inked bits for a row of the widest glyph, 255 dots.
const unsigned char INK[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

} // namespace

S_TEXT_PICTURE lay_out_text(const std::vector<S_TEXT_GLYPH> &text, const std::vector<const S_FONT_VIEW *> &fonts,
                            long long wrap)
{
    S_TEXT_PICTURE p;
    S_TEXT_LINE line = {0, 0, 0, 0};
    auto close_line = [&](std::size_t end) {
        line.end = end;
        // An empty line has no cell to take its height from, so it gets that of the first font;
        // fonts must not be empty then.
        if (line.first == line.end)
            line.height = cell_height(fonts[0]);
        p.lines.push_back(line);
        p.width = std::max(p.width, line.width);
        p.height += line.height;
    };
    for (std::size_t i = 0; i < text.size(); i++) {
        const S_TEXT_GLYPH &g = text[i];
        // A negative font marks a line end. The next line starts at i + 1, so the mark lies in no
        // line and draw_text never looks up a font for it.
        if (g.font < 0) {
            close_line(i);
            line = {i + 1, i + 1, 0, 0};
            continue;
        }
        int w = cell_width(fonts[g.font]);
        // A glyph wider than wrap still gets a line, since an empty line is never broken. With
        // wrap 20 and cells of 8 dots, the third glyph would reach 24 and starts a new line.
        if (wrap > 0 && line.width > 0 && line.width + w > wrap) {
            close_line(i);
            line = {i, i, 0, 0};
        }
        line.width += w;
        line.height = std::max(line.height, cell_height(fonts[g.font]));
    }
    // The text's last line, unless a line end closed it: a text ends in a
    // line end as a file of lines does. No text, no line.
    if (!text.empty() && text.back().font >= 0)
        close_line(text.size());
    return p;
}

std::size_t picture_row_size(const S_TEXT_PICTURE &p) { return static_cast<std::size_t>((p.width + 7) / 8); }

void draw_text(const S_TEXT_PICTURE &p, const std::vector<S_TEXT_GLYPH> &text,
               const std::vector<const S_FONT_VIEW *> &fonts, std::vector<unsigned char> *dots)
{
    std::size_t row_size = picture_row_size(p);
    // The picture must start all zero because put_bits only adds dots.
    dots->assign(row_size * static_cast<std::size_t>(p.height), 0);
    long long top = 0;
    for (const S_TEXT_LINE &line : p.lines) {
        long long x = 0;
        for (std::size_t i = line.first; i < line.end; i++) {
            const S_TEXT_GLYPH &g = text[i];
            const S_FONT_VIEW *f = fonts[g.font];
            int w = cell_width(f), h = cell_height(f);
            // The cells' bottoms on the line's bottom.
            unsigned char *row = dots->data() + (top + line.height - h) * row_size;
            // A negative ordinal means there is no glyph to copy, and a box the size of the cell
            // is drawn in its place.
            if (g.ordinal >= 0) {
                const unsigned char *glyph = f->image() + layout_glyph_offset(f->layout, g.ordinal);
                for (int y = 0; y < h; y++)
                    put_bits(row + y * row_size, x, glyph + y * f->layout.row_size, w);
            } else if (h > 0 && w > 0) {
                // The box: its top and bottom rows, and its two sides.
                put_bits(row, x, INK, w);
                put_bits(row + (h - 1) * row_size, x, INK, w);
                for (int y = 1; y < h - 1; y++) {
                    put_bits(row + y * row_size, x, INK, 1);
                    put_bits(row + y * row_size, x + w - 1, INK, 1);
                }
            }
            x += w;
        }
        top += line.height;
    }
}

void half_block_rows(const S_TEXT_PICTURE &p, const std::vector<unsigned char> &dots, long long first,
                     long long end, std::string *out)
{
    std::size_t row_size = picture_row_size(p);
    int width = static_cast<int>(p.width);
    for (long long y = first; y < end; y += 2) {
        const unsigned char *upper = dots.data() + y * row_size;
        std::size_t start = out->size();
        // The lower row is tested against the picture's height, not end: rows 0 to 3 of a taller
        // picture give two lines, the second showing row 3 as well. Only the last row of an odd
        // height has no partner.
        half_block_line(upper, y + 1 < p.height ? upper + row_size : nullptr, width, out);
        std::size_t keep = out->find_last_not_of(' ');
        // Trailing spaces are cut, but not past start, so that a blank line leaves the text
        // already in out alone.
        out->resize(keep == std::string::npos || keep < start ? start : keep + 1);
        out->push_back('\n');
    }
}

void text_pixels(const S_TEXT_PICTURE &p, const std::vector<unsigned char> &dots, int scale,
                 std::vector<unsigned char> *pixels)
{
    std::size_t row_size = picture_row_size(p);
    std::size_t across = static_cast<std::size_t>(p.width) * scale;
    pixels->resize(across * static_cast<std::size_t>(p.height) * scale);
    if (pixels->empty())
        return;
    unsigned char *out = pixels->data();
    for (long long y = 0; y < p.height; y++) {
        const unsigned char *row = dots.data() + y * row_size;
        unsigned char *first = out;
        for (long long x = 0; x < p.width; x++) {
            // Each dot becomes scale bytes of 1 for ink or 0 for none.
            std::memset(out, row[x / 8] >> (7 - x % 8) & 1, scale);
            out += scale;
        }
        // The other scale - 1 pixel rows are copies of the first, so a picture of 5 x 2 dots at
        // scale 3 fills 15 x 6 bytes.
        for (int copy = 1; copy < scale; copy++) {
            std::memcpy(out, first, across);
            out += across;
        }
    }
}
