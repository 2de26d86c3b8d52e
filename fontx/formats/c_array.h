// A FONTX file as C source, for firmware whose drivers read FONTX from
// memory: the file's bytes as an array NAME and its length NAME_len, named
// as xxd -i names them, so that a build can switch over from xxd.
#ifndef GLYPHPEEK_C_ARRAY_H
#define GLYPHPEEK_C_ARRAY_H

#include "pieces.h"
#include "font_view.h"

#include <string>

// The name xxd -i gives the array of the file at path, as the path is
// written: each byte but an ASCII letter or digit as _, and __ before it
// where it begins with a digit ("fonts/8x16.fnt" is fonts_8x16_fnt).
std::string xxd_name(const std::string &path);

// Why name cannot name the array in C99 and C++17 alike, or "": it wants
// a letter or _ first, then letters, digits and _, and no keyword of
// either language (nor main).
std::string not_a_c_name(const std::string &name);

// text made safe inside a C comment: no * (which could end it, or open
// another) and no ? (which could begin a trigraph), each written as \xHH.
std::string comment_safe(const std::string &text);

// The include guard of a header whose definitions are named after name:
// FONTX_NAME_H, in capitals, no _ doubled ("app_fon" is FONTX_APP_FON_H).
std::string include_guard(const std::string &name);

// Writes the C source of f's bytes, all of them, to sink in pieces (see
// S_PIECES): under a comment on the font (its name, size, code type, blocks
// and glyphs), as a header of static const definitions inside an include
// guard, or as a .c file of const definitions, after their extern
// declarations, which the comment gives to copy. Either compiles cleanly as
// C99 and as C++17. False when the sink stopped it.
bool font_to_c(const S_FONT_VIEW &f, const std::string &name, bool header, S_SINK sink, void *context);

// The same, appended to out.
void font_to_c(const S_FONT_VIEW &f, const std::string &name, bool header, std::string *out);

#endif
