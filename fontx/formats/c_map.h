// A font's character map (see char_map.h) as a C header, for firmware that
// draws UTF-8 text with a font that wants codes: the map's arrays, and two
// functions that look a character up and take one from a UTF-8 string,
// named after the font as export names its C array.
#ifndef GLYPHPEEK_C_MAP_H
#define GLYPHPEEK_C_MAP_H

#include "char_map.h"
#include "font_view.h"
#include "pieces.h"

#include <string>
#include <vector>

// Writes the header of map, f's in the encoding named encoding, to sink in
// pieces (see S_PIECES): under a comment on the font and the map, inside
// the include guard of NAME_map, static const definitions of
//   uint32_t NAME_map_count, NAME_map_chars[] (the code points, ascending),
//   uint16_t NAME_map_codes[] (the font's code of each),
// and static inline functions
//   int NAME_code_of(uint32_t cp): the code of cp, -1 where there is none,
//   uint32_t NAME_next_char(const char **s): the character at *s, *s moved
//     past it; 0 at the string's end, U+FFFD for a malformed sequence, of
//     which it takes one byte.
// It compiles cleanly as C99 and C++17; map must not be empty. False when
// the sink stopped it.
bool map_to_c(const S_FONT_VIEW &f, const std::string &encoding, const std::vector<S_MAP_ENTRY> &map,
              const std::string &name, S_SINK sink, void *context);

#endif
