#include "font.h"

#include <cstdint>
#include <cstring>

S_FONT sFont;

// The name buffer is left undefined until the header is taken; a failed
// allocation here is not caught and ends the process before main.
// glyph_bytes keeps the zero of a static object until then.
S_FONT::S_FONT() : name(new char[NAME_LEN + 1]), width(0), height(0) {}

S_FONT::~S_FONT() { delete[] name; }

void take_header(const unsigned char *image)
{
    std::strncpy(sFont.name, reinterpret_cast<const char *>(image + NAME_OFFSET), NAME_LEN);
    sFont.name[NAME_LEN] = '\0';
    sFont.width = image[WIDTH_OFFSET];
    sFont.height = image[HEIGHT_OFFSET];
    sFont.glyph_bytes = row_bytes(sFont.width) * sFont.height;
}

int row_bytes(int width) { return (width + 7) / 8; }

static unsigned le16(const unsigned char *p) { return p[0] | p[1] << 8; }

int block_count(const unsigned char *image) { return image[TNUM_OFFSET]; }

unsigned block_start(const unsigned char *image, int i)
{
    return le16(image + BLOCKS_OFFSET + 4 * i);
}

unsigned block_end(const unsigned char *image, int i)
{
    return le16(image + BLOCKS_OFFSET + 4 * i + 2);
}

int font_start_offset(int tnum) { return BLOCKS_OFFSET + 4 * tnum; }

std::size_t glyph_offset(int start_offset, int32_t n, int glyph_bytes)
{
    return start_offset + static_cast<std::size_t>(n) * glyph_bytes;
}

int32_t last_glyph(std::size_t nread, int start_offset, int glyph_bytes)
{
    if (nread < static_cast<std::size_t>(start_offset))
        return -1;
    if (glyph_bytes == 0)
        return INT32_MAX;
    // At most 1 MiB of glyph data, so the count fits easily.
    std::size_t count = (nread - start_offset) / glyph_bytes;
    return static_cast<int32_t>(count) - 1;
}
