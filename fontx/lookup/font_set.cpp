#include "font_set.h"

#include "items.h"

E_SET_CODE set_font_code(S_SET_FONT *f, const std::string &utf8, unsigned long *code, int *nbytes)
{
    if (f->by_code_point) {
        // What UCS-2BE gives, without a conversion per character.
        *code = code_point_of(utf8);
        *nbytes = 2;
        return *code > 0xFFFF ? SET_NO_CODE : SET_CODE;
    }
    if (!code_of_char(&f->codec, utf8, code, nbytes))
        return SET_NO_CODE;
    return *nbytes == (f->view.layout.single_byte ? 1 : 2) ? SET_CODE : SET_OTHER_SIZE;
}

long set_font_ordinal(const S_SET_FONT &f, unsigned long code)
{
    return f.index.empty() ? ordinal_of_code(f.view.image(), f.view.layout, static_cast<unsigned>(code))
                           : f.index[code];
}
