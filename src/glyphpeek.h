// The phases of glyphpeek after the font is in memory: the header report and
// the glyph viewer. main runs them on the real standard streams; the fuzz
// target runs the same functions on bytes of its own.
#ifndef GLYPHPEEK_GLYPHPEEK_H
#define GLYPHPEEK_GLYPHPEEK_H

#include <cstddef>

// Standard input as the viewer reads it: through a buffer of its own, so that
// standard output is flushed only when the tool is about to wait for more.
struct S_INPUT {
    int fd;                    // source of further bytes; -1 for none
    const unsigned char *next; // next unread byte
    const unsigned char *end;  // one past the last buffered byte
    unsigned char buf[1 << 16];
};

// Prepares in to read from fd.
void input_open(S_INPUT *in, int fd);

// Prepares in to read the n bytes at bytes, and nothing after them.
void input_bytes(S_INPUT *in, const unsigned char *bytes, std::size_t n);

// Prints the header report of the font in image (sFont already taken) and
// returns the offset of glyph 0.
int report(const unsigned char *image);

// Draws one byte of a glyph row as eight cells, leftmost dot first.
void disp_8bit(unsigned char b);

// The prompt loop: reads ordinals from in and draws their glyphs from the
// nread bytes of image, until input ends. Returns the exit status: 0, or 1
// when standard output could not be written.
int view_glyphs(const unsigned char *image, std::size_t nread, int start_offset, S_INPUT *in);

#endif
