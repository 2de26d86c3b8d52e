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

// The PNG file of a picture of width x height pixels, row after row, one
// byte a pixel, each an index into greys (ncolours of them, 2 to 16). On
// failure returns false with the reason in err: a side above
// PNG_SIDE_MAX, say.
bool png_of_pixels(const unsigned char *pixels, long long width, long long height, const unsigned char *greys,
                   int ncolours, std::string *png, std::string *err);

#endif
