// fontx import's source reader: a font that FreeType reads (TrueType,
// OpenType, BDF, PCF, any of them gzipped), opened from its bytes, set to
// a size or strike, and asked for its glyphs' dots and advances, its
// charset and its family. It knows nothing of FONTX codes or cells, and
// says nothing but the reasons it gives back; import_font.cpp decides
// which glyphs to take and what to say. A reader of another kind of font
// gives the same S_SOURCE and the same calls.
#ifndef GLYPHPEEK_FONTX_FREETYPE_SOURCE_H
#define GLYPHPEEK_FONTX_FREETYPE_SOURCE_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct S_FREETYPE; // the reader's own, in freetype_source.cpp

// An open source: what it says of itself, and the reader's hold on it,
// given back when it goes.
struct S_SOURCE {
    const char *reader = "FreeType"; // how messages name what reads it
    bool scalable = false;           // drawn at any pixel size
    std::vector<int> strikes;        // each strike's rows, for a bitmap font
    long ascender = 0, descender = 0; // a scalable font's, in its own units; the descender below 0
    bool charset_named = false;      // whether it names its codes' charset, as BDF and PCF do
    std::string registry, encoding;  // that charset: CHARSET_REGISTRY, CHARSET_ENCODING
    bool unicode = false;            // its codes are Unicode's, else those of its charset
    long glyph_count = 0;            // glyphs are numbered below this, 0 for none
    std::string family;              // its family name, "" for none
    bool too_large = false;          // source_open refused it: more than max bytes uncompressed
    S_FREETYPE *freetype = nullptr;  // the reader's own hold on it

    S_SOURCE() = default;
    S_SOURCE(const S_SOURCE &) = delete;
    S_SOURCE &operator=(const S_SOURCE &) = delete;
    ~S_SOURCE();
};

// A property a BDF or PCF font holds: a number, or text.
struct S_SOURCE_PROPERTY {
    bool number = false; // an integer, in value; else text
    long value = 0;
    std::string text;
};

// One glyph's dots as the source draws them at its size: rows rows from
// the top, row_bytes bytes each, the high bit the leftmost dot, no dots
// past width. Its top-left dot is left dots right of the origin and top
// rows above the baseline.
struct S_SOURCE_GLYPH {
    std::string error; // why it could not be drawn, "" where it was
    long advance = 0;  // in whole dots, never below 0; given too where
                       // the glyph loads but its dots cannot be had
    long left = 0, top = 0;
    unsigned width = 0, rows = 0, row_bytes = 0;
    std::vector<unsigned char> bits;
};

// Opens the font whose size bytes are at bytes, which must stay as they
// are while source is open; gzip bytes are uncompressed first, at most max
// of them. Selects its Unicode charmap where it has one, else its first.
// False, with the line to say in err, where it cannot (too_large set where
// the bytes uncompressed are more than max): name is how that line names it.
bool source_open(const unsigned char *bytes, std::size_t size, std::size_t max, const std::string &name,
                 S_SOURCE *source, std::string *err);

// Sets a scalable source to draw at px pixels; false, with the reason in
// err, where it cannot.
bool source_set_pixels(S_SOURCE *source, int px, std::string *err);

// Selects strike i of a bitmap source and gives its rows above and below
// the baseline; false, with the reason in err, where it cannot.
bool source_select_strike(S_SOURCE *source, int i, long *above, long *below, std::string *err);

// The property called name; false where the source has none of that name.
bool source_property(const S_SOURCE &source, const char *name, S_SOURCE_PROPERTY *property);

// The glyph of code in the source's codes (Unicode's where it has them);
// 0 for none.
unsigned source_glyph(const S_SOURCE &source, unsigned long code);

// Every code of the source's codes that has a glyph, with the glyph, into
// points in code order.
void source_points(const S_SOURCE &source, std::vector<std::pair<unsigned long, unsigned>> *points);

// Draws glyph in monochrome at the size set, into drawn; false, with the
// reason in drawn->error, where it cannot.
bool source_draw(S_SOURCE *source, unsigned glyph, S_SOURCE_GLYPH *drawn);

#endif
