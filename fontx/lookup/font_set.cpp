/*
 * Decides whether a font has a code for a character, then finds that code's glyph ordinal; the
 * second step expects a code that came with SET_CODE.
 */
#include "font_set.h"

#include "items.h"

E_SET_CODE set_font_code(S_SET_FONT *f, const std::string &utf8, unsigned long *code, int *nbytes)
{
    if (f->by_code_point) {
        // What UCS-2BE gives, without a conversion per character.
        *code = code_point_of(utf8);
        *nbytes = 2;
        // U+1F600 is turned away here, with *code and *nbytes already written.
        return *code > 0xFFFF ? SET_NO_CODE : SET_CODE;
    }
    return code_in_encoding(&f->codec, f->view.layout.single_byte, utf8, code, nbytes);
}

E_SET_CODE code_in_encoding(S_CODEC *c, bool single_byte, const std::string &utf8, unsigned long *code, int *nbytes)
{
    if (!code_of_char(c, utf8, code, nbytes))
        return SET_NO_CODE;
    return *nbytes == (single_byte ? 1 : 2) ? SET_CODE : SET_OTHER_SIZE;
}

long set_font_ordinal(const S_SET_FONT &f, unsigned long code)
{
    // The subscript is unchecked, so code must lie inside a non-empty index.
    return f.index.empty() ? ordinal_of_code(f.view.image(), f.view.layout, static_cast<unsigned>(code))
                           : f.index[code];
}
