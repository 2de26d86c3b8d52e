#include "diff_drawing.h"

#include "glyph_frames.h"

#include <algorithm>

namespace {

// Lines drawn, each with its width in terminal columns, and the widest.
struct S_BLOCK {
    std::vector<std::string> lines;
    std::vector<int> widths;
    int width = 0;
};

// Columns of a line of ASCII and half blocks: each character one.
int frame_columns(const std::string &line)
{
    int n = 0;
    for (unsigned char c : line)
        n += (c & 0xC0) != 0x80;
    return n;
}

// One glyph framed as show --compact frames it.
S_BLOCK glyph_block(const S_DIFF_GLYPH &g)
{
    std::string drawn;
    draw_framed({{g.label, g.label_width, g.glyph}}, g.width, g.height, g.row_size, 1, &drawn, true);
    S_BLOCK b;
    for (std::size_t at = 0; at < drawn.size();) {
        std::size_t end = drawn.find('\n', at);
        b.lines.push_back(drawn.substr(at, end - at));
        b.widths.push_back(b.lines.size() == 1 ? g.label_width : frame_columns(b.lines.back()));
        b.width = std::max(b.width, b.widths.back());
        at = end + 1;
    }
    return b;
}

// Appends block b to the right of row, gap columns after its widest line.
void beside(const S_BLOCK &b, int gap, S_BLOCK *row)
{
    int left = row->lines.empty() ? 0 : row->width + gap;
    std::size_t lines = std::max(row->lines.size(), b.lines.size());
    row->lines.resize(lines);
    row->widths.resize(lines, 0);
    for (std::size_t i = 0; i < b.lines.size(); i++) {
        if (b.lines[i].empty())
            continue;
        row->lines[i].append(static_cast<std::size_t>(left - row->widths[i]), ' ');
        row->lines[i] += b.lines[i];
        row->widths[i] = left + b.widths[i];
    }
    row->width = left + b.width;
}

// An entry's glyphs side by side, or where that is wider than the line,
// which a terminal would wrap into garbage, one under another.
S_BLOCK entry_block(const S_DIFF_ENTRY &e, int columns)
{
    S_BLOCK b;
    for (const S_DIFF_GLYPH &g : e)
        beside(glyph_block(g), 2, &b);
    if (b.width <= columns || e.size() < 2)
        return b;
    b = S_BLOCK();
    for (const S_DIFF_GLYPH &g : e) {
        S_BLOCK one = glyph_block(g);
        b.lines.insert(b.lines.end(), one.lines.begin(), one.lines.end());
        b.widths.insert(b.widths.end(), one.widths.begin(), one.widths.end());
        b.width = std::max(b.width, one.width);
    }
    return b;
}

void put_row(const S_BLOCK &row, S_PIECES *out)
{
    out->put("\n", 1);
    for (const std::string &line : row.lines) {
        out->put(line);
        out->put("\n", 1);
    }
}

} // namespace

void draw_entries(const std::vector<S_DIFF_ENTRY> &entries, int columns, S_PIECES *out)
{
    // Entries of two glyphs stand further apart than the glyphs of one.
    S_BLOCK row;
    for (const S_DIFF_ENTRY &e : entries) {
        S_BLOCK b = entry_block(e, columns);
        int gap = e.size() > 1 ? 6 : 2;
        if (!row.lines.empty() && row.width + gap + b.width > columns) {
            put_row(row, out);
            row = S_BLOCK();
        }
        beside(b, gap, &row);
    }
    if (!row.lines.empty())
        put_row(row, out);
}
