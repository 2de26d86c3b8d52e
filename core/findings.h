// What is wrong with a font file, as fontx check reports it: faults of the
// file, read as the format defines it, and notes on what glyphpeek, which
// reads every file one fixed way, will make of it. Each finding is one
// sentence in plain English; the caller prefixes the file's name.
#ifndef GLYPHPEEK_FINDINGS_H
#define GLYPHPEEK_FINDINGS_H

#include "font_view.h"

#include <cstddef>
#include <string>
#include <vector>

enum S_FINDING_KIND {
    FINDING_FATAL, // the file cannot be read as a font at all; nothing follows it
    FINDING_FAULT, // a fault of the file
    FINDING_NOTE,  // what glyphpeek makes of the file; not a fault
    FINDING_NOTE_BEYOND, // a note: glyphs lie beyond the 1 MiB glyphpeek reads
};

struct S_FINDING {
    S_FINDING_KIND kind;
    std::string message; // "no FONTX2 signature: not a FONTX file"
};

// The findings of the file of v, opened by the format's reading.
// Faults first, in the order of the file, then notes. A fatal finding ends
// the list: what comes after it in the file cannot be trusted.
std::vector<S_FINDING> font_findings(const S_FONT_VIEW &v);

// Why the file cannot be read as a font at all, the one fatal finding of
// font_findings, or "" when it reads as one. Looks at the header and the
// block table's length only.
std::string not_a_font(const S_FONT_VIEW &v);

// The first fatal finding's message, or "" when the file reads as a font.
std::string fatal_finding(const std::vector<S_FINDING> &findings);

// One line on the file: size, name, glyph size, code type, blocks, glyphs,
// and whether its codes are read as Unicode.
std::string font_summary(const S_FONT_VIEW &v);

// The font name's bytes as messages show them (see escaped).
std::string printable_name(const unsigned char *image);

#endif
