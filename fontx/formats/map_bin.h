// A font's character map (see char_map.h) as a flat file, for firmware
// that reads it from flash or an SD card: the 8 bytes "FXMAP1\0\0", the
// count as a little-endian uint32, then count records of 6 bytes, each
// a little-endian uint32 code point and a little-endian uint16 code,
// ascending by code point.
#ifndef GLYPHPEEK_MAP_BIN_H
#define GLYPHPEEK_MAP_BIN_H

#include "char_map.h"
#include "pieces.h"

#include <vector>

// Writes the file of map to sink in pieces (see S_PIECES); false when the
// sink stopped it.
bool map_to_bin(const std::vector<S_MAP_ENTRY> &map, S_SINK sink, void *context);

#endif
