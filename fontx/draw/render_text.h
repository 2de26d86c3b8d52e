// Text drawn in its fonts, as fontx render draws it: glyphs left to right,
// each as wide as its own font's cell; a line of text as tall as the
// tallest cell on it, the cells' bottoms in line; the lines one under
// another, from the left. The picture is dots, drawn on the terminal in
// half blocks or as the pixels of a PNG file. Nothing here prints or exits.
#ifndef GLYPHPEEK_RENDER_TEXT_H
#define GLYPHPEEK_RENDER_TEXT_H

#include "font_view.h"

#include <string>
#include <vector>

// One glyph of the text: glyph ordinal of font (an index into the fonts),
// or, ordinal -1, an empty box the size of that font's cell. Font -1 is the
// end of a line of the text.
struct S_TEXT_GLYPH {
    int font;
    long ordinal;
};
constexpr S_TEXT_GLYPH LINE_END = {-1, 0};

// A line of the picture: glyphs [first, end) of the text.
struct S_TEXT_LINE {
    std::size_t first, end;
    long long width; // dots
    int height;      // dots: the tallest cell on it, or the first font's
};

struct S_TEXT_PICTURE {
    std::vector<S_TEXT_LINE> lines;
    long long width = 0, height = 0; // dots: the widest line, and all of them
};

// Lays out the text, whose glyphs all lie in the fonts, the first font
// being the one of a line without glyphs. With wrap above 0, a line is
// broken before the glyph that would cross wrap dots; a glyph wider than
// that stands on a line of its own.
S_TEXT_PICTURE lay_out_text(const std::vector<S_TEXT_GLYPH> &text, const std::vector<const S_FONT_VIEW *> &fonts,
                            long long wrap);

// What a canvas of a display's size leaves out of a text laid out at its
// width: the lines of text below it (an empty one is no loss), and the
// glyphs on them; and the
// glyphs of the lines it keeps that cross its right edge, each wider than
// the canvas and so on a line of its own.
struct S_CANVAS_CUT {
    long long lines = 0, glyphs = 0;
    long long wide = 0;
};

// Makes the picture, laid out with a wrap of width, a canvas of width x
// height dots: the lines that fit whole in its height are kept, the others
// dropped, and the picture is that tall, blank below its text. It is that
// wide but where a glyph crosses the right edge, for draw_text to draw;
// crop_width then cuts it to width.
S_CANVAS_CUT fit_canvas(S_TEXT_PICTURE *p, long long width, long long height);

// Cuts the picture's dots to the first width of each row, width not above
// the picture's.
void crop_width(S_TEXT_PICTURE *p, long long width, std::vector<unsigned char> *dots);

// The bytes a row of the picture's dots takes: packed as a glyph row is,
// the most significant bit of a byte its leftmost dot.
std::size_t picture_row_size(const S_TEXT_PICTURE &p);

// Draws the picture's dots, row after row, into dots: a glyph of whole
// bytes on a byte's edge, as an 8 or 16 dots wide glyph after others of such
// widths, by its bytes as they are; any other a byte at a time, shifted.
void draw_text(const S_TEXT_PICTURE &p, const std::vector<S_TEXT_GLYPH> &text,
               const std::vector<const S_FONT_VIEW *> &fonts, std::vector<unsigned char> *dots);

// The same, plainly, a dot at a time: what draw_text must draw, as the
// fuzz target and the tests check.
void draw_text_by_dots(const S_TEXT_PICTURE &p, const std::vector<S_TEXT_GLYPH> &text,
                       const std::vector<const S_FONT_VIEW *> &fonts, std::vector<unsigned char> *dots);

// Writes the rows from first to end of the picture's dots in half blocks
// (see half_blocks.h) at out, a line for each two rows, and returns the
// end: first is even, and so is end unless it is the picture's height. No
// line ends in spaces. out has half_block_rows_room bytes of room.
std::size_t half_block_rows_room(const S_TEXT_PICTURE &p, long long first, long long end);
char *half_block_rows(const S_TEXT_PICTURE &p, const std::vector<unsigned char> &dots, long long first,
                      long long end, char *out);

// The same for a canvas: every line of the canvas's full width, blank
// dots as spaces, between two lines of box drawing (│), the canvas's edge;
// canvas_edge writes its line above (top) or below, ┌──┐ or └──┘. A
// canvas of an odd height has its last line half outside.
std::size_t canvas_rows_room(const S_TEXT_PICTURE &p, long long first, long long end);
char *canvas_rows(const S_TEXT_PICTURE &p, const std::vector<unsigned char> &dots, long long first, long long end,
                  char *out);
std::string canvas_edge(const S_TEXT_PICTURE &p, bool top);

// The picture's pixels for png_of_pixels: each dot scale x scale pixels,
// 0 where blank and 1 where inked, with margin blank dots around it.
void text_pixels(const S_TEXT_PICTURE &p, const std::vector<unsigned char> &dots, int scale, int margin,
                 std::vector<unsigned char> *pixels);

#endif
