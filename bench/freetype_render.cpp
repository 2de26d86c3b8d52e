// The floor of fontx import's benchmark: FreeType alone drawing characters
// in monochrome, as import draws them, and nothing else.
//
//   freetype_render FONT PX CHARS [WIDTH HEIGHT ASCENT]
//
// draws each character of the UTF-8 file CHARS (line feeds are none) at PX
// pixels, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO, and prints how many it drew
// and, where a cell is given, how many of their dots fall inside it, each
// bitmap placed at bitmap_left and ASCENT - bitmap_top: the bench checks
// that count against the dots of the font fontx import made.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 4 && argc != 7) {
        std::fprintf(stderr, "usage: freetype_render FONT PX CHARS [WIDTH HEIGHT ASCENT]\n");
        return 2;
    }
    std::FILE *in = std::fopen(argv[3], "rb");
    if (in == nullptr) {
        std::perror(argv[3]);
        return 2;
    }
    std::string text;
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;)
        text.append(buf, n);
    std::fclose(in);
    std::vector<unsigned long> chars;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = text[i];
        int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        unsigned long cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        for (int k = 1; k < len && i + k < text.size(); k++)
            cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += len;
        if (cp != '\n')
            chars.push_back(cp);
    }

    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::atoi(argv[2]))) != 0) {
        std::fprintf(stderr, "freetype_render: %s: FreeType cannot open it at %s pixels\n", argv[1], argv[2]);
        return 1;
    }
    bool cell = argc == 7;
    long width = cell ? std::atol(argv[4]) : 0, height = cell ? std::atol(argv[5]) : 0;
    long ascent = cell ? std::atol(argv[6]) : 0;
    long drawn = 0, dots = 0;
    for (unsigned long cp : chars) {
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
            continue;
        drawn++;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap &b = slot->bitmap;
        if (!cell)
            continue;
        for (unsigned y = 0; y < b.rows; y++)
            for (unsigned x = 0; x < b.width; x++) {
                long cx = slot->bitmap_left + static_cast<long>(x);
                long cy = ascent - slot->bitmap_top + static_cast<long>(y);
                bool ink = b.buffer[y * b.pitch + x / 8] & (0x80 >> x % 8);
                dots += ink && cx >= 0 && cx < width && cy >= 0 && cy < height;
            }
    }
    std::printf("%ld characters drawn", drawn);
    if (cell)
        std::printf(", %ld dots in the cell", dots);
    std::printf("\n");
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
