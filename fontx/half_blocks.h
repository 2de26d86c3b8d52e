// Dots drawn for a UTF-8 terminal with half blocks: one column a dot and
// two rows of dots a line, "▀" where the upper dot is inked, "▄" the
// lower, "█" both and a space neither. fontx render draws its text so, and
// fontx show --compact its glyphs: a 16-dot line of text takes 8 lines.
#ifndef GLYPHPEEK_HALF_BLOCKS_H
#define GLYPHPEEK_HALF_BLOCKS_H

#include <string>

// Appends the line of dots 0 to width - 1 of two rows of dots, each packed
// as a glyph row is, the most significant bit of a byte its leftmost dot;
// lower is nullptr where there is no lower row, which is then blank. The
// bits beyond width are not drawn. Each dot column is one character, of 1
// byte (a space) or 3 (a block).
void half_block_line(const unsigned char *upper, const unsigned char *lower, int width, std::string *out);

#endif
