// glyphpeek's font record: the name, glyph size and bytes per glyph that
// the report prints and the viewer draws with, filled once from the header
// of the view that main opened.
#ifndef GLYPHPEEK_FONT_RECORD_H
#define GLYPHPEEK_FONT_RECORD_H

#include "font_view.h"

#include <cstdint>

// The font record; its one instance is sFont.
class S_FONT {
public:
    char *name;          // offset 6: up to 8 bytes and a NUL, 9-byte heap buffer
    int32_t width;       // offset 14: dots
    int32_t height;      // offset 15: dots
    int32_t glyph_bytes; // row_bytes(width) * height

    S_FONT();
    ~S_FONT();
    S_FONT(const S_FONT &) = delete;
    S_FONT &operator=(const S_FONT &) = delete;
};

extern S_FONT sFont;

// Fills sFont from the header of the file image, as its view's layout
// read it: bytes past the end of the file read as zero.
void take_header(const S_FONT_VIEW &font);

#endif
