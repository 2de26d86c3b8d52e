#include "png_write.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <new>

namespace {

// Where libpng's errors and bytes go; plain data, as libpng leaves a
// function by longjmp.
struct S_PNG_SINK {
    std::string *png;
    char error[128]; // libpng's message, copied: it may lie in a frame that
                     // the longjmp leaves
};

// Only ever called by libpng, from the frames of encode() down: what it
// leaves by its longjmp is libpng's own C frames and this one, none with
// anything to destroy.
void on_error(png_structp p, png_const_charp message)
{
    S_PNG_SINK *sink = static_cast<S_PNG_SINK *>(png_get_error_ptr(p));
    std::snprintf(sink->error, sizeof sink->error, "%s", message);
    png_longjmp(p, 1);
}

void on_warning(png_structp, png_const_charp) {}

// Appends, and tells whether there was room: no exception may unwind into
// libpng's C frames, nor a longjmp leave a catch handler.
bool keep(std::string *png, png_const_bytep data, png_size_t length) noexcept
{
    try {
        png->append(reinterpret_cast<const char *>(data), length);
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

void on_write(png_structp p, png_bytep data, png_size_t length)
{
    S_PNG_SINK *sink = static_cast<S_PNG_SINK *>(png_get_io_ptr(p));
    if (!keep(sink->png, data, length))
        png_error(p, "out of memory"); // by way of on_error, which longjmps
}

void on_flush(png_structp) {}

int bit_depth(int ncolours) { return ncolours <= 2 ? 1 : ncolours <= 4 ? 2 : 4; }

// The part that libpng may leave by longjmp: nothing in it, or in its
// callers up to the setjmp, has a destructor to skip.
bool encode(png_structp p, png_infop info, const unsigned char *pixels, long long width, long long height,
            const unsigned char *rgb, int ncolours)
{
    if (setjmp(png_jmpbuf(p)))
        return false;
    png_set_IHDR(p, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bit_depth(ncolours),
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < ncolours; i++) {
        palette[i].red = rgb[3 * i];
        palette[i].green = rgb[3 * i + 1];
        palette[i].blue = rgb[3 * i + 2];
    }
    png_set_PLTE(p, info, palette, ncolours);

    // Row filters only cost time and bytes on a palette image of flat areas
    // and sharp edges: the runs of equal bytes are what deflate finds (the
    // adaptive filters made charts 15-20% larger and slower). Level 6 with
    // the default strategy: level 9 saved 2-9% at three times the time,
    // Z_RLE lost up to five times the size. A large buffer means fewer,
    // larger IDAT chunks.
    png_set_filter(p, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(p, 6);
    png_set_compression_buffer_size(p, 1 << 20);

    png_write_info(p, info);
    png_set_packing(p); // one byte an index in, as few bits as the depth out
    for (long long y = 0; y < height; y++)
        png_write_row(p, pixels + y * width);
    png_write_end(p, info);
    return true;
}

} // namespace

bool png_of_pixels(const unsigned char *pixels, long long width, long long height, const unsigned char *greys,
                   int ncolours, std::string *png, std::string *err)
{
    unsigned char rgb[3 * 16];
    for (int i = 0; i < ncolours && i < 16; i++)
        rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = greys[i];
    return png_of_palette(pixels, width, height, rgb, ncolours, png, err);
}

bool png_of_palette(const unsigned char *pixels, long long width, long long height, const unsigned char *rgb,
                    int ncolours, std::string *png, std::string *err)
{
    if (width < 1 || height < 1 || width > PNG_SIDE_MAX || height > PNG_SIDE_MAX) {
        *err = "a PNG file cannot hold a picture of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels: a side is from 1 to 1,000,000 pixels";
        return false;
    }
    png->clear();
    S_PNG_SINK sink{png, "libpng failed"};
    png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, on_error, on_warning);
    png_infop info = p != nullptr ? png_create_info_struct(p) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&p, nullptr);
        *err = "out of memory";
        return false;
    }
    png_set_write_fn(p, &sink, on_write, on_flush);
    bool ok = encode(p, info, pixels, width, height, rgb, ncolours);
    png_destroy_write_struct(&p, &info);
    if (!ok)
        *err = sink.error;
    return ok;
}
