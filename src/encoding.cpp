/*
 * Converts single characters between a named encoding and UTF-8 through the two iconv converters
 * held in S_CODEC. The conversions need a successful codec_open first, and codec_close gives the
 * converters back. Both directions run through convert, which resets the converter after each
 * character, so a failed conversion leaves no state behind for the next.
 */
#include "encoding.h"

bool codec_open(S_CODEC *c, const std::string &name, std::string *err)
{
    c->name = name;
    c->to_utf8 = iconv_open("UTF-8", name.c_str());
    c->from_utf8 = iconv_open(name.c_str(), "UTF-8");
    if (c->to_utf8 == reinterpret_cast<iconv_t>(-1) || c->from_utf8 == reinterpret_cast<iconv_t>(-1)) {
        // One of the two may have opened, so codec_close skips the one that is -1 and closes the
        // other.
        codec_close(c);
        *err = "unknown encoding " + name;
        return false;
    }
    return true;
}

void codec_close(S_CODEC *c)
{
    for (iconv_t *cd : {&c->to_utf8, &c->from_utf8}) {
        if (*cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(*cd);
        *cd = reinterpret_cast<iconv_t>(-1);
    }
}

// Converts all of in, or returns false; the converter is reset either way.
static bool convert(iconv_t cd, const std::string &in, std::string *out)
{
    // Room for one character; iconv fails when the output would not fit, so longer text is
    // refused.
    char buf[32];
    char *src = const_cast<char *>(in.data()), *dst = buf;
    std::size_t inleft = in.size(), outleft = sizeof buf;
    // The second call takes no input: it writes whatever bytes a stateful encoding needs to return
    // to its initial state.
    bool ok = iconv(cd, &src, &inleft, &dst, &outleft) != static_cast<std::size_t>(-1) && inleft == 0 &&
              iconv(cd, nullptr, nullptr, &dst, &outleft) != static_cast<std::size_t>(-1);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out->assign(buf, dst - buf);
    return ok;
}

std::size_t utf8_length(const std::string &s, std::size_t at)
{
    unsigned char c = s[at];
    std::size_t len = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (len == 0 || at + len > s.size())
        return 0;
    for (std::size_t i = 1; i < len; i++)
        if ((static_cast<unsigned char>(s[at + i]) & 0xC0) != 0x80)
            return 0;
    // When a one-byte character ends the string, this reads the terminating NUL, which matches
    // none of the cases below.
    unsigned char c1 = s[at + 1];
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) ||
        (c == 0xF4 && c1 >= 0x90))
        return 0; // overlong, a surrogate, or beyond U+10FFFF
    return len;
}

std::string char_of_code(S_CODEC *c, unsigned long code)
{
    // Shorter forms would drop bits of the code. Longer ones add leading zero bytes: in UTF-16BE,
    // 0x41 fails as 41 and succeeds as 00 41.
    int fewest = code > 0xFFFFFF ? 4 : code > 0xFFFF ? 3 : code > 0xFF ? 2 : 1;
    for (int n = fewest; n <= 4; n++) {
        std::string bytes;
        for (int i = n - 1; i >= 0; i--)
            bytes += static_cast<char>(code >> (8 * i) & 0xFF);
        std::string utf8;
        if (convert(c->to_utf8, bytes, &utf8) && !utf8.empty() && utf8_length(utf8, 0) == utf8.size())
            return utf8;
    }
    return "";
}

std::string face_of_code(S_CODEC *c, unsigned long code)
{
    std::string utf8 = char_of_code(c, code);
    unsigned char b0 = utf8.empty() ? 0 : utf8[0], b1 = utf8.size() < 2 ? 0 : utf8[1];
    bool control = utf8.empty() || b0 < 0x20 || b0 == 0x7F || (b0 == 0xC2 && b1 < 0xA0);
    return control ? "" : utf8;
}

bool code_of_char(S_CODEC *c, const std::string &utf8, unsigned long *code)
{
    std::string bytes;
    if (utf8.empty() || !convert(c->from_utf8, utf8, &bytes) || bytes.empty() || bytes.size() > 4)
        return false;
    *code = 0;
    // The first byte is the most significant: 82 A0 becomes 0x82A0.
    for (unsigned char b : bytes)
        *code = *code << 8 | b;
    return true;
}
