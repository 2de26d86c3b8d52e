// PNG files of small-palette pictures, through libpng: a chart is a few
// greys, so each pixel is an index into a palette of at most 16 greys,
// packed as tightly as the palette allows, and compressed with settings
// chosen for such images. Nothing here prints or exits.
#ifndef GLYPHPEEK_PNG_WRITE_H
#define GLYPHPEEK_PNG_WRITE_H

#include <string>

// The most pixels a side of a picture that libpng writes and reads by
// default, and so most programs that show PNG files.
constexpr long long PNG_SIDE_MAX = 1000000;

// A picture larger than this, a chart or a rendered text, is refused: no
// viewer shows it whole, and the pixels alone would take that many bytes of
// memory. A text drawn for the terminal, a byte a dot, is held to it too.
constexpr long long PNG_MAX_PIXELS = 200000000;

// The PNG file of a picture of width x height pixels, row after row, one
// byte a pixel, each an index into greys (ncolours of them, 2 to 16). On
// failure returns false with the reason in err: a side above
// PNG_SIDE_MAX, say.
bool png_of_pixels(const unsigned char *pixels, long long width, long long height, const unsigned char *greys,
                   int ncolours, std::string *png, std::string *err);

// The same with a palette of colours: rgb holds red, green and blue, a
// byte each, for each of the ncolours. A palette of greys gives the bytes
// that png_of_pixels gives.
bool png_of_palette(const unsigned char *pixels, long long width, long long height, const unsigned char *rgb,
                    int ncolours, std::string *png, std::string *err);

#endif
