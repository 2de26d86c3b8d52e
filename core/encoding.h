// Characters and character codes in one encoding, through iconv(3). A
// character's code is its bytes in the encoding read as one big-endian
// number: 0x82A0 is あ in CP932, 0x3042 in UCS-2BE.
#ifndef GLYPHPEEK_ENCODING_H
#define GLYPHPEEK_ENCODING_H

#include <iconv.h>
#include <string>
#include <vector>

// The two converters of one encoding. A codec owns them and closes them
// when it goes: it moves, and the one moved from is left empty, but it is
// never copied, so that no converter is closed twice. An empty codec, one
// never opened or moved from, closes nothing.
struct S_CODEC {
    std::string name;      // the encoding, as iconv(3) names it; "" when empty
    iconv_t to_utf8 = reinterpret_cast<iconv_t>(-1);   // the encoding to UTF-8
    iconv_t from_utf8 = reinterpret_cast<iconv_t>(-1); // UTF-8 to the encoding

    S_CODEC() = default;
    ~S_CODEC();
    S_CODEC(S_CODEC &&other) noexcept;
    S_CODEC &operator=(S_CODEC &&other) noexcept;
    S_CODEC(const S_CODEC &) = delete;
    S_CODEC &operator=(const S_CODEC &) = delete;
};

// Opens both directions, closing first what c held; false with a message
// in err, and c empty, for an encoding that iconv does not know, and for
// one that keeps a state from one character to the next, where a code
// alone has no one character: UTF-16, UTF-32, UCS-2 and UCS-4 under the
// names that read a byte order mark, UTF-7 and ISO-2022-* with their
// shifts. (Names of the machine's own order that keep no state, such as
// WCHAR_T, open.)
bool codec_open(S_CODEC *c, const std::string &name, std::string *err);

// Closes c before it goes, and leaves it empty.
void codec_close(S_CODEC *c);

// The UTF-8 of the one character whose code is code, or "" where the
// encoding has none. Codes are tried as 1 to 4 bytes, the fewest first, so
// that 0x41 is A in CP932 and, as 00 41, in UCS-2BE too; a longer form is
// tried only where a shorter one stops inside a sequence, so 0x2041 (two
// characters in CP932) is none.
std::string char_of_code(S_CODEC *c, unsigned long code);

// The UTF-8 of the one character that exactly the n bytes at bytes are, or
// "" where they are none, part of one, or more than one: 00 41 is a
// character in UCS-2BE, two in CP932.
std::string char_of_bytes(S_CODEC *c, const char *bytes, std::size_t n);

// The character of code as fontx prints it: char_of_code's, but "" for a
// character without a face (see has_face), which would break a line or a
// column.
std::string face_of_code(S_CODEC *c, unsigned long code);

// Converts all len bytes at in through cd, as one text, into out; false
// where they are not all characters, *incomplete then telling whether they
// stopped inside their first sequence, with nothing converted before it (a
// longer form of a code may still convert), rather than at an invalid one or
// after a character. The converter is left in its initial state.
bool convert_alone(iconv_t cd, const char *in, std::size_t len, std::string *out, bool *incomplete);

// The UTF-8 of text in the encoding, several characters at once; false
// where the bytes are not all characters of it.
bool utf8_of_text(S_CODEC *c, const std::string &bytes, std::string *utf8);

// The code of the one UTF-8 character in utf8, or false where the encoding
// has no such character. Where nbytes is given, it receives how many bytes
// the encoding gives the character: 0x41 is one byte in CP932, two in
// UCS-2BE (00 41).
bool code_of_char(S_CODEC *c, const std::string &utf8, unsigned long *code, int *nbytes = nullptr);

// The length of the UTF-8 sequence that starts s[at], or 0 where it is not
// valid UTF-8 (a stray, overlong or truncated sequence, a surrogate).
std::size_t utf8_length(const std::string &s, std::size_t at);

// The offset of the first byte of s that is not valid UTF-8, or
// std::string::npos where all of it is.
std::size_t first_not_utf8(const std::string &s);

// The one way messages name a byte that is not valid UTF-8: "byte 0xFF at
// 3", s[at] the byte.
std::string stray_byte(const std::string &s, std::size_t at);

#endif
