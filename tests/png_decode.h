// PNG files decoded with libpng into grey levels, one byte a pixel, for
// the tests that look at the pixels fontx writes.
#ifndef GLYPHPEEK_PNG_DECODE_H
#define GLYPHPEEK_PNG_DECODE_H

#include <png.h>

#include <string>
#include <vector>

struct S_PICTURE {
    int width = 0, height = 0;
    std::vector<unsigned char> grey; // one byte a pixel, row after row
    unsigned char at(int x, int y) const { return grey[static_cast<std::size_t>(y) * width + x]; }
};

// Decodes a PNG file; false if it is not one.
inline bool decode(const std::string &png, S_PICTURE *p)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return false;
    image.format = PNG_FORMAT_GRAY;
    p->width = image.width;
    p->height = image.height;
    p->grey.resize(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, p->grey.data(), 0, nullptr);
    png_image_free(&image);
    return ok;
}

// A picture decoded into colours, 0xRRGGBB a pixel, row after row.
struct S_COLOURS {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb; // three bytes a pixel
    unsigned at(int x, int y) const
    {
        const unsigned char *p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return static_cast<unsigned>(p[0]) << 16 | p[1] << 8 | p[2];
    }
};

// Decodes a PNG file into colours; false if it is not one.
inline bool decode_colours(const std::string &png, S_COLOURS *p)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return false;
    image.format = PNG_FORMAT_RGB;
    p->width = image.width;
    p->height = image.height;
    p->rgb.resize(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, p->rgb.data(), 0, nullptr);
    png_image_free(&image);
    return ok;
}

// Where the picture differs from a glyph drawn at (x, y), scale pixels a
// dot, ink (black) on paper (white): "" when it does not.
inline std::string glyph_difference(const S_PICTURE &p, int x, int y, const std::string &glyph, int width,
                                    int height, int scale)
{
    const unsigned char ink = 0, paper = 255;
    int row_size = (width + 7) / 8;
    for (int py = 0; py < height * scale; py++)
        for (int px = 0; px < width * scale; px++) {
            int gx = px / scale, gy = py / scale;
            bool inked = glyph[gy * row_size + gx / 8] & (0x80 >> gx % 8);
            if (x + px >= p.width || y + py >= p.height || p.at(x + px, y + py) != (inked ? ink : paper))
                return "dot (" + std::to_string(gx) + ", " + std::to_string(gy) + ") at pixel (" +
                       std::to_string(x + px) + ", " + std::to_string(y + py) + ")";
        }
    return "";
}

// Whether every pixel of the rectangle is of that grey.
inline bool filled(const S_PICTURE &p, int x, int y, int w, int h, unsigned char grey)
{
    for (int py = y; py < y + h; py++)
        for (int px = x; px < x + w; px++)
            if (px >= p.width || py >= p.height || p.at(px, py) != grey)
                return false;
    return true;
}

#endif
