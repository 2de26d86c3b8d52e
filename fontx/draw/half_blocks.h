// Dots drawn for a UTF-8 terminal with half blocks: one column a dot and
// two rows of dots a line, "▀" where the upper dot is inked, "▄" the
// lower, "█" both and a space neither. fontx render draws its text so, and
// fontx show --compact its glyphs: a 16-dot line of text takes 8 lines.
#ifndef GLYPHPEEK_HALF_BLOCKS_H
#define GLYPHPEEK_HALF_BLOCKS_H

#include <cstddef>
#include <string>

// The most bytes half_block_line writes for width dots: each dot column is
// one character, of 1 byte (a space) or 3 (a block), and the last four
// columns may be copied whole past them.
constexpr std::size_t half_block_room(int width) { return 3 * static_cast<std::size_t>(width) + 12; }

// Writes the line of dots 0 to width - 1 of two rows of dots at out, each
// row packed as a glyph row is, the most significant bit of a byte its
// leftmost dot; lower is nullptr where there is no lower row, which is then
// blank. The bits beyond width are not drawn. out has half_block_room(width)
// bytes of room; returns the end of the line.
char *half_block_line(const unsigned char *upper, const unsigned char *lower, int width, char *out);

// The same, appended to a string.
void half_block_line(const unsigned char *upper, const unsigned char *lower, int width, std::string *out);

#endif
