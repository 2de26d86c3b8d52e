// Two fonts compared by code, as fontx diff compares them: the codes that
// only one font holds, and of those both hold, the glyphs whose dots
// differ. Glyphs are laid over one another at their top left corners, each
// blank beyond its own cell, so that fonts of different cells compare by
// their ink; the padding bits beyond the width count as dots only where
// asked. Codes are numbers: a single-byte font's 0x41 is a double-byte
// one's 0x0041. Nothing here prints.
#ifndef GLYPHPEEK_FONT_DIFF_H
#define GLYPHPEEK_FONT_DIFF_H

#include "font_view.h"

#include <vector>

// What one font holds of a code.
struct S_CODE_GLYPHS {
    std::vector<long> index; // by code: the glyph's ordinal, or -1 (see index_codes)
    long missing = 0;        // codes whose glyph the file ends before, taken as not in the font
    long first_missing = -1; // the lowest such glyph's ordinal
};

struct S_FONT_DIFF {
    std::vector<unsigned> only_a, only_b; // codes one font alone holds, in order
    std::vector<unsigned> differ;         // codes both hold whose glyphs differ, in order
    unsigned long long same = 0;          // codes both hold, of the same glyph
    S_CODE_GLYPHS a, b;
};

// Compares font a with font b, code by code; padding: the padding bits count.
void diff_fonts(const S_FONT_VIEW &a, const S_FONT_VIEW &b, bool padding, S_FONT_DIFF *d);

#endif
