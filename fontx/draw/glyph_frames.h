// Glyphs drawn for a UTF-8 terminal, as fontx show draws them: each one
// under its label, two columns a dot ("██" inked, two spaces blank), inside
// a frame of ASCII characters that shows its true width and height, with
// each row's bytes in hex beside it as one number (3FE0), padding bits
// included. Glyphs stand
// side by side, as many as the line has room for.
//
// Compact, as fontx show --compact draws them, the dots are half blocks
// (see half_blocks.h), one column a dot and two rows a line, in the same
// frame, each line with the bytes of its two rows beside it (3FE0 3FF0).
#ifndef GLYPHPEEK_GLYPH_FRAMES_H
#define GLYPHPEEK_GLYPH_FRAMES_H

#include <string>
#include <vector>

// Columns the UTF-8 character takes on a terminal, or -1 where it has no
// width to trust: for labels, under the locale's LC_CTYPE.
int columns_of(const std::string &utf8);

struct S_FRAMED {
    std::string label;          // UTF-8, one line
    int label_width;            // its width in terminal columns
    const unsigned char *glyph; // row_size * height bytes
};

// Appends the drawing of glyphs, all width x height dots, to out, wrapped
// at columns. No line ends in spaces; a blank line parts the rows of glyphs.
void draw_framed(const std::vector<S_FRAMED> &glyphs, int width, int height, int row_size, int columns,
                 std::string *out, bool compact = false);

// The same in parts, for output written as it is drawn: the columns of each
// glyph's cell, the glyphs a row holds, and the rows of glyphs from glyph
// first (a multiple of across) to end, with the blank line before each.
int framed_cell(const std::vector<S_FRAMED> &glyphs, int width, int height, int row_size, bool compact);
std::size_t framed_across(int cell, int columns);
void draw_framed_rows(const std::vector<S_FRAMED> &glyphs, std::size_t first, std::size_t end, int width, int height,
                      int row_size, int cell, std::size_t across, std::string *out, bool compact = false);

#endif
