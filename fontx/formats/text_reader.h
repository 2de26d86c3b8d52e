// The text form of a font: every field and every glyph of a FONTX file as
// plain UTF-8 text that a person can read and edit, and that builds back to
// the same bytes. This is its reader, which fontx make and the label font
// of fontx chart use; text_writer.h writes it.
//
// A source is lines; a ; starts a comment that runs to the end of the line,
// and blank lines are ignored. Before the first glyph come the header lines:
//   name "DEMO16"       the name field, up to 8 bytes: quoted, or one bare
//                       word; \xHH, \\ and \" stand for a byte, \ and ";
//                       every other byte must be printable ASCII. NULs pad
//                       it to 8 bytes. No name line: all NULs.
//   size 16 16          width and height in dots, 1 to 255 (required)
//   codetype 1          0: single-byte, 256 glyphs for codes 00-ff, no
//                       blocks; 1 (the default): double-byte, with blocks
//   block 824f 8258     a code block, first and last code in hexadecimal,
//                       at most 255 of them, in file order. A double-byte
//                       source without block lines gets its blocks from
//                       the runs of its glyphs' codes.
// then the glyphs, in any order:
//   glyph 824f          the glyph for that code, followed by its rows
//   ..##..##            one row per line, height of them: # an inked dot,
//                       . a blank one, exactly width of them
//   ..##.|###           then, only where the width is not a multiple of 8,
//                       optionally | and the row's padding bits, as many
//                       as fill the last byte (left out: blank)
// A glyph the source does not give is blank. Where blocks overlap, a code
// given again fills the next block that holds it.
#ifndef GLYPHPEEK_TEXT_READER_H
#define GLYPHPEEK_TEXT_READER_H

#include "font_builder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A source read in pieces, so that a large one need not be held whole:
// each piece ends with a line feed, but the last. The fields are the
// reading's own.
struct S_TEXT_READER {
    S_FONT_BUILDER font;       // the header so far, and from the first glyph
                               // line on the glyphs, blank until given
    long long line = 0;        // lines taken
    bool has_name = false;
    bool has_code_type = false;
    long nglyphs = 0;          // glyphs the blocks hold

    // From the first glyph line on: where each glyph goes.
    bool in_glyphs = false;
    bool by_code = false;      // no block lines: a place for each code as it comes
    int row_size = 0;          // bytes a row
    std::size_t glyph_bytes = 0;
    std::vector<int32_t> first_of_code; // the first place of each code, -1 for none
    std::vector<int32_t> next_same;     // the next place of the same code, -1 for
                                        // none; empty where no blocks overlap
    std::vector<long long> given_at;    // the line that gave each place, 0 for none

    // The glyph whose rows come now.
    long ordinal = -1;
    unsigned code = 0;
    long long glyph_line = 0;
    int rows = 0;
};

// Takes the lines of one piece. On an error returns false with the line and
// the message, and the reading is over.
bool text_reader_take(S_TEXT_READER *r, const char *text, std::size_t size, long long *error_line,
                      std::string *error);

// After the last piece: the font is whole in r->font, or false with the line
// and message.
bool text_reader_finish(S_TEXT_READER *r, long long *error_line, std::string *error);

// Reads a whole source at once into font.
bool font_from_text(const std::string &text, S_FONT_BUILDER *font, long long *error_line, std::string *error);

#endif
