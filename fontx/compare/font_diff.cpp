#include "font_diff.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The bits of each byte of a glyph row that are compared: the dots inside
// the width, or every bit of the row's bytes where the padding counts;
// none past the row's bytes.
std::vector<unsigned char> row_masks(const S_LAYOUT &l, bool padding, int bytes)
{
    std::vector<unsigned char> masks(static_cast<std::size_t>(bytes), 0);
    for (int i = 0; i < l.row_size && i < bytes; i++) {
        int dots = padding ? 8 : std::min(8, l.width - 8 * i);
        masks[i] = static_cast<unsigned char>(0xFF00 >> dots);
    }
    return masks;
}

// Each code's glyph in f, those the file ends before taken out and counted.
void code_glyphs(const S_FONT_VIEW &f, S_CODE_GLYPHS *g)
{
    index_codes(f.image(), f.layout, &g->index);
    int64_t in_file = glyphs_in_file(f.layout);
    for (long &n : g->index) {
        if (n >= 0 && n >= in_file) {
            g->missing++;
            if (g->first_missing < 0 || n < g->first_missing)
                g->first_missing = n;
            n = -1;
        }
    }
}

} // namespace

void diff_fonts(const S_FONT_VIEW &a, const S_FONT_VIEW &b, bool padding, S_FONT_DIFF *d)
{
    code_glyphs(a, &d->a);
    code_glyphs(b, &d->b);
    const S_LAYOUT &la = a.layout, &lb = b.layout;
    int height = std::max(la.height, lb.height), bytes = std::max(la.row_size, lb.row_size);
    std::vector<unsigned char> ma = row_masks(la, padding, bytes), mb = row_masks(lb, padding, bytes);
    // One cell, every bit of it compared: the glyphs' bytes at once.
    bool whole = la.width == lb.width && la.height == lb.height &&
                 std::all_of(ma.begin(), ma.end(), [](unsigned char m) { return m == 0xFF; });
    for (unsigned code = 0; code <= 0xFFFF; code++) {
        long na = d->a.index[code], nb = d->b.index[code];
        if (na < 0 || nb < 0) {
            if (na >= 0)
                d->only_a.push_back(code);
            else if (nb >= 0)
                d->only_b.push_back(code);
            continue;
        }
        const unsigned char *ga = a.image() + layout_glyph_offset(la, na), *gb = b.image() + layout_glyph_offset(lb, nb);
        bool same = true;
        if (whole) {
            same = std::memcmp(ga, gb, static_cast<std::size_t>(la.glyph_bytes)) == 0;
        } else {
            for (int y = 0; y < height && same; y++)
                for (int i = 0; i < bytes; i++) {
                    unsigned pa = y < la.height && i < la.row_size ? ga[y * la.row_size + i] & ma[i] : 0;
                    unsigned pb = y < lb.height && i < lb.row_size ? gb[y * lb.row_size + i] & mb[i] : 0;
                    if (pa != pb) {
                        same = false;
                        break;
                    }
                }
        }
        if (same)
            d->same++;
        else
            d->differ.push_back(code);
    }
}
