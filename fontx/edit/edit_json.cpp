/*
 * Turns request bodies into values and answer values into text, keeping the JSON library's
 * exceptions from the callers. Both body readers go through parse_json first, prefix its reason
 * with "the body ", then check the shape of the value by hand before using it. Results come back
 * through pointers and count only when the function returns true. No state is shared between
 * calls.
 */
#include "edit_json.h"

#include "codes.h"
#include "encoding.h"
#include "font.h"

#include <set>
#include <vector>

bool parse_json(const std::string &text, S_JSON *value, std::string *err)
{
    // The library keeps the last of a key given twice; a body that says
    // two things is refused instead.
    std::vector<std::set<std::string>> keys;
    // Holds the first repeated key; parsing still runs to the end, so a syntax error further on is
    // reported instead.
    std::string twice;
    // The stack has one set per open object, so {"a": {"a": 1}} passes while {"a": 1, "a": 2} does
    // not.
    auto each = [&keys, &twice](int, S_JSON::parse_event_t event, S_JSON &parsed) {
        if (event == S_JSON::parse_event_t::object_start)
            keys.emplace_back();
        else if (event == S_JSON::parse_event_t::object_end)
            keys.pop_back();
        else if (event == S_JSON::parse_event_t::key && !keys.back().insert(parsed.get<std::string>()).second &&
                 twice.empty())
            twice = parsed.get<std::string>();
        // False would make the library drop the element from the result.
        return true;
    };
    try {
        *value = S_JSON::parse(text, each);
        if (twice.empty())
            return true;
        *err = "gives the key \"" + json_text(twice) + "\" twice";
        return false;
    } catch (const S_JSON::exception &e) {
        // "[json.exception.parse_error.101] parse error at line 1, ...":
        // the message without the library's own label.
        std::string what = e.what();
        // Searching backwards from the first space finds only the label's bracket, not a "] "
        // later in the message.
        std::size_t label = what.rfind("] ", what.find(' '));
        *err = "is not JSON: " + (label == std::string::npos ? what : what.substr(label + 2));
    } catch (const std::exception &e) {
        *err = std::string("cannot be read: ") + e.what(); // its memory, say
    }
    return false;
}

std::string json_text(const std::string &s)
{
    return first_not_utf8(s) == std::string::npos ? s : escaped(s, false);
}

std::string json_answer(const S_JSON &v)
{
    // A byte that is not UTF-8 left in a string is written as U+FFFD,
    // not thrown.
    return v.dump(-1, ' ', false, S_JSON::error_handler_t::replace);
}

bool glyph_of_body(const std::string &body, int width, int height, std::string *glyph, std::string *err)
{
    S_JSON v;
    if (!parse_json(body, &v, err)) {
        *err = "the body " + *err;
        return false;
    }
    if (!v.is_object()) {
        *err = "the body wants an object: {\"rows\": [...]}";
        return false;
    }
    for (const auto &m : v.items())
        if (m.key() != "rows") {
            *err = "the body has an unknown member \"" + json_text(m.key()) + "\": it wants {\"rows\": [...]}";
            return false;
        }
    auto rows = v.find("rows");
    if (rows == v.end() || !rows->is_array()) {
        *err = "the body wants \"rows\", an array of strings";
        return false;
    }
    int row = row_bytes(width);
    // Checked before the loop, which indexes rows up to height.
    if (rows->size() != static_cast<std::size_t>(height)) {
        *err = "the glyph wants " + counted(height, "row", "rows") + ", not " + std::to_string(rows->size());
        return false;
    }
    glyph->clear();
    for (int y = 0; y < height; y++) {
        const S_JSON &r = (*rows)[y];
        // Null for a row that is not a string, where get would throw.
        const std::string *text = r.get_ptr<const std::string *>();
        bool hex = text != nullptr && text->size() == static_cast<std::size_t>(2 * row);
        // Stops at the first bad digit; "a5" becomes the byte 0xA5.
        for (int i = 0; hex && i < row; i++) {
            int hi = hex_value((*text)[2 * i]), lo = hex_value((*text)[2 * i + 1]);
            hex = hi >= 0 && lo >= 0;
            if (hex)
                *glyph += static_cast<char>(hi << 4 | lo);
        }
        if (!hex) {
            *err = "row " + std::to_string(y) + " wants " + std::to_string(2 * row) + " hexadecimal digits, the " +
                   counted(row, "byte", "bytes") + " of " + counted(width, "dot", "dots");
            return false;
        }
        // The bits past the width are no dots: a font that sets them fails
        // fontx check.
        if (((*glyph).back() & ((1 << (8 * row - width)) - 1)) != 0) {
            *err = "row " + std::to_string(y) + " sets bits beyond the " + counted(width, "dot", "dots") +
                   " of the width";
            return false;
        }
    }
    return true;
}

bool force_of_body(const std::string &body, bool *force, std::string *err)
{
    *force = false;
    // Must come before parse_json, which refuses empty text.
    if (body.empty())
        return true;
    S_JSON v;
    if (!parse_json(body, &v, err)) {
        *err = "the body " + *err;
        return false;
    }
    auto f = v.is_object() ? v.find("force") : v.end();
    // The size must equal the number of known members found: {} gives 0 and 0, {"force": true,
    // "x": 1} gives 2 against 1 and is refused.
    if (!v.is_object() || v.size() != (f != v.end() ? 1u : 0u) || (f != v.end() && !f->is_boolean())) {
        *err = "the body wants nothing, or {\"force\": true}";
        return false;
    }
    *force = f != v.end() && f->get<bool>();
    return true;
}
