// A set of fonts that text is taken from, as a display takes it, such as a
// single-byte font for ASCII and half-width kana beside a double-byte one
// for the rest: each character from the first font that holds it. render
// and edit's preview draw from such a set and subset divides characters
// among one; all decide by the one rule here.
#ifndef GLYPHPEEK_FONT_SET_H
#define GLYPHPEEK_FONT_SET_H

#include "encoding.h"
#include "font_view.h"

#include <string>
#include <vector>

// One font of the set: its view, the codec of its codes, whether its codes
// are the characters' Unicode code points, and its code index (see
// index_codes), or an empty one, for which the blocks are walked.
struct S_SET_FONT {
    S_FONT_VIEW view;
    S_CODEC codec;
    bool by_code_point = false;
    std::vector<long> index;
};

// Whether a font of the set has a code for a character: none in its
// encoding, one of other than the font's own size, or one it may hold.
enum E_SET_CODE { SET_NO_CODE, SET_OTHER_SIZE, SET_CODE };

// The code of the one valid UTF-8 character utf8 in f, by the rule of the
// set: a single-byte font has a character when its encoding gives one byte
// for it, a double-byte font when it gives two, or by its code point (up to
// U+FFFF) where its codes are Unicode and read so. *nbytes is the bytes the
// encoding gives, where it gives a code; *code is at most 0xFFFF where the
// answer is SET_CODE.
E_SET_CODE set_font_code(S_SET_FONT *f, const std::string &utf8, unsigned long *code, int *nbytes);

// The same rule for a font of that code type whose codes are read in c,
// through the encoding alone.
E_SET_CODE code_in_encoding(S_CODEC *c, bool single_byte, const std::string &utf8, unsigned long *code, int *nbytes);

// The ordinal of code's glyph in f, by its index where it has one, or -1
// where no block holds it.
long set_font_ordinal(const S_SET_FONT &f, unsigned long code);

#endif
