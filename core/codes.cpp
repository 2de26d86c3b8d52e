/*
 * Converts between numbers, bytes and the text that messages show, keeping no state between calls.
 * Hexadecimal output goes through put_hex, which writes into the caller's buffer; hex_digits wraps
 * it in a string, and code_text and escaped build on that. The put_ functions write no terminating
 * zero, so callers rely on the returned end.
 */
#include "codes.h"

#include <algorithm>
#include <cstring>

int hex_value(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

S_HEX parse_hex(const std::string &text, unsigned long max, bool prefix_0x, unsigned long *value)
{
    // A bare "0x" is too short to count as a prefix, so its x is then refused as a digit.
    std::size_t i = prefix_0x && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? 2 : 0;
    if (i == text.size())
        return HEX_NOT_HEX;
    unsigned long v = 0;
    bool above = false;
    for (; i < text.size(); i++) {
        int d = hex_value(text[i]);
        if (d < 0)
            return HEX_NOT_HEX;
        // Once above the limit it stays there, however many digits follow.
        above = above || v > (max - d) / 16;
        // With max 0xFFFF, v at 0xFFF and digit F give (65535 - 15) / 16 = 4095, so 0xFFFF is
        // accepted; one more digit sets above. The scan still goes on, since a later bad character
        // must give HEX_NOT_HEX.
        if (!above)
            v = v * 16 + d;
    }
    if (above)
        return HEX_TOO_LARGE;
    *value = v;
    return HEX_OK;
}

std::string hex_digits(unsigned long value, int digits, bool upper)
{
    char buf[24];
    return std::string(buf, put_hex(buf, value, digits, upper));
}

char *put_hex(char *out, unsigned long value, int digits, bool upper)
{
    const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    int n = 1;
    for (unsigned long rest = value >> 4; rest != 0; rest >>= 4)
        n++;
    // The cap of 24 keeps the padding inside the buffer.
    n = std::max(n, std::min(digits, 24));
    for (char *d = out + n; d > out; value >>= 4)
        *--d = set[value & 15];
    return out + n;
}

const char *plural(unsigned long long n, const char *one, const char *many) { return n == 1 ? one : many; }

std::string counted(unsigned long long n, const char *what)
{
    return std::to_string(n) + " " + what + plural(n, "", "s");
}

std::string counted(unsigned long long n, const char *one, const char *many)
{
    return std::to_string(n) + " " + plural(n, one, many);
}

std::string grouped(unsigned long long n)
{
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); i++) {
        // For 38720, i = 2 leaves three digits, so the comma goes before the 7.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

std::string code_text(bool single_byte, unsigned long code)
{
    return "0x" + hex_digits(code, single_byte ? 2 : 4, true);
}

std::string code_text(const S_LAYOUT &l, unsigned long code) { return code_text(l.single_byte, code); }

std::string escaped(const std::string &bytes, bool quoting)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\\' || (quoting && c == '"')) {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c <= 0x7E) {
            out += static_cast<char>(c);
        } else {
            out += "\\x" + hex_digits(c, 2, true);
        }
    }
    return out;
}

bool has_face(std::string_view utf8)
{
    if (utf8.empty())
        return false;
    // C2 80 to C2 9F are the C1 controls; C2 A0, the no-break space, passes.
    unsigned char b0 = utf8[0], b1 = utf8.size() < 2 ? 0 : utf8[1];
    if (b0 < 0x20 || b0 == 0x7F || (b0 == 0xC2 && b1 < 0xA0))
        return false;
    return utf8 != "\xE2\x80\xA8" && utf8 != "\xE2\x80\xA9";
}

char *put_dots(unsigned char b, const char *ink, std::size_t ink_len, const char *blank, std::size_t blank_len,
               char *out)
{
    // Room needed is eight times the longer drawing; 0x81 inks only the first and last dots.
    for (int i = 0; i < 8; i++) {
        bool inked = b & (0x80 >> i);
        std::memcpy(out, inked ? ink : blank, inked ? ink_len : blank_len);
        out += inked ? ink_len : blank_len;
    }
    return out;
}
