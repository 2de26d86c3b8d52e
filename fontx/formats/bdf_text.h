// A FONTX font as BDF 2.1, the bitmap format that X11, FreeType and most
// font editors read: a header of XLFD properties, then one STARTCHAR ...
// ENDCHAR per glyph, by character. FONTX has no baseline, so the caller
// gives the ascent, or takes default_ascent's.
#ifndef GLYPHPEEK_BDF_TEXT_H
#define GLYPHPEEK_BDF_TEXT_H

#include "encoding.h"
#include "pieces.h"
#include "font_view.h"

#include <string>

// The XLFD charset of a single-byte encoding whose byte codes a BDF font
// keeps (ISO-8859-1 to -16 as ISO8859 and 1 to 16, KOI8-R and KOI8-U as
// KOI8 and R or U), whatever the spelling iconv takes (iso8859-5,
// ISO_8859-5); false for any other encoding.
bool xlfd_charset(const std::string &encoding, std::string *registry, std::string *charset_encoding);

// The rows above the baseline where none is given: the row under the
// lowest inked dot of the font's digits and capital Latin letters, their
// full-width forms too, each looked up through codec; the cell's height
// where the font has none of them inked.
int default_ascent(const S_FONT_VIEW &f, S_CODEC *codec);

// Where a code's glyph goes in BDF, which has one glyph a character: at
// its character's code point where the code is that character's own (the
// one the encoding gives it back), or where that code is not in the font
// and no earlier code took the character; every other code (one with no
// character, or with a character another code holds) in the Private Use
// Area, from U+E000 up in code order, past the points of the font's own
// characters, and only where the 6,400 of the BMP run out from U+F0000 on.
constexpr unsigned long BDF_PRIVATE_FIRST = 0xE000, BDF_PRIVATE_LAST = 0xF8FF, BDF_PLANE_15 = 0xF0000;

// What the BDF text holds beyond the glyphs as they are.
struct S_BDF_NOTES {
    long glyphs = 0;                  // CHARS: the first glyph of each code in the file
    long no_character = 0;            // codes without a character in the encoding,
    unsigned first_no_character = 0;  // written in the Private Use Area, the first
    unsigned long first_no_character_at = 0; // at this point
    bool no_character_filler = true;  // whether each of those holds filler alone: a
                                      // blank glyph, or the one mark that all the others
                                      // not blank share (two at least), as a font draws
                                      // where it has no character
    long shared = 0;                  // codes whose character another code holds,
    unsigned first_shared = 0;        // written there too
    unsigned long first_shared_at = 0;
    long beyond_bmp = 0;              // of those, the codes past the BMP's Private Use
    unsigned first_beyond_bmp = 0;    // Area, at U+F0000 and up, which bdftopcf refuses
    long padding = 0;                 // glyphs with padding bits set, written without them
};

// Writes the BDF text of f, a font (see not_a_font) of 1 to 255 dots each
// way, with ascent rows (0 to its height) above the baseline, to sink in
// pieces (see S_PIECES). Each glyph's ENCODING is a code point
// (CHARSET_REGISTRY ISO10646) as BDF_PRIVATE_FIRST tells, the characters
// from codec; where codec's encoding has an XLFD charset and the font is
// single-byte, its byte code under that charset. A font of no glyph makes a
// BDF that bdftopcf refuses (CHARS 0). fontx's own properties
// give the font back to fontx import: FONTX_CODE_TYPE, FONTX_ENCODING,
// FONTX_NAME (the name field's 8 bytes, in hexadecimal) and FONTX_CODES_1,
// _2, ... (each code whose ENCODING is not its character's own code's:
// "CODE=POINT" and "FIRST-LAST=POINT" for codes at consecutive points, in
// hexadecimal, apart by spaces). The notes are whole even where the sink
// stopped the writing, which the result tells.
bool font_to_bdf(const S_FONT_VIEW &f, S_CODEC *codec, int ascent, S_SINK sink, void *context, S_BDF_NOTES *notes);

// The same, appended to out.
void font_to_bdf(const S_FONT_VIEW &f, S_CODEC *codec, int ascent, std::string *out, S_BDF_NOTES *notes);

#endif
