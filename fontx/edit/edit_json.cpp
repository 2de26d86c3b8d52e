#include "edit_json.h"

#include "codes.h"
#include "encoding.h"
#include "items.h"

#include <cstdio>

namespace {

struct S_READER {
    const std::string &text;
    std::size_t at;
    std::string *err;
};

bool fault(S_READER *r, const std::string &why)
{
    *r->err = why + " at byte " + std::to_string(r->at);
    return false;
}

void skip_blanks(S_READER *r)
{
    while (r->at < r->text.size() &&
           (r->text[r->at] == ' ' || r->text[r->at] == '\t' || r->text[r->at] == '\n' || r->text[r->at] == '\r'))
        r->at++;
}

bool read_word(S_READER *r, const char *word)
{
    std::size_t n = std::char_traits<char>::length(word);
    if (r->text.compare(r->at, n, word) != 0)
        return fault(r, "not JSON");
    r->at += n;
    return true;
}

// Four hexadecimal digits after \u.
bool read_hex4(S_READER *r, unsigned long *v)
{
    *v = 0;
    for (int i = 0; i < 4; i++, r->at++) {
        int d = r->at < r->text.size() ? hex_value(r->text[r->at]) : -1;
        if (d < 0)
            return fault(r, "\\u wants four hexadecimal digits");
        *v = *v << 4 | static_cast<unsigned long>(d);
    }
    return true;
}

bool read_string(S_READER *r, std::string *out)
{
    r->at++; // the opening quote
    for (;;) {
        if (r->at >= r->text.size())
            return fault(r, "a string does not end");
        unsigned char c = static_cast<unsigned char>(r->text[r->at]);
        if (c == '"') {
            r->at++;
            return true;
        }
        if (c < 0x20)
            return fault(r, "a control character in a string");
        if (c != '\\') {
            std::size_t len = utf8_length(r->text, r->at);
            if (len == 0)
                return fault(r, "a byte that is not UTF-8");
            out->append(r->text, r->at, len);
            r->at += len;
            continue;
        }
        if (++r->at >= r->text.size())
            return fault(r, "a string does not end");
        char e = r->text[r->at++];
        switch (e) {
        case '"': *out += '"'; break;
        case '\\': *out += '\\'; break;
        case '/': *out += '/'; break;
        case 'b': *out += '\b'; break;
        case 'f': *out += '\f'; break;
        case 'n': *out += '\n'; break;
        case 'r': *out += '\r'; break;
        case 't': *out += '\t'; break;
        case 'u': {
            unsigned long cp;
            if (!read_hex4(r, &cp))
                return false;
            if (cp >= 0xDC00 && cp <= 0xDFFF)
                return fault(r, "a lone surrogate");
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                unsigned long low;
                if (r->text.compare(r->at, 2, "\\u") != 0)
                    return fault(r, "a lone surrogate");
                r->at += 2;
                if (!read_hex4(r, &low))
                    return false;
                if (low < 0xDC00 || low > 0xDFFF)
                    return fault(r, "a lone surrogate");
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            *out += utf8_of(cp);
            break;
        }
        default:
            r->at--;
            return fault(r, "an unknown escape in a string");
        }
    }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A number, as JSON writes one; kept as written.
bool read_number(S_READER *r, std::string *out)
{
    const std::string &t = r->text;
    std::size_t start = r->at;
    auto digits = [&]() {
        std::size_t from = r->at;
        while (r->at < t.size() && is_digit(t[r->at]))
            r->at++;
        return r->at > from;
    };
    if (r->at < t.size() && t[r->at] == '-')
        r->at++;
    if (r->at < t.size() && t[r->at] == '0')
        r->at++;
    else if (!digits())
        return fault(r, "not JSON");
    if (r->at < t.size() && t[r->at] == '.') {
        r->at++;
        if (!digits())
            return fault(r, "a number wants digits after its point");
    }
    if (r->at < t.size() && (t[r->at] == 'e' || t[r->at] == 'E')) {
        r->at++;
        if (r->at < t.size() && (t[r->at] == '+' || t[r->at] == '-'))
            r->at++;
        if (!digits())
            return fault(r, "a number wants digits in its exponent");
    }
    out->assign(t, start, r->at - start);
    return true;
}

bool read_value(S_READER *r, S_JSON *v, int depth)
{
    skip_blanks(r);
    if (r->at >= r->text.size())
        return fault(r, "a value is missing");
    char c = r->text[r->at];
    if (depth >= JSON_DEPTH_MAX && (c == '[' || c == '{'))
        return fault(r, "nested too deep");
    switch (c) {
    case 'n':
        v->type = JSON_NULL;
        return read_word(r, "null");
    case 't':
        v->type = JSON_BOOL;
        v->truth = true;
        return read_word(r, "true");
    case 'f':
        v->type = JSON_BOOL;
        return read_word(r, "false");
    case '"':
        v->type = JSON_STRING;
        return read_string(r, &v->text);
    case '[':
        v->type = JSON_ARRAY;
        r->at++;
        skip_blanks(r);
        if (r->at < r->text.size() && r->text[r->at] == ']') {
            r->at++;
            return true;
        }
        for (;;) {
            v->items.emplace_back();
            if (!read_value(r, &v->items.back(), depth + 1))
                return false;
            skip_blanks(r);
            if (r->at < r->text.size() && r->text[r->at] == ',') {
                r->at++;
                continue;
            }
            if (r->at < r->text.size() && r->text[r->at] == ']') {
                r->at++;
                return true;
            }
            return fault(r, "an array wants , or ]");
        }
    case '{':
        v->type = JSON_OBJECT;
        r->at++;
        skip_blanks(r);
        if (r->at < r->text.size() && r->text[r->at] == '}') {
            r->at++;
            return true;
        }
        for (;;) {
            skip_blanks(r);
            if (r->at >= r->text.size() || r->text[r->at] != '"')
                return fault(r, "an object wants a key in quotes");
            std::string key;
            std::size_t key_at = r->at;
            if (!read_string(r, &key))
                return false;
            if (json_member(*v, key.c_str()) != nullptr) {
                r->at = key_at;
                return fault(r, "the key " + json_string(key) + " is given twice");
            }
            skip_blanks(r);
            if (r->at >= r->text.size() || r->text[r->at] != ':')
                return fault(r, "a key wants : and its value");
            r->at++;
            v->members.emplace_back(key, S_JSON());
            if (!read_value(r, &v->members.back().second, depth + 1))
                return false;
            skip_blanks(r);
            if (r->at < r->text.size() && r->text[r->at] == ',') {
                r->at++;
                continue;
            }
            if (r->at < r->text.size() && r->text[r->at] == '}') {
                r->at++;
                return true;
            }
            return fault(r, "an object wants , or }");
        }
    default:
        if (c == '-' || is_digit(c)) {
            v->type = JSON_NUMBER;
            return read_number(r, &v->text);
        }
        return fault(r, "not JSON");
    }
}

} // namespace

bool parse_json(const std::string &text, S_JSON *value, std::string *err)
{
    *value = S_JSON();
    S_READER r = {text, 0, err};
    if (!read_value(&r, value, 0))
        return false;
    skip_blanks(&r);
    if (r.at != text.size())
        return fault(&r, "text after the value");
    return true;
}

const S_JSON *json_member(const S_JSON &object, const char *key)
{
    for (const auto &m : object.members)
        if (m.first == key)
            return &m.second;
    return nullptr;
}

std::string json_string(const std::string &s)
{
    std::string out = "\"";
    out.reserve(s.size() + 2);
    for (std::size_t at = 0; at < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[at]);
        std::size_t len = utf8_length(s, at);
        if (len == 0) {
            out += "\\ufffd";
            at++;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char u[8];
            std::snprintf(u, sizeof u, "\\u%04x", c);
            out += u;
        } else {
            out.append(s, at, len);
        }
        at += len;
    }
    return out + "\"";
}
