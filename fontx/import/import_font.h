// fontx import: a font that FreeType reads (TrueType, OpenType, BDF, PCF,
// .pcf.gz) made into a FONTX font, into one builder that the one writer
// writes. fontx(1) gives the rules: the cell, each glyph's place in it,
// which codes, the source's own codes. Nothing here prints or exits; what
// is to be said comes back as lines of text.
#ifndef GLYPHPEEK_FONTX_IMPORT_FONT_H
#define GLYPHPEEK_FONTX_IMPORT_FONT_H

#include "font_builder.h"

#include <cstddef>
#include <string>
#include <vector>

// The largest source read, gzip's uncompressed too: far beyond the largest
// CJK fonts.
constexpr std::size_t IMPORT_SOURCE_MAX = 256u << 20;

// A named set of characters (see charsets.h), asked for as --chars asks:
// what the font cannot hold of it is counted, not said character by
// character.
struct S_NAMED_SET {
    std::string name;               // as --charset names it
    std::vector<unsigned long> cps; // its characters' code points
};

struct S_IMPORT_OPTIONS {
    std::string source = "SOURCE"; // how messages name the source
    int size = 0;                  // --size PX; 0 where not given
    bool single_byte = false;      // --single-byte: code type 0
    bool double_byte = false;      // --double-byte: code type 1, whatever the source's charset
    std::string encoding;          // --encoding NAME; "" for the default
    bool chars_given = false;      // --chars, --chars-from or --charset
    std::string chars;             // their valid UTF-8; line ends are no characters
    std::vector<S_NAMED_SET> sets; // --charset NAME..., in the order given
    bool codes_given = false;      // --codes FIRST-LAST
    unsigned first = 0, last = 0xFFFF;
    int width = 0, height = 0;     // --width W, --height H; 0 where not given
    int ascent = -1;               // --ascent A; -1 where not given
    bool fit = false;              // --fit: the cell's rows, and its width where
                                   // --width is not given, from the glyphs' dots;
                                   // height and ascent are then not given
    std::string name;              // --name NAME; "" for the family's
};

struct S_IMPORT {
    int status = 0;                     // 0 done; 1 or 2 as fontx(1) says
    bool made = false;                  // whether font holds the font to write
    bool usage = false;                 // the last message is a usage error
    std::vector<std::string> messages;  // for standard error, in order, each one line
    std::string encoding;               // the encoding of the font's codes
    bool unicode = false;               // whether those are Unicode's (UCS-2BE, UTF-16BE)
    bool read_with_encoding = false;    // a single-byte font whose encoding, which fontx
                                        // chose, reads its bytes otherwise than CP932
    bool space_added = false;           // code 0x0020 added, blank, so that Unicode codes
                                        // all 0x8140 or above still read as Unicode
    std::string fit_cell;               // with --fit, the cell chosen, to be said of OUT
    S_FONT_BUILDER font;
};

// Imports the font file whose size bytes are at bytes, which must stay as
// they are until it returns. A gzip file is uncompressed first.
void import_font(const unsigned char *bytes, std::size_t size, const S_IMPORT_OPTIONS &o, S_IMPORT *r);

#endif
