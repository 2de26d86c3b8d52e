/*
 * Writes a font's character map as a C header: two parallel arrays, code points and codes, and the
 * functions that use them. map_to_c puts the comment and guard, has put_values print both arrays
 * from the same vector, and ends with FUNCTIONS, a template in which named puts the font's name
 * for ID. The generated lookup is a binary search, so the map has to come in ascending by code
 * point, each once, as font_char_map leaves it.
 */
#include "c_map.h"

#include "c_array.h"
#include "codes.h"
#include "findings.h"

namespace {

// The functions of the header, ID standing for the name. The decoder is
// UTF-8's own rule: no overlong form, no surrogate, nothing above
// U+10FFFF; a continuation byte that is missing (the string's NUL among
// them) makes the sequence malformed, so it never reads past the end.
const char *const FUNCTIONS =
    "/* The font's code of the character cp, or -1 where it has no glyph for it. */\n"
    "static inline int ID_code_of(uint32_t cp)\n"
    "{\n"
    "    uint32_t lo = 0, hi = ID_map_count;\n"
    "    while (lo < hi) {\n"
    "        uint32_t mid = lo + (hi - lo) / 2;\n"
    "        if (ID_map_chars[mid] < cp)\n"
    "            lo = mid + 1;\n"
    "        else\n"
    "            hi = mid;\n"
    "    }\n"
    "    return lo < ID_map_count && ID_map_chars[lo] == cp ? ID_map_codes[lo] : -1;\n"
    "}\n"
    "\n"
    "/* The character at *s, a UTF-8 string, and *s moved past it: 0 at the\n"
    " * string's end, where *s stays; U+FFFD for a malformed sequence, of which\n"
    " * it takes one byte. */\n"
    "static inline uint32_t ID_next_char(const char **s)\n"
    "{\n"
    "    const unsigned char *p = (const unsigned char *)*s;\n"
    "    uint32_t c = p[0], min;\n"
    "    int n, i;\n"
    "    if (c == 0)\n"
    "        return 0;\n"
    "    if (c < 0x80) {\n"
    "        *s += 1;\n"
    "        return c;\n"
    "    }\n"
    "    if (c >= 0xC2 && c <= 0xDF) {\n"
    "        n = 1;\n"
    "        c &= 0x1F;\n"
    "        min = 0x80;\n"
    "    } else if (c >= 0xE0 && c <= 0xEF) {\n"
    "        n = 2;\n"
    "        c &= 0x0F;\n"
    "        min = 0x800;\n"
    "    } else if (c >= 0xF0 && c <= 0xF4) {\n"
    "        n = 3;\n"
    "        c &= 0x07;\n"
    "        min = 0x10000;\n"
    "    } else {\n"
    "        *s += 1;\n"
    "        return 0xFFFD;\n"
    "    }\n"
    "    for (i = 1; i <= n; i++) {\n"
    "        if ((p[i] & 0xC0) != 0x80) {\n"
    "            *s += 1;\n"
    "            return 0xFFFD;\n"
    "        }\n"
    "        c = (c << 6) | (p[i] & 0x3Fu);\n"
    "    }\n"
    "    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {\n"
    "        *s += 1;\n"
    "        return 0xFFFD;\n"
    "    }\n"
    "    *s += n + 1;\n"
    "    return c;\n"
    "}\n";

// text with each ID in it as name.
std::string named(const std::string &text, const std::string &name)
{
    // The search goes on behind each ID_ in text, not in out, so a name that holds ID_ itself is
    // not replaced again. With the name app, ID_map_count becomes app_map_count. After the last
    // one id is the text's size, so the tail is copied and at passes the end.
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t id = text.find("ID_", at);
        if (id == std::string::npos)
            id = text.size();
        out.append(text, at, id - at);
        if (id < text.size())
            out += name + "_";
        at = id + 3;
    }
    return out;
}

// An array of n values, each as hexadecimal digits at least, 8 a line.
template <typename F> void put_values(S_PIECES *out, std::size_t n, int digits, F value)
{
    for (std::size_t i = 0; i < n; i++) {
        // At most 14 bytes a value: two blanks, 0x, eight digits for 32 bits, a comma and the
        // separator.
        out->room(32);
        char *p = out->at;
        if (i % 8 == 0) {
            *p++ = ' ';
            *p++ = ' ';
        }
        *p++ = '0';
        *p++ = 'x';
        // digits is the least, not the most: U+0041 takes four, U+1F600 five.
        p = put_hex(p, value(i), digits, false);
        // With n = 10, values 0 to 8 get a comma, and a line feed follows values 7 and 9.
        if (i + 1 < n)
            *p++ = ',';
        *p++ = i + 1 == n || i % 8 == 7 ? '\n' : ' ';
        out->at = p;
    }
}

} // namespace

bool map_to_c(const S_FONT_VIEW &f, const std::string &encoding, const std::vector<S_MAP_ENTRY> &map,
              const std::string &name, S_SINK sink, void *context)
{
    // The _map keeps this guard apart from that of the array's own header: for app they are
    // FONTX_APP_MAP_H and FONTX_APP_H, so one source can include both.
    std::string guard = include_guard(name + "_map"), count = std::to_string(map.size());
    S_PIECES out(sink, context);
    out.put("/* The characters of a FONTX font and its code for each, made by fontx export:\n * " +
            comment_safe(font_summary(f)) + "\n * " + grouped(map.size()) + plural(map.size(), " character", " characters") +
            ", the font's codes read in " + comment_safe(encoding) + ".\n"
            " *\n"
            " * " + name + "_code_of(cp) gives the font's code of the character cp, or -1;\n"
            " * " + name + "_next_char(&s) gives the next character of the UTF-8 string s.\n"
            " */\n#ifndef " + guard + "\n#define " + guard + "\n\n#include <stdint.h>\n\n"
            "static const uint32_t " + name + "_map_count = " + count + ";\n\n"
            "/* Ascending; where several codes give a character, the lowest. */\n"
            "static const uint32_t " + name + "_map_chars[" + count + "] = {\n");
    put_values(&out, map.size(), 4, [&map](std::size_t i) { return map[i].cp; });
    out.put("};\nstatic const uint16_t " + name + "_map_codes[" + count + "] = {\n");
    // Same vector, same order: the code at i belongs to the character at i, which the generated
    // lookup relies on. As codes are unsigned 16-bit values, its -1 cannot be one of them.
    put_values(&out, map.size(), 4, [&map](std::size_t i) { return map[i].code; });
    out.put("};\n\n" + named(FUNCTIONS, name) + "\n#endif\n");
    return out.flush();
}
