/*
 * Draws glyphs in rows of equal cells, one text line at a time. draw_framed works out the cell
 * width and how many cells fit across, then asks cell_line for the same line of each glyph in
 * turn. Both count terminal columns rather than bytes, since an inked dot is two columns but six
 * bytes.
 */
#include "glyph_frames.h"

#include "font.h"

#include <algorithm>

namespace {

const char HEX[] = "0123456789ABCDEF";

// Appends the line of one glyph: its label (line -2), frame edge (-1 and
// height), or dot row y, padded to cell columns unless it is the last.
void cell_line(const S_FRAMED &g, int line, int width, int height, int row_size, int cell, bool last,
               std::string *out)
{
    int used;
    if (line == -2) {
        out->append(g.label);
        used = g.label_width;
    } else if (line == -1 || line == height) {
        out->push_back('+');
        out->append(2 * width, '-');
        out->push_back('+');
        used = 2 * width + 2;
    } else {
        out->push_back('|');
        for (int x = 0; x < width; x++)
            out->append(dot_at(g.glyph, row_size, x, line) ? "\u2588\u2588" : "  ");
        out->push_back('|');
        const unsigned char *row = g.glyph + line * row_size;
        if (row_size > 0)
            out->push_back(' ');
        for (int b = 0; b < row_size; b++) {
            out->push_back(HEX[row[b] >> 4]);
            out->push_back(HEX[row[b] & 15]);
        }
        // Must agree with the cell formula in draw_framed: 12 dots in 2 bytes take 24 + 2 + 1 + 4
        // = 31 columns.
        used = 2 * width + 2 + (row_size > 0) + 2 * row_size;
    }
    if (!last)
        out->append(std::max(0, cell - used) + 2, ' ');
}

} // namespace

void draw_framed(const std::vector<S_FRAMED> &glyphs, int width, int height, int row_size, int columns,
                 std::string *out)
{
    int cell = 2 * width + 2 + (row_size > 0) + 2 * row_size;
    for (const S_FRAMED &g : glyphs)
        cell = std::max(cell, g.label_width);
    // The last cell has no 2-column gap after it, hence columns + 2: with cells of 31, 64 columns
    // give 66 / 33 = 2. At least one glyph is drawn however narrow the terminal.
    std::size_t across = std::max(1, (columns + 2) / (cell + 2));
    for (std::size_t first = 0; first < glyphs.size(); first += across) {
        std::size_t end = std::min(glyphs.size(), first + across);
        if (first > 0)
            out->push_back('\n');
        for (int line = -2; line <= height; line++) {
            std::size_t line_start = out->size();
            for (std::size_t i = first; i < end; i++)
                cell_line(glyphs[i], line, width, height, row_size, cell, i + 1 == end, out);
            // A short label last on a line leaves no spaces behind it.
            std::size_t keep = out->find_last_not_of(' ');
            // On a line of spaces only, the search lands in an earlier line; line_start keeps that
            // text from being cut.
            out->resize(keep == std::string::npos || keep < line_start ? line_start : keep + 1);
            out->push_back('\n');
        }
    }
}
