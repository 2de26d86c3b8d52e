// The text form of a font (see text_reader.h), as fontx text writes it:
// the header lines, every block, and every glyph the file holds, each
// with its character as a comment.
#ifndef GLYPHPEEK_TEXT_WRITER_H
#define GLYPHPEEK_TEXT_WRITER_H

#include "encoding.h"
#include "pieces.h"
#include "font_view.h"

#include <cstddef>
#include <string>

// What a file holds that its text form leaves out or makes up.
struct S_TEXT_LOSSES {
    std::size_t bytes_beyond;   // bytes after the last glyph, left out
    bool count_repaired;        // the count byte overflowed: the text lists
                                // every block, more than fontx make takes
    long glyphs_missing;        // the file ends this many glyphs short...
    unsigned first_missing;     // ...from this code: the text leaves them
                                // out, and so they come back blank
};

// Why the font has no text form ("" when it has one): not a FONTX file, an
// unknown code type, a zero width or height, a block table cut short.
std::string text_form_refusal(const S_FONT_VIEW &font);

// Writes the text form of a font that has one to sink, in pieces (see
// S_PIECES), each glyph's character from codec as a comment (none where
// codec is null), and says what it could not keep in losses. False when the
// sink stopped it.
bool font_to_text(const S_FONT_VIEW &font, S_CODEC *codec, S_SINK sink, void *context, S_TEXT_LOSSES *losses);

// The same, appended to text.
void font_to_text(const S_FONT_VIEW &font, S_CODEC *codec, std::string *text, S_TEXT_LOSSES *losses);

#endif
