#include "font_record.h"

S_FONT sFont;

// The name buffer is left undefined until the header is taken; a failed
// allocation here is not caught and ends the process before main.
// glyph_bytes keeps the zero of a static object until then.
S_FONT::S_FONT() : name(new char[NAME_LEN + 1]), width(0), height(0) {}

S_FONT::~S_FONT() { delete[] name; }

void take_header(const S_FONT_VIEW &font)
{
    copy_name(font.image(), sFont.name);
    sFont.width = font.layout.width;
    sFont.height = font.layout.height;
    sFont.glyph_bytes = font.layout.glyph_bytes;
}
