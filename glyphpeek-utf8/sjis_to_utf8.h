// glyphpeek-utf8's conversion: glyphpeek's Shift_JIS output turned into
// UTF-8 as it arrives, in pieces split anywhere, with each glyph cell drawn
// two columns wide. Also the pump that carries the bytes from one file
// descriptor to another, and the exit status that ends the run. Nothing
// here prints or exits.
#ifndef GLYPHPEEK_SJIS_TO_UTF8_H
#define GLYPHPEEK_SJIS_TO_UTF8_H

#include <iconv.h>

#include <cstddef>
#include <string>

// The state of the conversion across pieces.
struct S_UTF8 {
    iconv_t cd;              // Shift_JIS (code page 932) to UTF-8
    bool line_after_prompt;  // end each prompt with a line feed of our own
    bool viewing;            // past the first prompt: 81A1 and 8140 are cells
    std::size_t matched;     // bytes of the prompt matched so far
    std::size_t name_matched; // bytes of "FontName : [" matched from a line's start
    bool in_name;            // between "FontName : [" and the line's end
    std::string name;        // the name line's bytes, converted on their own
    bool lead_held;          // a lead byte whose trail byte has not come yet
    char lead;               // that lead byte
    bool after_prompt;       // the last byte ended a prompt
    bool line_feed_held;     // glyphpeek's line feed right after a prompt
};

// Opens the conversion; false with the reason in err where iconv has no
// CP932. line_after_prompt: standard input is not a terminal, so nothing
// echoes what is typed, and each prompt gets a line of its own.
bool utf8_open(S_UTF8 *u, bool line_after_prompt, std::string *err);
void utf8_close(S_UTF8 *u);

// Converts the n bytes at bytes, appending the UTF-8 to out. A character
// split between pieces is held until its second byte comes.
void utf8_convert(S_UTF8 *u, const char *bytes, std::size_t n, std::string *out);

// The end of glyphpeek's output: what is still held comes out, a lone lead
// byte as U+FFFD.
void utf8_finish(S_UTF8 *u, std::string *out);

// Converts everything read from fd from, writing each piece to fd to as
// soon as it is read, until from ends or cannot be read. Interrupted reads
// and writes are retried. Stops at the first failed write, with errno
// telling why, so that a full disk does not keep glyphpeek drawing for
// nothing. Returns false when a write failed.
bool utf8_pump(S_UTF8 *u, int from, int to);

// The exit status for glyphpeek's wait status when it exited: its own
// status, or 1 where it succeeded but our output could not be written.
int utf8_exit_status(int wait_status, bool written);

#endif
