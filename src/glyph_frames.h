// Glyphs drawn for a UTF-8 terminal, as fontx show draws them: each one
// under its label, two columns a dot ("██" inked, two spaces blank), inside
// a frame of ASCII characters that shows its true width and height, with
// each row's bytes in hex beside it as one number (3FE0), padding bits
// included. Glyphs stand
// side by side, as many as the line has room for.
#ifndef GLYPHPEEK_GLYPH_FRAMES_H
#define GLYPHPEEK_GLYPH_FRAMES_H

#include <string>
#include <vector>

struct S_FRAMED {
    std::string label;          // UTF-8, one line
    int label_width;            // its width in terminal columns
    const unsigned char *glyph; // row_size * height bytes
};

// Appends the drawing of glyphs, all width x height dots, to out, wrapped
// at columns. No line ends in spaces; a blank line parts the rows of glyphs.
void draw_framed(const std::vector<S_FRAMED> &glyphs, int width, int height, int row_size, int columns,
                 std::string *out);

#endif
