#include "encoding.h"

#include "codes.h"

#include <cctype>
#include <cerrno>
#include <utility>

// The names, without '-' and '_' and in capitals, of the encodings that
// keep a state from one character to the next, or whose byte order is the
// machine's or a byte order mark's: a code alone has no one character in
// them. ISO-2022-* (any that starts so) shifts between character sets.
static bool stateful_name(const std::string &name)
{
    std::string n;
    for (char ch : name.substr(0, name.find("//"))) // iconv's //TRANSLIT and such
        if (ch != '-' && ch != '_')
            n += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (const char *known : {"UTF16", "UTF32", "UTF7", "UTF7IMAP", "UCS2", "UCS4", "UNICODE", "CSUNICODE",
                              "ISO10646UCS2", "ISO10646UCS4", "CSUCS4", "ISO10646/UCS2/", "ISO10646/UCS4/"})
        if (n == known)
            return true;
    return n.compare(0, 7, "ISO2022") == 0 || n.compare(0, 9, "CSISO2022") == 0;
}

// Whether the converter cd shows a state: bytes that convert alone, then
// others that convert alone, convert together to something else than the
// two (a byte order mark written before the first character, or read and
// then obeyed; a shift in and out around a run of characters).
static bool shows_state(iconv_t cd, const std::vector<std::string> &heads, const std::vector<std::string> &tails)
{
    for (const std::string &head : heads)
        for (const std::string &tail : tails) {
            std::string a, b, both;
            bool incomplete;
            if (!convert_alone(cd, head.data(), head.size(), &a, &incomplete) ||
                !convert_alone(cd, tail.data(), tail.size(), &b, &incomplete))
                continue;
            std::string joined = head + tail;
            if (!convert_alone(cd, joined.data(), joined.size(), &both, &incomplete) || both != a + b)
                return true;
        }
    return false;
}

S_CODEC::~S_CODEC() { codec_close(this); }

S_CODEC::S_CODEC(S_CODEC &&other) noexcept
    : name(std::move(other.name)), to_utf8(other.to_utf8), from_utf8(other.from_utf8)
{
    other.name.clear();
    other.to_utf8 = other.from_utf8 = reinterpret_cast<iconv_t>(-1);
}

S_CODEC &S_CODEC::operator=(S_CODEC &&other) noexcept
{
    if (this != &other) {
        codec_close(this);
        std::swap(name, other.name);
        std::swap(to_utf8, other.to_utf8);
        std::swap(from_utf8, other.from_utf8);
    }
    return *this;
}

