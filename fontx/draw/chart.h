// A code chart of a font: every glyph in a grid of 16 columns (the low hex
// digit of the code) and one row for each run of 16 codes that holds a
// glyph, labelled in hex, drawn into a buffer of pixels. Codes the font
// does not hold are shaded; where the high byte of the code changes, a new
// band begins under a heading of its own (81xx).
//
// The labels are drawn with a small font that the program carries in the
// text form of fontx make (fontx/labels.txt). Nothing here prints or exits.
#ifndef GLYPHPEEK_CHART_H
#define GLYPHPEEK_CHART_H

#include "font_view.h"

#include <string>
#include <vector>

// A chart's pixels are indices into CHART_GREYS.
enum S_INK : unsigned char {
    INK_PAPER,  // white: the page and blank dots
    INK_DOT,    // black: a glyph's dot, a label
    INK_RULE,   // grey: the lines between cells
    INK_ABSENT, // light grey: a code the font does not hold, or not charted
};
constexpr int CHART_INKS = 4;
constexpr unsigned char CHART_GREYS[CHART_INKS] = {255, 0, 136, 204};

// The label font: 5 x 7 dots a character, 6 from one to the next.
constexpr int LABEL_WIDTH = 5;
constexpr int LABEL_HEIGHT = 7;
constexpr int LABEL_ADVANCE = 6;

// The label font, built from the text the program carries. False with the
// reason in err only if that text does not build.
bool load_label_font(S_FONT_VIEW *labels, std::string *err);

// Where everything of a chart lies, in pixels. A cell is the space inside
// its rules; a rule is one pixel, between cells and around the grid.
struct S_CHART_PLAN {
    int width_dots, height_dots;  // the font's glyph size
    int scale;                    // pixels a glyph dot, each way
    int label_scale;              // pixels a label dot, each way
    int pad;                      // between a cell's rules and its glyph
    int margin;                   // around the chart, and between bands
    int cell_width, cell_height;  // inside the rules
    int digits;                   // hex digits of a row label: 2, or 4 above FF
    int label_width;              // the column of row labels, left of the grid
    int heading_height;           // the column labels above each band
    std::vector<unsigned> rows;   // the first code of each row, ascending
    long long width, height;      // the whole chart
    std::vector<long> ordinal;    // for each code 0-FFFF: the glyph charted
                                  // there, or -1 (not held or not charted)
    long missing;                 // glyphs charted that lie beyond the end
    unsigned first_missing;       // of the file (drawn shaded); the first's code
};

// Plans the chart of codes first to last (inclusive) of a font whose glyphs
// are not empty. scale 0 chooses the smallest scale at which a glyph is at
// least 16 pixels high. No rows means that no glyph lies in the range.
S_CHART_PLAN plan_chart(const S_FONT_VIEW &font, int scale, unsigned first, unsigned last);

// Draws a planned chart, of at most PNG_MAX_PIXELS (png_write.h), into
// pixels (width x height bytes, row after row).
void draw_chart(const S_CHART_PLAN &plan, const S_FONT_VIEW &font, const S_FONT_VIEW &labels,
                std::vector<unsigned char> *pixels);

#endif
