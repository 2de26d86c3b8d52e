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
#include <string>

// Builds the bytes of a FONTX file from its text form. On an error returns
// false with the source line (counted from 1) and the message.
bool font_from_text(const std::string &text, std::string *file, int *error_line, std::string *error);

// What a file holds that its text form leaves out or makes up.
struct S_TEXT_LOSSES {
    std::size_t bytes_beyond;   // bytes after the last glyph, left out
    bool count_repaired;        // the count byte overflowed: the text lists
                                // every block, more than fontx make takes
    long glyphs_missing;        // the file ends this many glyphs short...
    unsigned first_missing;     // ...from this code: they are written blank
};

// Why the file, read as layout l, has no text form ("" when it has one): not
// a FONTX file, an unknown code type, a zero width or height, a block table
// cut short. size is the file's length; the image as take_layout wants it.
std::string text_form_refusal(const unsigned char *image, std::size_t size, const S_LAYOUT &l);

// Appends the text form of a file that has one to text, with each glyph's
// character from codec as a comment (none where codec is null), and says
// what it could not keep in losses.
void font_to_text(const unsigned char *image, const S_LAYOUT &l, S_CODEC *codec, std::string *text,
                  S_TEXT_LOSSES *losses);

#endif
