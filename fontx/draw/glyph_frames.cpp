#include "glyph_frames.h"

#include "codes.h"
#include "half_blocks.h"

#include <algorithm>
#include <cwchar>

namespace {

const char HEX[] = "0123456789ABCDEF";

// The 8 dots of each byte value as drawn, and where each dot's drawing
// ends in it, so that a row is drawn a byte at a time, not a dot.
struct S_DOTS {
    std::string drawn[256];
    unsigned char end[256][9];
    S_DOTS()
    {
        const std::string ink = "\u2588\u2588", blank = "  ";
        for (int b = 0; b < 256; b++) {
            char row[8 * 6];
            drawn[b].assign(row, put_dots(static_cast<unsigned char>(b), ink.data(), ink.size(), blank.data(),
                                          blank.size(), row));
            end[b][0] = 0;
            for (int x = 0; x < 8; x++)
                end[b][x + 1] = static_cast<unsigned char>(end[b][x] + (b & 0x80 >> x ? ink.size() : blank.size()));
        }
    }
};
const S_DOTS dots;

// The lines of dots a glyph of height rows takes: one a row, or compact
// one for two.
int dot_lines(int height, bool compact) { return compact ? (height + 1) / 2 : height; }

// The columns of dots a glyph of width dots takes: two a dot, or compact one.
int dot_columns(int width, bool compact) { return compact ? width : 2 * width; }

// Appends the bytes of row in hex, after a space.
void put_hex(const unsigned char *row, int row_size, std::string *out)
{
    out->push_back(' ');
    for (int b = 0; b < row_size; b++) {
        out->push_back(HEX[row[b] >> 4]);
        out->push_back(HEX[row[b] & 15]);
    }
}

// Appends the line of one glyph: its label (line -2), frame edge (-1 and
// the last), or dot line y, padded to cell columns unless it is the last.
void cell_line(const S_FRAMED &g, int line, int width, int height, int row_size, int cell, bool last, bool compact,
               std::string *out)
{
    int used;
    if (line == -2) {
        out->append(g.label);
        used = g.label_width;
    } else if (line == -1 || line == dot_lines(height, compact)) {
        out->push_back('+');
        out->append(dot_columns(width, compact), '-');
        out->push_back('+');
        used = dot_columns(width, compact) + 2;
    } else {
        out->push_back('|');
        int rows = compact ? 2 * line + 1 < height ? 2 : 1 : 1;
        const unsigned char *row = g.glyph + (compact ? 2 * line : line) * row_size;
        if (compact) {
            half_block_line(row, rows == 2 ? row + row_size : nullptr, width, out);
        } else {
            for (int x = 0; x < width; x += 8) {
                int n = width - x < 8 ? width - x : 8; // the padding bits are not drawn
                out->append(dots.drawn[row[x / 8]], 0, dots.end[row[x / 8]][n]);
            }
        }
        out->push_back('|');
        used = dot_columns(width, compact) + 2;
        if (row_size > 0) {
            for (int r = 0; r < rows; r++)
                put_hex(row + r * row_size, row_size, out);
            used += rows * (1 + 2 * row_size);
        }
    }
    if (!last)
        out->append(std::max(0, cell - used) + 2, ' ');
}

} // namespace

int columns_of(const std::string &utf8)
{
    wchar_t wc;
    std::mbstate_t state{};
    std::size_t n = std::mbrtowc(&wc, utf8.data(), utf8.size(), &state);
    if (n != utf8.size())
        return -1;
    return wcwidth(wc);
}

int framed_cell(const std::vector<S_FRAMED> &glyphs, int width, int height, int row_size, bool compact)
{
    int rows = compact && height > 1 ? 2 : 1; // the rows whose bytes stand beside a line
    int cell = dot_columns(width, compact) + 2 + (row_size > 0 ? rows * (1 + 2 * row_size) : 0);
    for (const S_FRAMED &g : glyphs)
        cell = std::max(cell, g.label_width);
    return cell;
}

std::size_t framed_across(int cell, int columns) { return std::max(1, (columns + 2) / (cell + 2)); }

void draw_framed_rows(const std::vector<S_FRAMED> &glyphs, std::size_t first, std::size_t end, int width, int height,
                      int row_size, int cell, std::size_t across, std::string *out, bool compact)
{
    // Each line of a cell takes at most 3 bytes a column (an inked dot's
    // two columns are 6 bytes), with two columns between cells.
    out->reserve(out->size() + (end - first) * (height + 4) * (3 * cell + 8));
    for (std::size_t row = first; row < end; row += across) {
        std::size_t row_end = std::min(end, row + across);
        if (row > 0)
            out->push_back('\n');
        for (int line = -2; line <= dot_lines(height, compact); line++) {
            std::size_t line_start = out->size();
            for (std::size_t i = row; i < row_end; i++)
                cell_line(glyphs[i], line, width, height, row_size, cell, i + 1 == row_end, compact, out);
            // A short label last on a line leaves no spaces behind it.
            std::size_t keep = out->find_last_not_of(' ');
            out->resize(keep == std::string::npos || keep < line_start ? line_start : keep + 1);
            out->push_back('\n');
        }
    }
}

void draw_framed(const std::vector<S_FRAMED> &glyphs, int width, int height, int row_size, int columns,
                 std::string *out, bool compact)
{
    int cell = framed_cell(glyphs, width, height, row_size, compact);
    draw_framed_rows(glyphs, 0, glyphs.size(), width, height, row_size, cell, framed_across(cell, columns), out,
                     compact);
}
