// The named sets of characters that --charset keeps: ASCII, JIS X 0201,
// JIS X 0208 and its two levels, GB 2312, Big5, KS X 1001 and its 2,350
// Hangul. Each set is the characters that glibc's iconv(3) gives the codes
// of its encoding, found at run time through one code table, so that a set
// is what the machine's converters make of the same codes.
#ifndef GLYPHPEEK_CHARSETS_H
#define GLYPHPEEK_CHARSETS_H

#include <string>
#include <vector>

// The sets' names, in the order help lists them: "ascii, jis-x0201, ...".
std::string charset_names();

// Whether name is one of them.
bool is_charset(const std::string &name);

// The code points of the set name, ascending, each once; false, with
// iconv's reason in err, where the set's encoding cannot be opened.
bool charset_chars(const std::string &name, std::vector<unsigned long> *cps, std::string *err);

// Those characters of a set that a font does not hold, for one reason:
// n of them, the words after the count for one and for many.
struct S_SET_REST {
    unsigned long n;
    std::string one, many; // "is not in the font", "are not in the font"
};

// How messages say what was kept of a set: "kept 300 of the 2,965
// characters of jis-level1: 2,665 are not in the font", the reasons of
// rest in order, those of no character left out.
std::string set_kept(const std::string &name, unsigned long kept, unsigned long total,
                     const std::vector<S_SET_REST> &rest);

#endif
