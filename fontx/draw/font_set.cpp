/*
 * Turns a character into a font's code, then that code into a glyph ordinal, by table lookup where
 * f.index is filled.
 */
#include "font_set.h"

#include "items.h"

bool set_font_code(S_SET_FONT &f, const std::string &utf8, unsigned long *code)
{
    int nbytes;
    // *code is overwritten even when the result is false, as for U+1F600.
    if (f.by_code_point)
        // What UCS-2BE gives, without a conversion per character.
        return (*code = code_point_of(utf8)) <= 0xFFFF;
    return code_of_char(&f.codec, utf8, code, &nbytes) && nbytes == (f.view.layout.single_byte ? 1 : 2);
}

long set_font_ordinal(S_SET_FONT &f, const std::string &utf8, unsigned long *code)
{
    if (!set_font_code(f, utf8, code))
        return -1;
    // Code points past 0xFFFF have returned -1 by here, so none subscripts the index.
    return f.index.empty() ? ordinal_of_code(f.view.image(), f.view.layout, static_cast<unsigned>(*code))
                           : f.index[*code];
}
