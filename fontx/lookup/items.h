// The items fontx find and show look up: a code (0x82A0), a Unicode code
// point (U+3042), or text, each of whose characters is one item. Characters
// become codes through the encoding (see encoding.h).
#ifndef GLYPHPEEK_ITEMS_H
#define GLYPHPEEK_ITEMS_H

#include "encoding.h"

#include <string>
#include <vector>

struct S_ITEM {
    std::string label;  // how messages name it: "0x82A0", "あ (U+3042)", "U+0009"
    std::string utf8;   // the character, "" for a code item
    bool ok;            // code holds its code; else error says why not
    unsigned long code;
    std::string error;  // "is not a code: ...", "has no code in ISO-8859-1"
    int nbytes = 0;     // a character's code: its bytes in the encoding, 0 for a code item
};

// The code point of the one valid UTF-8 character utf8.
unsigned long code_point_of(const std::string &utf8);

// The UTF-8 of code point cp, which is valid (not a surrogate, at most U+10FFFF).
std::string utf8_of(unsigned long cp);

// The item of the one valid UTF-8 character utf8: its code in c's
// encoding, or why it has none; of no c, the character alone (code 0), for
// a caller that looks it up in fonts of their own encodings.
S_ITEM character_item(S_CODEC *c, const std::string &utf8);

// How messages name the one valid UTF-8 character utf8: "あ (U+3042)", or
// "U+0009" for one without a face.
std::string char_label(const std::string &utf8);

// Appends the items of one argument: one for a code or a code point, one
// per character of text. Invalid UTF-8 gives one item with an error, and
// the text goes on after the stray byte.
void items_of(S_CODEC *c, const std::string &arg, std::vector<S_ITEM> *out);

// Appends the items of text read from standard input: line ends (LF, CR LF)
// are not characters. c may be null, as for character_item.
void items_of_lines(S_CODEC *c, const std::string &text, std::vector<S_ITEM> *out);

#endif