void codec_close(S_CODEC *c)
{
    for (iconv_t *cd : {&c->to_utf8, &c->from_utf8}) {
        if (*cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(*cd);
        *cd = reinterpret_cast<iconv_t>(-1);
    }
    c->name.clear();
}

bool codec_open(S_CODEC *c, const std::string &name, std::string *err)
{
    // Opened apart from c, which it replaces only once it is known good;
    // a refused one closes itself.
    // iconv names no encoding with a blank, a control, a double quote or
    // a byte beyond ASCII, and glibc's opens some such names all the same
    // (by what comes before them), which would then go into a BDF's quoted
    // FONTX_ENCODING as they are.
    bool plain = true;
    for (char ch : name)
        plain = plain && ch > 0x20 && ch < 0x7F && ch != '"';
    S_CODEC opened;
    if (plain) {
        opened.to_utf8 = iconv_open("UTF-8", name.c_str());
        opened.from_utf8 = iconv_open(name.c_str(), "UTF-8");
    }
    if (opened.to_utf8 == reinterpret_cast<iconv_t>(-1) || opened.from_utf8 == reinterpret_cast<iconv_t>(-1)) {
        // Shown escaped: a name as typed may hold a terminal's escapes.
        *err = "unknown encoding '" + escaped(name, false) + "' (iconv -l lists the known ones)";
        codec_close(c);
        return false;
    }
    // By name, and by what the converters do, so that another name of
    // one of these is caught too. Written: characters alone, twice, and
    // after another (UTF-16 writes a byte order mark first, ISO-2022-JP
    // shifts in and out). Read: codes after the bytes of a byte order
    // mark or of a shift (UTF-16 reads FF FE as "little-endian from here").
    const std::vector<std::string> chars = {"A", "\xC3\xA9", "\xD0\x96", "\xE3\x81\x82", "\xE2\x82\xAC",
                                            "\xEF\xBD\xB1"};
    const std::vector<std::string> marks = {std::string("\xFE\xFF", 2), std::string("\xFF\xFE", 2),
                                            std::string("\x00\x00\xFE\xFF", 4),
                                            std::string("\xFF\xFE\x00\x00", 4), "\x1B$B", "\x1B$)C\x0E", "+AGE"};
    const std::vector<std::string> codes = {std::string("\x00\x41", 2), std::string("\x41\x00", 2),
                                            std::string("\x00\x00\x00\x41", 4),
                                            std::string("\x41\x00\x00\x00", 4), "\x24\x22", "A"};
    if (stateful_name(name) || shows_state(opened.from_utf8, chars, chars) ||
        shows_state(opened.to_utf8, marks, codes)) {
        *err = "encoding '" + name +
               "' keeps a state from one character to the next (a byte order mark or shift sequences): name a "
               "fixed-order form such as UTF-16BE, UTF-16LE, UTF-32BE or UTF-32LE";
        codec_close(c);
        return false;
    }
    opened.name = name;
    *c = std::move(opened);
    return true;
}

bool convert_alone(iconv_t cd, const char *in, std::size_t len, std::string *out, bool *incomplete)
{
    // Room for any character of any encoding in UTF-8, and for longer text.
    char small[32];
    static thread_local std::vector<char> large;
    if (4 * len + 8 > sizeof small && large.size() < 4 * len + 8)
        large.resize(4 * len + 8);
    char *buf = 4 * len + 8 > sizeof small ? large.data() : small;
    char *src = const_cast<char *>(in), *dst = buf;
    std::size_t outleft = 4 * len + 8 > sizeof small ? large.size() : sizeof small;
    errno = 0;
    // The flush after the bytes also returns a stateful converter to its
    // initial state; only a failure needs the reset.
    bool ok = iconv(cd, &src, &len, &dst, &outleft) != static_cast<std::size_t>(-1) && len == 0 &&
              iconv(cd, nullptr, nullptr, &dst, &outleft) != static_cast<std::size_t>(-1);
    // Characters before the stop mean the bytes were not one sequence.
    *incomplete = !ok && dst == buf && (errno == EINVAL || (errno == 0 && len > 0));
    if (!ok)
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
    unsigned char c1 = s[at + 1];
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) ||
        (c == 0xF4 && c1 >= 0x90))
        return 0; // overlong, a surrogate, or beyond U+10FFFF
    return len;
}

std::string char_of_code(S_CODEC *c, unsigned long code)
{
    int fewest = code > 0xFFFFFF ? 4 : code > 0xFFFF ? 3 : code > 0xFF ? 2 : 1;
    char bytes[4] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
                     static_cast<char>(code)};
    std::string utf8;
    for (int n = fewest; n <= 4; n++) {
        bool incomplete;
        if (convert_alone(c->to_utf8, bytes + 4 - n, n, &utf8, &incomplete))
            return !utf8.empty() && utf8_length(utf8, 0) == utf8.size() ? utf8 : "";
        // Only bytes that stop inside a sequence can become one character
        // with zero bytes before them, as 41 does in UCS-4 (00 00 00 41).
        if (!incomplete)
            break;
    }
    return "";
}

std::string face_of_code(S_CODEC *c, unsigned long code)
{
    std::string utf8 = char_of_code(c, code);
    return has_face(utf8) ? utf8 : "";
}

bool utf8_of_text(S_CODEC *c, const std::string &bytes, std::string *utf8)
{
    bool incomplete;
    return convert_alone(c->to_utf8, bytes.data(), bytes.size(), utf8, &incomplete);
}

bool code_of_char(S_CODEC *c, const std::string &utf8, unsigned long *code, int *nbytes)
{
    std::string bytes;
    bool incomplete;
    if (utf8.empty() || !convert_alone(c->from_utf8, utf8.data(), utf8.size(), &bytes, &incomplete) || bytes.empty() ||
        bytes.size() > 4)
        return false;
    *code = 0;
    for (unsigned char b : bytes)
        *code = *code << 8 | b;
    if (nbytes != nullptr)
        *nbytes = static_cast<int>(bytes.size());
    return true;
}

std::string char_of_bytes(S_CODEC *c, const char *bytes, std::size_t n)
{
    std::string utf8;
    bool incomplete;
    if (n == 0 || !convert_alone(c->to_utf8, bytes, n, &utf8, &incomplete))
        return "";
    return !utf8.empty() && utf8_length(utf8, 0) == utf8.size() ? utf8 : "";
}

std::size_t first_not_utf8(const std::string &s)
{
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len = utf8_length(s, i);
        if (len == 0)
            return i;
        i += len;
    }
    return std::string::npos;
}

std::string stray_byte(const std::string &s, std::size_t at)
{
    return "byte 0x" + hex_digits(static_cast<unsigned char>(s[at]), 2, true) + " at " + std::to_string(at);
}
