// What is wrong with a font file, as fontx check reports it: faults of the
// file, read as the format defines it, and notes on what glyphpeek, which
// reads every file one fixed way, will make of it. Each finding is one
// sentence in plain English; the caller prefixes the file's name.
#ifndef GLYPHPEEK_FINDINGS_H
#define GLYPHPEEK_FINDINGS_H

#include "font.h"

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

// The findings of the file whose size bytes are in image (zero-padded to
// at least HEADER_MAX bytes), read with l = take_layout(..., READ_BY_CODE_TYPE).
// Faults first, in the order of the file, then notes. A fatal finding ends
// the list: what comes after it in the file cannot be trusted.
std::vector<S_FINDING> font_findings(const unsigned char *image, std::size_t size, const S_LAYOUT &l);

// Why the file cannot be read as a font at all, the one fatal finding of
// font_findings, or "" when it reads as one. Looks at the header and the
// block table's length only.
std::string not_a_font(const unsigned char *image, std::size_t size, const S_LAYOUT &l);

// The first fatal finding's message, or "" when the file reads as a font.
std::string fatal_finding(const std::vector<S_FINDING> &findings);

// One line on the file: size, name, glyph size, code type, blocks, glyphs.
std::string font_summary(const unsigned char *image, std::size_t size, const S_LAYOUT &l);

// The notice of a repaired block count, "" when the count was read as written.
std::string repair_notice(const S_LAYOUT &l);

// A code as the messages write it: 0x41 in a single-byte font, 0x0041 in a
// double-byte one.
std::string code_text(const S_LAYOUT &l, unsigned long code);

// The font name's bytes, each one outside printable ASCII as \xHH, so that
// a name cannot send escape sequences to a terminal.
std::string printable_name(const unsigned char *image);

#endif
