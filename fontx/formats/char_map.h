// A font's map from characters to its codes, for firmware that gets text
// as UTF-8 and draws from a font that wants codes: each character that a
// code of the font gives, and that code, as export's map formats write it.
#ifndef GLYPHPEEK_CHAR_MAP_H
#define GLYPHPEEK_CHAR_MAP_H

#include "encoding.h"
#include "font_view.h"

#include <cstdint>
#include <vector>

// One character of the map and the font's code for it.
struct S_MAP_ENTRY {
    uint32_t cp;   // its code point
    uint16_t code; // the font's code
};

// The map of f, its codes' characters in c's encoding: each code whose
// glyph the file holds and that is one character, ascending by code
// point, each character once, with the lowest of the codes that give it
// (CP932's NEC and IBM copies of a symbol). A code with no character is
// left out.
void font_char_map(S_CODEC *c, const S_FONT_VIEW &f, std::vector<S_MAP_ENTRY> *map);

#endif
