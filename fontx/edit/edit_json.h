// JSON as fontx edit's API speaks it: a reader of the small bodies the
// page and scripts send ({"rows": [...]}, {"force": true}), strict, so that
// anything malformed is refused whole, and the writing of strings, which
// every answer uses. Nothing here prints or exits.
#ifndef GLYPHPEEK_EDIT_JSON_H
#define GLYPHPEEK_EDIT_JSON_H

#include <string>
#include <utility>
#include <vector>

enum E_JSON_TYPE { JSON_NULL, JSON_BOOL, JSON_NUMBER, JSON_STRING, JSON_ARRAY, JSON_OBJECT };

struct S_JSON {
    E_JSON_TYPE type = JSON_NULL;
    bool truth = false;    // JSON_BOOL
    std::string text;      // JSON_STRING, as UTF-8; JSON_NUMBER, as written
    std::vector<S_JSON> items;                           // JSON_ARRAY
    std::vector<std::pair<std::string, S_JSON>> members; // JSON_OBJECT, in order, each key once
};

// The arrays and objects a body may have one inside another: the API's
// bodies have two.
constexpr int JSON_DEPTH_MAX = 16;

// Reads text, one JSON value with white space around it alone. False with
// the reason in err (with the offset of the fault) for anything else:
// trailing text, a string with a control character or a lone surrogate,
// bytes that are not UTF-8, a key given twice, nesting beyond
// JSON_DEPTH_MAX.
bool parse_json(const std::string &text, S_JSON *value, std::string *err);

// The member key of an object, or nullptr.
const S_JSON *json_member(const S_JSON &object, const char *key);

// s as a JSON string, quotes included: the quote, the backslash and every
// control character escaped. s is UTF-8; a byte that is not is written as
// the character U+FFFD, so that the answer stays JSON.
std::string json_string(const std::string &s);

#endif
