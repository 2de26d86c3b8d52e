/*
 * Parses lookup arguments into items, each with a label, a code and, on failure, the reason. A 0x
 * argument becomes its number directly, while U+ arguments and plain text both pass through
 * character_item, which asks the codec for the code. Bad input does not stop the work: it becomes
 * an item whose ok is false, and reading goes on. Items are appended in input order, after what
 * the vector already holds.
 */
#include "items.h"

#include "codes.h"

#include <cstdio>
#include <cstring>

namespace {

// The hex digits after a prefix as a number, at most max; false where there
// are none, where anything else follows, or where the number is larger.
bool hex_number(const std::string &digits, unsigned long max, unsigned long *n)
{
    return parse_hex(digits, max, false, n) == HEX_OK;
}

std::string code_point(unsigned long cp)
{
    // The width pads to four digits but does not cut: 9 gives U+0009, 0x1F600 gives U+1F600.
    char buf[24];
    std::snprintf(buf, sizeof buf, "U+%04lX", cp);
    return buf;
}

// Text as the messages write it (see escaped).
std::string printable(const std::string &s) { return escaped(s, true); }

std::string quoted(const std::string &s) { return "\"" + printable(s) + "\""; }

void text_items(S_CODEC *c, const std::string &text, std::vector<S_ITEM> *out)
{
    // The text as messages quote it: its first 32 bytes, made once.
    std::string label;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t len = utf8_length(text, at);
        if (len == 0) {
            if (label.empty())
                label = text.size() <= 32 ? quoted(text) : quoted(text.substr(0, 32)) + "...";
            out->push_back({label, "", false, 0, "is not valid UTF-8: " + stray_byte(text, at)});
            // Moving on by one byte lets a valid character right after the stray byte still be
            // read.
            at++;
            continue;
        }
        out->push_back(character_item(c, text.substr(at, len)));
        at += len;
    }
}

} // namespace

std::string utf8_of(unsigned long cp)
{
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | cp >> 6);
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | cp >> 12);
        s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | cp >> 18);
        s += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

unsigned long code_point_of(const std::string &utf8)
{
    unsigned char c = utf8[0];
    // The length tells how many bits of the lead byte are payload. For E3 81 82 the mask leaves 3,
    // and the loop makes 3 << 12 | 1 << 6 | 2, which is 0x3042.
    unsigned long cp = utf8.size() == 1 ? c : utf8.size() == 2 ? c & 0x1F : utf8.size() == 3 ? c & 0x0F : c & 0x07;
    for (std::size_t i = 1; i < utf8.size(); i++)
        cp = cp << 6 | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    return cp;
}

S_ITEM character_item(S_CODEC *c, const std::string &utf8)
{
    S_ITEM item;
    item.label = char_label(utf8);
    item.utf8 = utf8;
    item.code = 0;
    // With a null c the call is skipped, so the item is ok with code 0, and c->name below is
    // reached only with a codec.
    item.ok = c == nullptr || code_of_char(c, utf8, &item.code, &item.nbytes);
    item.code = item.ok ? item.code : 0;
    if (!item.ok)
        item.error = "has no code in " + c->name;
    return item;
}

std::string char_label(const std::string &utf8)
{
    // A character without a face is named by its code point alone: a raw
    // control character could move a terminal's cursor.
    std::string cp = code_point(code_point_of(utf8));
    return has_face(utf8) ? utf8 + " (" + cp + ")" : cp;
}

void items_of(S_CODEC *c, const std::string &arg, std::vector<S_ITEM> *out)
{
    unsigned long n = 0;
    if (arg.size() >= 2 && arg[0] == '0' && (arg[1] == 'x' || arg[1] == 'X')) {
        // Braced initializers run left to right, so hex_number has filled n before n is copied
        // into the item's code.
        S_ITEM item{printable(arg), "", hex_number(arg.substr(2), 0xFFFFFFFF, &n), n, ""};
        if (!item.ok)
            item.error = "is not a code: it wants hex digits of at most 32 bits after 0x";
        out->push_back(item);
    } else if (arg.size() >= 2 && arg[0] == 'U' && arg[1] == '+') {
        // Surrogates must stop here, since utf8_of would turn them into three bytes that are not
        // valid UTF-8.
        bool valid = hex_number(arg.substr(2), 0x10FFFF, &n) && !(n >= 0xD800 && n <= 0xDFFF);
        if (valid) {
            out->push_back(character_item(c, utf8_of(n)));
        } else {
            out->push_back({printable(arg), "", false, 0,
                            "is not a character: it wants a code point of U+0000 to U+10FFFF, not a surrogate"});
        }
    } else {
        text_items(c, arg, out);
    }
}

void items_of_lines(S_CODEC *c, const std::string &text, std::vector<S_ITEM> *out)
{
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        std::size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos)
            end = text.size();
        // The last test holds only where a line feed was found, so the CR of a CR LF pair is
        // dropped, but a CR that ends the whole text stays a character.
        if (end > at && text[end - 1] == '\r' && end < text.size())
            end--;
        text_items(c, text.substr(at, end - at), out);
        at = next;
    }
}
