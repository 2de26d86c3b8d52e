// fontx subset's font: the glyphs of the codes kept, byte for byte, under
// the header's own name, size and code type, filled into the one builder.
#ifndef GLYPHPEEK_SUBSET_H
#define GLYPHPEEK_SUBSET_H

#include "font_builder.h"
#include "font_view.h"

#include <string>
#include <vector>

// Fills b with the font of f that holds only the glyphs of codes: each a
// code of f whose glyph lies in the file, ascending, each once; index is
// f's code index (see index_codes); a code of a double-byte font whose
// glyph f lacks, or ends before, is kept blank. A single-byte font keeps its 256
// glyphs, those not kept blank; a double-byte one gets the codes alone,
// from whose runs the writer makes its blocks.
void subset_builder(const S_FONT_VIEW &f, const std::vector<long> &index, const std::vector<unsigned> &codes,
                    S_FONT_BUILDER *b);

#endif
