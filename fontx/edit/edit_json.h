// JSON as fontx edit's API speaks it, through nlohmann's JSON library: the
// bodies the page and scripts send ({"rows": [...]}, {"force": true}), each
// refused whole with a message where it is not what the API wants, and the
// answers' text. The library's exceptions stay in here. Nothing here prints
// or exits.
#ifndef GLYPHPEEK_EDIT_JSON_H
#define GLYPHPEEK_EDIT_JSON_H

#include <nlohmann/json.hpp>

#include <string>

// Objects keep their members in the order given, as the answers list them.
using S_JSON = nlohmann::ordered_json;

// Reads text, one JSON value with white space around it alone. False with
// the reason in err, to follow "the body ", for anything else: not JSON, trailing text, bytes that
// are not UTF-8, a lone surrogate, a key given twice in an object.
bool parse_json(const std::string &text, S_JSON *value, std::string *err);

// s as a JSON string may hold it: as it is where it is UTF-8, else escaped
// as messages show bytes (see escaped), so that the answer stays JSON.
std::string json_text(const std::string &s);

// The text of an answer: v, whose strings are UTF-8 (see json_text).
std::string json_answer(const S_JSON &v);

// The glyph of a PUT's body, {"rows": [...]}: height strings, each the
// hexadecimal digits of a row's bytes at width dots, padding bits
// included. False with the reason in err, the body taken whole or not at all.
bool glyph_of_body(const std::string &body, int width, int height, std::string *glyph, std::string *err);

// Whether a save's body, empty, {} or {"force": true}, forces it. False
// with the reason in err for any other body.
bool force_of_body(const std::string &body, bool *force, std::string *err);

#endif
