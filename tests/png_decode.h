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

#endif
