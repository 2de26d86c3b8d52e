// fontx diff's drawing: each difference an entry of one glyph or two side
// by side (one under the other where the line is too short for both), each
// glyph as fontx show --compact frames it (half blocks, its rows' bytes
// beside them), under its label; entries side by side as many as the line
// holds. The glyphs of one entry may have different cells.
#ifndef GLYPHPEEK_DIFF_DRAWING_H
#define GLYPHPEEK_DIFF_DRAWING_H

#include "pieces.h"

#include <string>
#include <vector>

struct S_DIFF_GLYPH {
    std::string label;          // UTF-8, one line
    int label_width;            // its width in terminal columns
    const unsigned char *glyph; // row_size * height bytes
    int width, height, row_size;
};

// The glyphs of one entry, left to right.
typedef std::vector<S_DIFF_GLYPH> S_DIFF_ENTRY;

// Appends the drawing of the entries to out, wrapped at columns: no line
// ends in spaces, and a blank line comes before each row of entries.
void draw_entries(const std::vector<S_DIFF_ENTRY> &entries, int columns, S_PIECES *out);

#endif
