// The fonts a text is drawn in, as render and edit's preview draw it: each
// character from the first font that has it. Nothing here prints or exits.
#ifndef GLYPHPEEK_FONT_SET_H
#define GLYPHPEEK_FONT_SET_H

#include "encoding.h"
#include "font_view.h"

#include <string>
#include <vector>

// One font of the set: its view, the codec of its codes, whether its codes
// are the characters' Unicode code points, and where it pays, its code
// index (see index_for).
struct S_SET_FONT {
    S_FONT_VIEW view;
    S_CODEC codec;
    bool by_code_point;
    std::vector<long> index;
};

// The code of the one character utf8 in f, into *code; false where it has
// none: a single-byte font has a code for a character when its encoding
// gives one byte for it, a double-byte font when it gives two, or by its
// code point where its codes are Unicode and read so.
bool set_font_code(S_SET_FONT &f, const std::string &utf8, unsigned long *code);

// The ordinal of the glyph of utf8 in f, or -1 where f has none, its code
// in *code where it has one (see set_font_code). The glyph may lie past
// the file's end (see glyph_in_file).
long set_font_ordinal(S_SET_FONT &f, const std::string &utf8, unsigned long *code);

#endif
