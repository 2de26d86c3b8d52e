// The text form of a font: every field and every glyph of a FONTX file as
// plain UTF-8 text that a person can read and edit, and that builds back to
// the same bytes.
#ifndef GLYPHPEEK_TEXT_FORM_H
#define GLYPHPEEK_TEXT_FORM_H

#include <string>

// Builds the bytes of a FONTX file from its text form. On an error returns
// false with the source line (counted from 1) and the message.
bool font_from_text(const std::string &text, std::string *file, int *error_line, std::string *error);

#endif
