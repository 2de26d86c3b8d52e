// Making a FONTX file: whatever makes a font (the text form, an import, a
// subset) fills one builder, and one writer alone decides the block table
// and lays out the bytes. Nothing here prints or exits.
#ifndef GLYPHPEEK_FONT_BUILDER_H
#define GLYPHPEEK_FONT_BUILDER_H

#include "font.h"
#include "pieces.h"

#include <string>
#include <utility>
#include <vector>

typedef std::pair<unsigned, unsigned> S_BLOCK; // first and last code

// A font to be written: its header, then its glyphs, glyph_bytes each, in
// the order of the file. A single-byte font holds 256 of them, codes 00-FF.
// A double-byte font holds either the glyphs of a block table given as it
// stands (the text form keeps a file's own), or (code, glyph) pairs in
// ascending code order, from whose runs the writer makes the blocks.
// Glyphs made as the file is laid out, a piece at a time, rather than
// held: n glyphs from ordinal first at out, glyph_bytes each.
typedef void (*S_GLYPH_MAKER)(long first, long n, unsigned char *out, void *context);

struct S_FONT_BUILDER {
    std::string name;         // up to 8 bytes, NUL-padded in the file
    int width = 0, height = 0; // dots, 1 to 255
    int code_type = CODE_TYPE_DOUBLE;
    bool blocks_given = false;
    std::vector<S_BLOCK> blocks; // where given: in file order
    std::vector<unsigned> codes; // where not: each glyph's code, ascending
    std::string glyphs;
    // Or, for a single-byte font or blocks given, the first made glyphs
    // from make, in place of glyphs.
    S_GLYPH_MAKER make = nullptr;
    void *make_context = nullptr;
    long made = 0;
};

struct S_FONT_VIEW;

// Starts b anew with f's header: its name (all 8 bytes), cell and code type.
void builder_header(const S_FONT_VIEW &f, S_FONT_BUILDER *b);

// Bytes a glyph of the builder takes.
std::size_t builder_glyph_bytes(const S_FONT_BUILDER &b);

// Adds the glyph of code, which must be above every code added before.
void builder_add(S_FONT_BUILDER *b, unsigned code, const unsigned char *glyph);

// The block table that holds codes (ascending, each once) in at most 255
// blocks. Each run of consecutive codes is a block; where there are more
// runs than that, runs are merged across the smallest gaps between them,
// which costs the fewest blank glyphs that fit 255 blocks.
struct S_BLOCK_PLAN {
    std::vector<S_BLOCK> blocks;
    long runs = 0;         // runs of codes
    long blank_glyphs = 0; // glyphs filling the merged gaps
};
S_BLOCK_PLAN plan_blocks(const std::vector<unsigned> &codes);

// The bytes of the file, to sink in pieces (see S_PIECES), and the plan of
// its blocks where the writer made them. False, before any byte, with the
// reason in err for a font that cannot be written: a width or height out of
// range, a name longer than 8 bytes, more than 255 blocks given, or a file
// larger than FONTX_MAX_FILE. A sink that fails tells of it itself.
bool font_file(const S_FONT_BUILDER &b, S_SINK sink, void *context, S_BLOCK_PLAN *plan, std::string *err);

// Whether font_file can write b, from its header and codes alone, no glyph
// laid out: false with the reason in err as font_file gives it. plan as
// font_file tells it.
bool font_file_fits(const S_FONT_BUILDER &b, S_BLOCK_PLAN *plan, std::string *err);

// The same, into file.
bool font_file(const S_FONT_BUILDER &b, std::string *file, S_BLOCK_PLAN *plan, std::string *err);

// What the merging of a plan cost, as one sentence, or "" where nothing was
// merged: "609 runs of codes merged into 255 blocks: 1,210 blank glyphs
// (38,720 bytes) fill the gaps".
std::string plan_cost(const S_BLOCK_PLAN &plan, std::size_t glyph_bytes);

#endif
