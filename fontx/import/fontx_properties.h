// What a BDF or PCF font that fontx export wrote says of its FONTX font in
// properties of fontx's own, beyond what BDF has words for: the name field
// as it is (FONTX_NAME), and the codes whose glyphs stand at points that
// are not their characters' own (FONTX_CODES_1, _2, ...): a code with no
// character, or one whose character another code holds, in the Private
// Use Area, and one that holds a character whose own code the font lacks.
// Nothing here prints; a property that is not as fontx writes it counts as
// none.
#ifndef GLYPHPEEK_FONTX_IMPORT_FONTX_PROPERTIES_H
#define GLYPHPEEK_FONTX_IMPORT_FONTX_PROPERTIES_H

#include "encoding.h"
#include "freetype_source.h"

#include <string>
#include <utility>
#include <vector>

// The font's codes, each with the point of its glyph in the source.
struct S_FONTX_CODES {
    bool taken = false;      // whether the font's codes are these
    std::vector<long> point; // by code, 65,536 of them: its glyph's point, -1 for none
};

// The name field of FONTX_NAME, its 8 bytes as 16 hexadecimal digits;
// false where the source has none such.
bool fontx_name(const S_SOURCE &source, std::string *name);

// The codes of one FONTX_CODES value, appended to listed as (code, point):
// tokens apart by spaces, each CODE=POINT, or FIRST-LAST=POINT for the
// codes at points from POINT on, in hexadecimal. False, with nothing
// appended, where a token is not one of them.
bool parse_fontx_codes(const std::string &value, std::vector<std::pair<unsigned, unsigned long>> *listed);

// The codes of the font of a source that fontx export wrote, in target's
// encoding, single-byte where single: exactly the codes of the source's
// glyphs, a point listed in FONTX_CODES_n at its code, any other at its
// character's code in target, where it has one of the font's kind.
void fontx_codes_of_source(const S_SOURCE &source, S_CODEC *target, bool single, S_FONTX_CODES *codes);

// The point of code's glyph; false where the font has no such code.
inline bool fontx_point_of_code(const S_FONTX_CODES &codes, unsigned long code, unsigned long *point)
{
    if (code >= codes.point.size() || codes.point[code] < 0)
        return false;
    *point = static_cast<unsigned long>(codes.point[code]);
    return true;
}

#endif
