// fontx transform's steps: each turns a glyph of one cell into a glyph of
// another, and a run of them is taken glyph by glyph, every glyph through
// the same room. Each step is written twice: dot by dot, the plain
// definition, and a row at a time, which the program runs and the tests
// hold to the plain one. A step reads the dots inside its cell alone and
// leaves its glyph's padding bits clear. Nothing here prints or exits.
#ifndef GLYPHPEEK_GLYPH_STEPS_H
#define GLYPHPEEK_GLYPH_STEPS_H

#include <string>
#include <vector>

enum E_STEP {
    STEP_ROTATE, // clockwise, n degrees: 90, 180 or 270
    STEP_FLIP,   // n 'h': left to right, 'v': top to bottom
    STEP_SCALE,  // each dot n x n
    STEP_BOLD,   // each dot whose left neighbour is set, set
    STEP_INVERT, // each dot of the cell flipped
    STEP_CELL,   // the glyph at (x, y) in a cell of width x height
};

struct S_STEP {
    int kind = STEP_ROTATE;
    int n = 0;
    int width = 0, height = 0; // a cell's new cell, dots
    int x = 0, y = 0;          // where a cell's old top left dot goes; may be negative
};

struct S_CELL {
    long width, height; // dots; a step may make more than a file holds
};

// The cell that step makes of a glyph of cell c.
S_CELL step_cell(const S_STEP &step, S_CELL c);

// A step as the command line gives it, for messages: "--rotate 90",
// "--cell 8x8 --offset -1,0".
std::string step_words(const S_STEP &step);

// A run of steps, begun on a cell whose every step's cell is 1 to 255
// dots a side, and the room its glyphs go through.
struct S_TRANSFORM {
    std::vector<S_STEP> steps;
    std::vector<S_CELL> cells;          // before each step, and after the last
    bool plain = false;                 // every step dot by dot
    std::vector<unsigned char> room[3]; // the glyph cleared of its padding, and between steps
    std::vector<unsigned char> row;     // a row in the making
    // Of each step, what its new cell cut: dots, and glyphs that lost some.
    std::vector<unsigned long long> cut_dots, cut_glyphs;
};

void transform_begin(S_TRANSFORM *t, const std::vector<S_STEP> &steps, S_CELL cell);

// Bytes a glyph takes before the steps and after them.
std::size_t transform_in_bytes(const S_TRANSFORM &t);
std::size_t transform_out_bytes(const S_TRANSFORM &t);

// Glyph in, of the first cell, its padding bits whatever they are, through
// every step into out, of the last cell; counts what the steps cut.
void transform_glyph(S_TRANSFORM *t, const unsigned char *in, unsigned char *out);

#endif
