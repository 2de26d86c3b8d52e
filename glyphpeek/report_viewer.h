// glyphpeek's run once the font is in memory: the header report and the
// glyph viewer. Both write to a stream they are given and read ordinals from
// a source they are given, so that the tool (standard streams) and the fuzz
// target (bytes of its own) go through the same code. Nothing here exits.
#ifndef GLYPHPEEK_REPORT_VIEWER_H
#define GLYPHPEEK_REPORT_VIEWER_H

#include "font_view.h"

#include <cstddef>
#include <cstdio>

// Where the ordinals come from: a file descriptor read through a buffer of
// its own, or bytes already in memory.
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

// What the run writes, gathered here and handed to the stream in large
// pieces: only when the tool is about to wait for input, or the buffer is full.
struct S_OUTPUT {
    std::FILE *stream;   // where the bytes go
    std::size_t len;     // bytes waiting in buf
    bool failed;         // a write to stream failed: the run is lost
    char buf[1 << 16];
};

// Prepares out to write to stream.
void output_open(S_OUTPUT *out, std::FILE *stream);

// Prints the header report of the font (sFont already taken from it) and
// returns the offset of glyph 0.
int report(const S_FONT_VIEW &font, S_OUTPUT *out);

// Draws one byte of a glyph row as eight cells, leftmost dot first, into
// the 16 bytes at to, and returns the byte after them.
char *disp_8bit(unsigned char b, char *to);

// The prompt loop: reads ordinals from in and draws their glyphs from the
// bytes read of the font, until input ends or a write fails. Returns the
// exit status: 0, or 1 when the output could not be written.
int view_glyphs(const S_FONT_VIEW &font, int start_offset, S_INPUT *in, S_OUTPUT *out);

// The whole run of an opened font (sFont already taken from it): the
// report, then the viewer. Returns the exit status, as view_glyphs does.
int report_and_view(const S_FONT_VIEW &font, S_INPUT *in, std::FILE *stream);

#endif
