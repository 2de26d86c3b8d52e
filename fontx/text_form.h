// The text form of a font: every field and every glyph of a FONTX file as
// plain UTF-8 text that a person can read and edit, and that builds back to
// the same bytes.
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
//                       at most 255 of them, in file order
// then the glyphs, in any order:
//   glyph 824f          the glyph for that code, followed by its rows
//   ..##..##            one row per line, height of them: # an inked dot,
//                       . a blank one, exactly width of them
//   ..##|###            then, only where the width is not a multiple of 8,
//                       optionally | and the row's padding bits, as many
//                       as fill the last byte (left out: blank)
// A glyph the source does not give is blank. Where blocks overlap, a code
// given again fills the next block that holds it.
#ifndef GLYPHPEEK_TEXT_FORM_H
#define GLYPHPEEK_TEXT_FORM_H

#include "encoding.h"
#include "font.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Builds the bytes of a FONTX file from its text form. On an error returns
// false with the source line (counted from 1) and the message.
bool font_from_text(const std::string &text, std::string *file, int *error_line, std::string *error);
bool font_from_text(const char *text, std::size_t size, std::string *file, int *error_line, std::string *error);

// A source read in pieces, so that a large one need not be held whole:
// each piece ends with a line feed, but the last. The fields are the
// reading's own.
struct S_TEXT_READER {
    std::string file;          // the font's bytes, from the first glyph on
    int line = 0;              // lines taken

    // The header lines so far.
    std::string name;          // the name field, unpadded
    bool has_name = false;
    int width = 0, height = 0; // dots; 0 until the size line
    int code_type = CODE_TYPE_DOUBLE;
    bool has_code_type = false;
    std::vector<std::pair<unsigned, unsigned>> blocks; // (first, last) in file order
    long nglyphs = 0;          // glyphs the blocks hold

    // From the first glyph line on: where each glyph goes.
    bool in_glyphs = false;
    int row_size = 0;          // bytes a row
    std::size_t glyph_bytes = 0;
    std::size_t glyphs_at = 0; // offset of glyph 0 in the file
    std::vector<int32_t> first_of_code; // the first ordinal of each code, -1 for none
    std::vector<int32_t> next_same;     // the next ordinal of the same code, -1 for
                                        // none; empty where no blocks overlap
    std::vector<int> given_at;          // the line that gave each glyph, 0 for none

    // The glyph whose rows come now.
    long ordinal = -1;
    unsigned code = 0;
    int glyph_line = 0;
    int rows = 0;
};

// Takes the lines of one piece. On an error returns false with the line and
// the message, and the reading is over.
bool text_reader_take(S_TEXT_READER *r, const char *text, std::size_t size, int *error_line, std::string *error);

// After the last piece: the file's bytes, or false with the line and message.
bool text_reader_finish(S_TEXT_READER *r, std::string *file, int *error_line, std::string *error);

// What a file holds that its text form leaves out or makes up.
struct S_TEXT_LOSSES {
    std::size_t bytes_beyond;   // bytes after the last glyph, left out
    bool count_repaired;        // the count byte overflowed: the text lists
                                // every block, more than fontx make takes
    long glyphs_missing;        // the file ends this many glyphs short...
    unsigned first_missing;     // ...from this code: the text leaves them
                                // out, and so they come back blank
};

// Why the file, read as layout l, has no text form ("" when it has one): not
// a FONTX file, an unknown code type, a zero width or height, a block table
// cut short. size is the file's length; the image as take_layout wants it.
std::string text_form_refusal(const unsigned char *image, std::size_t size, const S_LAYOUT &l);

// Receives the text form in pieces as it is made; returns false to stop
// the writing (a write that failed).
typedef bool (*S_TEXT_SINK)(const char *bytes, std::size_t n, void *context);

// Writes the text form of a file that has one to sink, in pieces of about a
// mebibyte, each glyph's character from codec as a comment (none where codec
// is null), and says what it could not keep in losses. False when the sink
// stopped it.
bool font_to_text(const unsigned char *image, const S_LAYOUT &l, S_CODEC *codec, S_TEXT_SINK sink, void *context,
                  S_TEXT_LOSSES *losses);

// The same, appended to text.
void font_to_text(const unsigned char *image, const S_LAYOUT &l, S_CODEC *codec, std::string *text,
                  S_TEXT_LOSSES *losses);

#endif
