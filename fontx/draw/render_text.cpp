#include "render_text.h"

#include "half_blocks.h"

#include <algorithm>
#include <cstring>

namespace {

// ORs the first n bits of src into row from dot x on. Only bytes that
// receive a dot are touched, so that nothing is written past the picture's
// row however the bits fall.
void put_bits(unsigned char *row, long long x, const unsigned char *src, int n)
{
    unsigned char *at = row + x / 8;
    int shift = static_cast<int>(x % 8), whole = n / 8, rest = n % 8;
    unsigned last = rest == 0 ? 0 : src[whole] & (0xFFu << (8 - rest) & 0xFF);
    if (shift == 0) {
        for (int i = 0; i < whole; i++)
            at[i] = static_cast<unsigned char>(at[i] | src[i]);
        if (rest != 0)
            at[whole] = static_cast<unsigned char>(at[whole] | last);
        return;
    }
    // Each byte's dots fall into two: the spill of a whole byte is dots of
    // the glyph, inside the row; that of the last part byte may not be.
    for (int i = 0; i < whole; i++) {
        at[i] = static_cast<unsigned char>(at[i] | src[i] >> shift);
        at[i + 1] = static_cast<unsigned char>(at[i + 1] | (src[i] << (8 - shift) & 0xFF));
    }
    if (last != 0) {
        at[whole] = static_cast<unsigned char>(at[whole] | last >> shift);
        unsigned spill = last << (8 - shift) & 0xFF;
        if (spill != 0)
            at[whole + 1] = static_cast<unsigned char>(at[whole + 1] | spill);
    }
}

// ORs the h rows of a glyph, each of w dots in glyph_row_size bytes, into
// the picture's rows from row on, from dot x on: put_bits for each row,
// with what is the same for every row worked out once.
void put_glyph(unsigned char *row, std::size_t row_size, long long x, const unsigned char *glyph,
               int glyph_row_size, int w, int h)
{
    if (x % 8 != 0 || w % 8 != 0) {
        for (int y = 0; y < h; y++)
            put_bits(row + y * row_size, x, glyph + y * glyph_row_size, w);
        return;
    }
    // A glyph of whole bytes on a byte's edge, as most are: its bytes as
    // they are.
    unsigned char *at = row + x / 8;
    for (int y = 0; y < h; y++, at += row_size, glyph += glyph_row_size)
        for (int i = 0; i < glyph_row_size; i++)
            at[i] = static_cast<unsigned char>(at[i] | glyph[i]);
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
        if (line.first == line.end)
            line.height = fonts[0]->layout.height;
        p.lines.push_back(line);
        p.width = std::max(p.width, line.width);
        p.height += line.height;
    };
    for (std::size_t i = 0; i < text.size(); i++) {
        const S_TEXT_GLYPH &g = text[i];
        if (g.font < 0) {
            close_line(i);
            line = {i + 1, i + 1, 0, 0};
            continue;
        }
        int w = fonts[g.font]->layout.width;
        if (wrap > 0 && line.width > 0 && line.width + w > wrap) {
            close_line(i);
            line = {i, i, 0, 0};
        }
        line.width += w;
        line.height = std::max(line.height, fonts[g.font]->layout.height);
    }
    // The text's last line, unless a line end closed it: a text ends in a
    // line end as a file of lines does. No text, no line.
    if (!text.empty() && text.back().font >= 0)
        close_line(text.size());
    return p;
}

S_CANVAS_CUT fit_canvas(S_TEXT_PICTURE *p, long long width, long long height)
{
    S_CANVAS_CUT cut;
    long long top = 0, widest = width;
    std::size_t kept = 0;
    for (; kept < p->lines.size() && top + p->lines[kept].height <= height; kept++) {
        top += p->lines[kept].height;
        if (p->lines[kept].width > width) {
            cut.wide++;
            widest = std::max(widest, p->lines[kept].width);
        }
    }
    // An empty line below the canvas is no loss.
    for (std::size_t i = kept; i < p->lines.size(); i++)
        if (p->lines[i].end > p->lines[i].first) {
            cut.lines++;
            cut.glyphs += static_cast<long long>(p->lines[i].end - p->lines[i].first);
        }
    p->lines.resize(kept);
    p->width = widest;
    p->height = height;
    return cut;
}

void crop_width(S_TEXT_PICTURE *p, long long width, std::vector<unsigned char> *dots)
{
    std::size_t from = picture_row_size(*p), to = static_cast<std::size_t>((width + 7) / 8);
    unsigned char last = row_end_mask(width);
    for (long long y = 0; y < p->height; y++) {
        unsigned char *row = dots->data() + y * to;
        std::memmove(row, dots->data() + y * from, to);
        row[to - 1] &= last;
    }
    dots->resize(to * static_cast<std::size_t>(p->height));
    p->width = width;
}

std::size_t picture_row_size(const S_TEXT_PICTURE &p) { return static_cast<std::size_t>((p.width + 7) / 8); }

namespace {

// Calls cell(row, x, f, ordinal, w, h) for each glyph of the picture:
// the first of the picture's rows that its cell takes, its cells' bottoms
// on its line's bottom, and the dot it starts at.
template <typename F>
void for_each_cell(const S_TEXT_PICTURE &p, const std::vector<S_TEXT_GLYPH> &text,
                   const std::vector<const S_FONT_VIEW *> &fonts, std::vector<unsigned char> *dots, F cell)
{
    std::size_t row_size = picture_row_size(p);
    dots->assign(row_size * static_cast<std::size_t>(p.height), 0);
    long long top = 0;
    for (const S_TEXT_LINE &line : p.lines) {
        long long x = 0;
        for (std::size_t i = line.first; i < line.end; i++) {
            const S_FONT_VIEW *f = fonts[text[i].font];
            int w = f->layout.width, h = f->layout.height;
            if (w > 0 && h > 0) // else a cell of no dots
                cell(dots->data() + (top + line.height - h) * row_size, x, f, text[i].ordinal, w, h);
            x += w;
        }
        top += line.height;
    }
}

// Whether dot (x, y) of an empty box of w x h dots is inked: its edge.
bool box_dot(int x, int y, int w, int h) { return x == 0 || y == 0 || x == w - 1 || y == h - 1; }

} // namespace

