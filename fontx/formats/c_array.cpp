/*
 * Turns a font's bytes into C source text, and makes and checks the names that the text needs.
 * font_to_c writes in order a comment, the guard or the extern declarations, the array and its
 * length, all through one S_PIECES to the sink; the form that fills a string is the same writer
 * with string_sink. comment_safe and include_guard serve it on the way. It puts the name into the
 * text as it stands, so a caller settles that first with not_a_c_name.
 */
#include "c_array.h"

#include "findings.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Keywords of C99 and C11, and of C++ up to C++20, where an array cannot
// be named so; main, which a compiler warns of as other than a function.
const char *const KEYWORDS[] = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch", "char",
    "char8_t", "char16_t", "char32_t", "class", "co_await", "co_return", "co_yield", "compl", "concept", "const",
    "const_cast", "consteval", "constexpr", "constinit", "continue", "decltype", "default", "delete", "do", "double",
    "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if",
    "inline", "int", "long", "main", "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr",
    "operator", "or", "or_eq", "private", "protected", "public", "register", "reinterpret_cast", "requires",
    "restrict", "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch",
    "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename", "union",
    "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq", "_Alignas", "_Alignof",
    "_Atomic", "_Bool", "_Complex", "_Generic", "_Imaginary", "_Noreturn", "_Static_assert", "_Thread_local",
};

// Tested by range, not with isalnum, whose answer depends on the locale and could let bytes above
// 0x7F through.
bool ascii_alnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

} // namespace

std::string comment_safe(const std::string &text)
{
    std::string out;
    for (char c : text)
        out += c == '*' ? "\\x2A" : c == '?' ? "\\x3F" : std::string(1, c);
    return out;
}

// An _ is dropped where the guard already ends in one, the prefix's own included: "_a__b_" gives
// FONTX_A_B_H. The cast is needed since toupper is undefined for a negative char.
std::string include_guard(const std::string &name)
{
    std::string guard = "FONTX_";
    for (char c : name)
        if (c != '_' || (guard.back() != '_'))
            guard += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (guard.back() != '_')
        guard += '_';
    return guard + 'H';
}

// Bytes above 0x7F become _ one by one, so a two-byte UTF-8 letter gives two. Keywords are not
// looked for: "int" stays int.
std::string xxd_name(const std::string &path)
{
    std::string name = !path.empty() && path[0] >= '0' && path[0] <= '9' ? "__" : "";
    for (unsigned char c : path)
        name += ascii_alnum(c) ? static_cast<char>(c) : '_';
    return name;
}

std::string not_a_c_name(const std::string &name)
{
    // Without this an empty name would pass the tests below and come back as valid.
    if (name.empty())
        return "it is empty";
    if (name[0] >= '0' && name[0] <= '9')
        return "a C identifier begins with a letter or _";
    for (unsigned char c : name)
        if (!ascii_alnum(c) && c != '_')
            return "a C identifier holds only ASCII letters, digits and _";
    for (const char *k : KEYWORDS)
        if (name == k)
            return std::string(name == "main" ? "main names the program's function"
                                              : "it is a keyword of C or C++");
    return "";
}

void font_to_c(const S_FONT_VIEW &f, const std::string &name, bool header, std::string *out)
{
    font_to_c(f, name, header, string_sink, out);
}

bool font_to_c(const S_FONT_VIEW &f, const std::string &name, bool header, S_SINK sink, void *context)
{
    std::size_t size = f.bytes.size;
    std::string len = std::to_string(size), qualifier = header ? "static const" : "const";
    S_PIECES out(sink, context);
    out.put("/* A FONTX font, made by fontx export, for drivers that read FONTX from memory:\n * " +
            comment_safe(font_summary(f)) + "\n");
    if (header) {
        std::string guard = include_guard(name);
        out.put(" */\n#ifndef " + guard + "\n#define " + guard + "\n\n");
    } else {
        // Declared before they are defined, so that C++ gives them external
        // linkage too, as C does.
        out.put(" *\n * To use them from another file:\n *   extern const unsigned char " + name +
                "[];\n *   extern const unsigned int " + name + "_len;\n */\nextern const unsigned char " + name +
                "[];\nextern const unsigned int " + name + "_len;\n\n");
    }

    // Twelve bytes a line, as xxd -i writes them.
    out.put(qualifier + " unsigned char " + name + "[] = {\n");
    static const char digits[] = "0123456789abcdef";
    for (std::size_t line = 0; line < size; line += 12) {
        std::size_t end = std::min(size, line + 12);
        // A full line is 2 + 6 * 12 = 74 bytes, so the raw writes through p stay within what is
        // asked for.
        out.room(2 + 6 * 12 + 1);
        char *p = out.at;
        *p++ = ' ';
        *p++ = ' ';
        for (std::size_t i = line; i < end; i++) {
            unsigned char b = f.bytes.data[i];
            p[0] = '0';
            p[1] = 'x';
            p[2] = digits[b >> 4];
            p[3] = digits[b & 15];
            p[4] = ',';
            p[5] = ' ';
            p += 6;
        }
        // A line ends without its blank, the array's last byte without its comma too.
        if (end == size)
            p--;
        // p stands after the line's last blank, which the line feed replaces; on the last line p
        // went back one more, so the comma is replaced.
        p[-1] = '\n';
        out.at = p;
    }
    out.put("};\n" + qualifier + " unsigned int " + name + "_len = " + len + ";\n");
    if (header)
        out.put("\n#endif\n");
    return out.flush();
}
