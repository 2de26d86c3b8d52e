// The small rules every program shares, each once: how a hexadecimal code
// is read and written, how bytes that are not printable are shown, which
// characters have a face, and how a byte of a glyph row becomes dots.
#ifndef GLYPHPEEK_CODES_H
#define GLYPHPEEK_CODES_H

#include "font.h"

#include <cstddef>
#include <string>
#include <string_view>

// What parse_hex found.
enum S_HEX {
    HEX_OK,        // *value holds the number
    HEX_NOT_HEX,   // no digits, or something that is not a hexadecimal digit
    HEX_TOO_LARGE, // hexadecimal, but above the limit
};

// A number in hexadecimal: one or more digits (either case), after 0x or 0X
// where prefix_0x allows one. Leading zeros never count against the limit,
// and no number of digits can overflow: above max is HEX_TOO_LARGE.
S_HEX parse_hex(const std::string &text, unsigned long max, bool prefix_0x, unsigned long *value);

// The value of one hexadecimal digit (either case), or -1.
int hex_value(char c);

// value as digits hexadecimal digits at least (more where it needs them),
// in upper or lower case, without a prefix.
std::string hex_digits(unsigned long value, int digits, bool upper);

// The same digits written at out, which has room for 24; returns their end.
char *put_hex(char *out, unsigned long value, int digits, bool upper);

// The one plural rule of every message: one where n is 1, else many.
const char *plural(unsigned long long n, const char *one, const char *many);

// A count and what it counts, as messages write them: "1 glyph", "2
// glyphs"; "1 glyph has", "3 glyphs have" with the words given.
std::string counted(unsigned long long n, const char *what);
std::string counted(unsigned long long n, const char *one, const char *many);

// A number as messages write a large one, its digits in groups of three:
// 38720 as "38,720".
std::string grouped(unsigned long long n);

// A code as messages write it: 0x41 in a single-byte font, 0x0041 in a
// double-byte one.
std::string code_text(bool single_byte, unsigned long code);
std::string code_text(const S_LAYOUT &l, unsigned long code);

// Bytes as messages and the text form show them: printable ASCII as it
// is, a backslash as \\, a double quote as \" where quoting, every other
// byte as \xHH, so that no name or word of a file can send a terminal an
// escape sequence, and the text form reads it back.
std::string escaped(const std::string &bytes, bool quoting);

// Whether the one UTF-8 character utf8 has a face that can stand in a line
// of text: not a control character (C0, DEL, C1), nor a line or paragraph
// separator, any of which would break a line or a column.
bool has_face(std::string_view utf8);

// The eight dots of row byte b, the most significant bit first, each drawn
// as ink or blank (ink_len and blank_len bytes), one after another at out;
// returns the end. Each drawing of glyphs makes its table of the 256 bytes
// with it once.
char *put_dots(unsigned char b, const char *ink, std::size_t ink_len, const char *blank, std::size_t blank_len,
               char *out);

#endif
