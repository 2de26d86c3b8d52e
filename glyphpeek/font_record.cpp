#include "font_record.h"

#include "font.h"

S_FONT sFont;

// The name buffer is left undefined until the header is taken; a failed
// allocation here is not caught and ends the process before main.
// glyph_bytes keeps the zero of a static object until then.
S_FONT::S_FONT() : name(new char[NAME_LEN + 1]), width(0), height(0) {}

S_FONT::~S_FONT() { delete[] name; }

void take_header(const unsigned char *image)
{
    copy_name(image, sFont.name);
    sFont.width = image[WIDTH_OFFSET];
    sFont.height = image[HEIGHT_OFFSET];
    sFont.glyph_bytes = row_bytes(sFont.width) * sFont.height;
}
