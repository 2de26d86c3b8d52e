// fontx merge's font: the glyphs of several fonts of one cell and code
// type in one, each code's glyph from the first font that holds it, filled
// into the one builder. A font in another encoding than the first's gives
// its glyphs by character, at the first font's codes of their characters.
// Nothing here prints or exits.
#ifndef GLYPHPEEK_MERGE_FONTS_H
#define GLYPHPEEK_MERGE_FONTS_H

#include "encoding.h"
#include "font_builder.h"
#include "font_view.h"

#include <vector>

// One font to merge: its view, the codec its codes are read in, and
// whether its codes go through their characters into the first font's.
struct S_MERGE_SOURCE {
    const S_FONT_VIEW *view;
    S_CODEC *codec;
    bool by_character;
};

// Why a code of a font is not in the merge.
enum E_MERGE_LOSS {
    LOSS_HELD,        // an earlier font's glyph holds its code
    LOSS_TWICE,       // by character: a glyph of this font before it holds its code, the same character's
    LOSS_NO_CODE,     // by character: the first font's encoding has no code of its code type for its character
    LOSS_NO_CHAR,     // by character: its code has no character in its encoding, and its glyph a dot
    LOSS_READS_OTHER, // a code below 0x8140, which would make the first font's codes read as Unicode
    LOSS_PAST_END,    // the file ends before its glyph
    MERGE_LOSSES
};

// How many of the first codes of each loss a merge keeps, for messages.
constexpr std::size_t LOSSES_LISTED = 5;

// What one font gave: its codes that are in the merge, and those lost,
// with the first LOSSES_LISTED of each loss, in the font's own codes, no
// two of which went to one code of the merge. A later font merged by code
// may give codes that have no character in the first font's encoding,
// which no text can reach: those whose glyphs have a dot are counted too,
// with the first few.
struct S_MERGE_COUNT {
    long gave = 0;
    long lost[MERGE_LOSSES] = {};
    std::vector<unsigned> first[MERGE_LOSSES];
    std::vector<unsigned> first_to[MERGE_LOSSES]; // the merge's code of each of first
    long no_char = 0;
    std::vector<unsigned> first_no_char;
};

// The glyph a code of the merge takes: the font (-1 for none) and the
// ordinal of its glyph there.
struct S_MERGE_GLYPH {
    int font = -1;
    long ordinal = 0;
};

// Which font gives each code, in the first font's codes (65,536 of them),
// and what each font gave and lost. The fonts all have the first one's cell
// and code type. A double-byte font holds the codes of its blocks whose
// glyphs lie in the file; a single-byte font, which has all 256, the codes
// whose glyphs have a dot, so that a blank one is free for a later font.
// Where keep_reading, no code below 0x8140 is given: the first font is
// read as CP932, and such a code would make the merge's codes read as
// Unicode.
void plan_merge(const std::vector<S_MERGE_SOURCE> &sources, bool keep_reading, std::vector<S_MERGE_GLYPH> *plan,
                std::vector<S_MERGE_COUNT> *counts);

// The bytes of the file of the plan, as the writer lays it out, so that
// one too large is refused before its glyphs are gathered.
unsigned long long merge_file_size(const std::vector<S_MERGE_SOURCE> &sources, const std::vector<S_MERGE_GLYPH> &plan);

// Fills b with the font of the plan: the first font's name, cell and code
// type, each code's glyph byte for byte from its font; a single-byte font
// has its 256 glyphs, the first font's where no font gives one.
void merge_builder(const std::vector<S_MERGE_SOURCE> &sources, const std::vector<S_MERGE_GLYPH> &plan,
                   S_FONT_BUILDER *b);

#endif
