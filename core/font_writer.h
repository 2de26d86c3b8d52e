// The one writer of FONTX files: the builder's bytes, laid out by
// font_file, written as they are laid out into a temporary file renamed into
// place (see S_OUT_FILE), so that a failed write leaves no file and the old
// one, if any, as it was.
#ifndef GLYPHPEEK_FONT_WRITER_H
#define GLYPHPEEK_FONT_WRITER_H

#include "font_builder.h"

#include <string>

// Writes the font of b to path (- for standard output) and tells in plan
// how its blocks were made. False with the reason in err: the font cannot
// be written (see font_file), or the write failed; *write_fault is true where the write itself failed.
bool write_font(const std::string &path, const S_FONT_BUILDER &b, S_BLOCK_PLAN *plan, bool *write_fault,
                std::string *err);

#endif
