// Each code's character in one encoding, found for all the codes of a font
// at once: the codes go through the codec in long runs, a line feed or a
// carriage return between two codes, and the characters come back split at
// them. What a code gets is exactly char_of_code's: its one character, or
// none where its bytes are no character, only part of one, or several.
#ifndef GLYPHPEEK_CODE_TABLE_H
#define GLYPHPEEK_CODE_TABLE_H

#include "encoding.h"
#include "font_view.h"

#include <string_view>
#include <vector>

// One code's character.
struct S_CODE_CHAR {
    char utf8[4];      // its UTF-8, len bytes
    unsigned char len; // 0 for no character, or a code not asked for
    bool face;         // it has a face (see has_face)
};

struct S_CODE_TABLE {
    std::vector<S_CODE_CHAR> chars; // by code, up to the highest asked for
};

// The table of the codes whose flags in wanted (65,536 of them) are set, in
// c's encoding, which codec_open has opened.
void make_code_table(S_CODEC *c, const std::vector<bool> &wanted, S_CODE_TABLE *t);

// The table of every code whose glyph the file of f holds.
void code_table_of_font(S_CODEC *c, const S_FONT_VIEW &f, S_CODE_TABLE *t);

// code's character as char_of_code gives it, "" where it has none.
inline std::string_view table_char(const S_CODE_TABLE &t, unsigned code)
{
    if (code >= t.chars.size())
        return "";
    const S_CODE_CHAR &c = t.chars[code];
    return std::string_view(c.utf8, c.len);
}

// code's character as face_of_code gives it: "" for one without a face.
inline std::string_view table_face(const S_CODE_TABLE &t, unsigned code)
{
    if (code >= t.chars.size())
        return "";
    const S_CODE_CHAR &c = t.chars[code];
    return std::string_view(c.utf8, c.face ? c.len : 0);
}

#endif