void draw_text(const S_TEXT_PICTURE &p, const std::vector<S_TEXT_GLYPH> &text,
               const std::vector<const S_FONT_VIEW *> &fonts, std::vector<unsigned char> *dots)
{
    std::size_t row_size = picture_row_size(p);
    for_each_cell(p, text, fonts, dots,
                  [row_size](unsigned char *row, long long x, const S_FONT_VIEW *f, long ordinal, int w, int h) {
                      if (ordinal >= 0) {
                          put_glyph(row, row_size, x, f->image() + layout_glyph_offset(f->layout, ordinal),
                                    f->layout.row_size, w, h);
                      } else {
                          // The box: its top and bottom rows, and its two sides.
                          put_bits(row, x, INK, w);
                          put_bits(row + (h - 1) * row_size, x, INK, w);
                          for (int y = 1; y < h - 1; y++) {
                              put_bits(row + y * row_size, x, INK, 1);
                              put_bits(row + y * row_size, x + w - 1, INK, 1);
                          }
                      }
                  });
}

void draw_text_by_dots(const S_TEXT_PICTURE &p, const std::vector<S_TEXT_GLYPH> &text,
                       const std::vector<const S_FONT_VIEW *> &fonts, std::vector<unsigned char> *dots)
{
    std::size_t row_size = picture_row_size(p);
    for_each_cell(p, text, fonts, dots,
                  [row_size](unsigned char *row, long long x, const S_FONT_VIEW *f, long ordinal, int w, int h) {
                      const unsigned char *glyph =
                          ordinal >= 0 ? f->image() + layout_glyph_offset(f->layout, ordinal) : nullptr;
                      for (int y = 0; y < h; y++)
                          for (int dx = 0; dx < w; dx++)
                              if (glyph != nullptr ? dot_at(glyph, f->layout.row_size, dx, y) : box_dot(dx, y, w, h))
                                  row[y * row_size + (x + dx) / 8] |= static_cast<unsigned char>(0x80 >> (x + dx) % 8);
                  });
}

std::size_t half_block_rows_room(const S_TEXT_PICTURE &p, long long first, long long end)
{
    return static_cast<std::size_t>((end - first + 1) / 2) * (half_block_room(static_cast<int>(p.width)) + 1);
}

char *half_block_rows(const S_TEXT_PICTURE &p, const std::vector<unsigned char> &dots, long long first,
                      long long end, char *out)
{
    std::size_t row_size = picture_row_size(p);
    int width = static_cast<int>(p.width);
    for (long long y = first; y < end; y += 2) {
        const unsigned char *upper = dots.data() + y * row_size;
        char *start = out;
        out = half_block_line(upper, y + 1 < p.height ? upper + row_size : nullptr, width, out);
        while (out > start && out[-1] == ' ')
            out--;
        *out++ = '\n';
    }
    return out;
}

std::size_t canvas_rows_room(const S_TEXT_PICTURE &p, long long first, long long end)
{
    // Each line the dots and a │ (3 bytes) either side.
    return static_cast<std::size_t>((end - first + 1) / 2) * (half_block_room(static_cast<int>(p.width)) + 7);
}

char *canvas_rows(const S_TEXT_PICTURE &p, const std::vector<unsigned char> &dots, long long first, long long end,
                  char *out)
{
    static const char SIDE[] = "\u2502";
    std::size_t row_size = picture_row_size(p);
    int width = static_cast<int>(p.width);
    for (long long y = first; y < end; y += 2) {
        const unsigned char *upper = dots.data() + y * row_size;
        std::memcpy(out, SIDE, 3);
        out = half_block_line(upper, y + 1 < p.height ? upper + row_size : nullptr, width, out + 3);
        std::memcpy(out, SIDE, 3);
        out[3] = '\n';
        out += 4;
    }
    return out;
}

std::string canvas_edge(const S_TEXT_PICTURE &p, bool top)
{
    std::string line = top ? "\u250C" : "\u2514";
    line.reserve(3 * static_cast<std::size_t>(p.width) + 7);
    for (long long x = 0; x < p.width; x++)
        line += "\u2500";
    return line + (top ? "\u2510\n" : "\u2518\n");
}

void text_pixels(const S_TEXT_PICTURE &p, const std::vector<unsigned char> &dots, int scale, int margin,
                 std::vector<unsigned char> *pixels)
{
    std::size_t row_size = picture_row_size(p);
    std::size_t across = static_cast<std::size_t>(p.width + 2 * margin) * scale;
    std::size_t side = static_cast<std::size_t>(margin) * scale;
    pixels->assign(across * static_cast<std::size_t>(p.height + 2 * margin) * scale, 0);
    if (pixels->empty())
        return;
    unsigned char *out = pixels->data() + side * across;
    for (long long y = 0; y < p.height; y++) {
        const unsigned char *row = dots.data() + y * row_size;
        unsigned char *first = out;
        out += side;
        for (long long x = 0; x < p.width; x++) {
            std::memset(out, row[x / 8] >> (7 - x % 8) & 1, scale);
            out += scale;
        }
        out += side;
        for (int copy = 1; copy < scale; copy++) {
            std::memcpy(out, first, across);
            out += across;
        }
    }
}
