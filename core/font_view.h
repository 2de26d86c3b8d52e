// One font file as a program sees it: its bytes, read by one of the two
// readings, the layout that reading finds, and what the reading repaired or
// assumed. Every program opens its font through open_font; findings,
// lookups, drawing and the text form take the view. Nothing here prints or
// exits.
#ifndef GLYPHPEEK_FONT_VIEW_H
#define GLYPHPEEK_FONT_VIEW_H

#include "font.h"
#include "read_file.h"

#include <string>
#include <vector>

struct S_FONT_VIEW {
    std::string path;       // as given; - for standard input (the format's reading)
    bool head_only = false; // asked before the open, for a verb that reads no glyph:
                            // the format's reading takes the header and the block
                            // table alone where they make the layout (see
                            // count_fits); false after an open that took more
    S_BYTES bytes;          // the bytes read, zero past them: at least HEADER_MAX
                            // bytes of room, IMAGE_SIZE for glyphpeek's reading
    S_LAYOUT layout;        // as the reading sees the bytes
    bool unicode_coded;     // a double-byte font with a code below 0x8140, which no
                            // double-byte Shift_JIS code is: its codes are Unicode
    bool unicode_in_doubt;  // of those, one whose every code is two bytes of 0x21 to
                            // 0x7E, as JIS X 0208's codes are too (and GB 2312's,
                            // KS X 1001's, written in 7 bits): Unicode is a guess.
                            // A filler block (FFFF-FFFF, or one of no glyph in
                            // the file) is left out of that judgement
    std::vector<std::string> notes; // what the reading repaired, one sentence each

    const unsigned char *image() const { return bytes.data; }
};

// Opens the font at path for a reading. glyphpeek's takes the path as it
// stands and the first IMAGE_SIZE bytes of the file in one read, into the
// view's buffer where that already has the room; the format's takes - as
// standard input and the whole file, at most FONTX_MAX_FILE bytes, or where
// view->head_only asks it, of a regular file only the first HEADER_MAX
// bytes, the layout then as the whole file's size gives it. False,
// with the reason in err, where the file cannot be opened or read; a file
// that is not a font still opens (see font_findings).
bool open_font(const std::string &path, S_READING reading, S_FONT_VIEW *view, std::string *err);

// A view of a file's bytes already in memory: the tests, the fuzz targets,
// and the fonts a program carries. Its buffer holds the bytes, and zeros
// up to HEADER_MAX where they are fewer.
void view_of_bytes(const std::string &file, S_READING reading, S_FONT_VIEW *view);

// The encoding a font's codes are read in where none is named: UCS-2BE
// for a Unicode-coded font, else CP932.
const char *default_encoding(const S_FONT_VIEW &v);

// The sentence that says a Unicode-coded font's codes are read as Unicode,
// and where that is in doubt, why.
std::string unicode_notice(const S_FONT_VIEW &v);

#endif
