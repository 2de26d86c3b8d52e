#include "encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

static bool convert(iconv_t cd, const char *in, std::size_t len, std::string *out, bool *incomplete);

// Whether runs of codes can be trusted without converting them back: the
// line feed is one 0x0A byte, or as many bytes as every character takes
// (a fixed width, as in UCS-2BE); and a few characters, alone, twice, and
// before a line feed, make the same bytes however they are cut, so that
// the encoding carries no state from one to the next (ISO-2022-JP does,
// UTF-16 writes a byte order mark first). The width, or 0.
static std::size_t stand_alone_unit(S_CODEC *c)
{
    const std::string &lf = c->line_feed;
    if (lf.empty())
        return 0;
    std::size_t unit = lf == "\n" ? 1 : lf.size();
    bool any = false;
    for (const char *probe : {"A", "\xC3\xA9", "\xD0\x96", "\xE3\x81\x82", "\xE2\x82\xAC", "\xEF\xBD\xB1"}) {
        std::string one, two, line, p = probe;
        bool incomplete;
        if (!convert(c->from_utf8, p.data(), p.size(), &one, &incomplete))
            continue;
        std::string twice = p + p, with_lf = p + "\n";
        if (!convert(c->from_utf8, twice.data(), twice.size(), &two, &incomplete) || two != one + one ||
            !convert(c->from_utf8, with_lf.data(), with_lf.size(), &line, &incomplete) || line != one + lf)
            return 0;
        if (unit > 1 && one.size() != unit)
            return 0;
        any = true;
    }
    return any ? unit : 0;
}

bool codec_open(S_CODEC *c, const std::string &name, std::string *err)
{
    c->name = name;
    c->to_utf8 = iconv_open("UTF-8", name.c_str());
    c->from_utf8 = iconv_open(name.c_str(), "UTF-8");
    if (c->to_utf8 == reinterpret_cast<iconv_t>(-1) || c->from_utf8 == reinterpret_cast<iconv_t>(-1)) {
        codec_close(c);
        *err = "unknown encoding '" + name + "' (iconv -l lists the known ones)";
        return false;
    }
    bool incomplete;
    if (!convert(c->from_utf8, "\n", 1, &c->line_feed, &incomplete))
        c->line_feed.clear();
    c->unit = stand_alone_unit(c);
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

// Converts all of in, or returns false with *incomplete telling whether
// the bytes stopped inside their first sequence (a longer form may still
// convert) rather than at an invalid one or after a character. The converter is left in its initial state.
static bool convert(iconv_t cd, const char *in, std::size_t len, std::string *out, bool *incomplete)
{
    // Room for any character of any encoding in UTF-8, and for runs of codes.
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
        if (convert(c->to_utf8, bytes + 4 - n, n, &utf8, &incomplete))
            return !utf8.empty() && utf8_length(utf8, 0) == utf8.size() ? utf8 : "";
        // Only bytes that stop inside a sequence can become one character
        // with zero bytes before them, as 41 does in UCS-4 (00 00 00 41).
        if (!incomplete)
            break;
    }
    return "";
}

// Whether the one character utf8 is a control character: C0, DEL or C1.
static bool is_control(const std::string &utf8)
{
    unsigned char b0 = utf8.empty() ? 0 : utf8[0], b1 = utf8.size() < 2 ? 0 : utf8[1];
    return b0 < 0x20 || b0 == 0x7F || (b0 == 0xC2 && b1 < 0xA0);
}

std::string face_of_code(S_CODEC *c, unsigned long code)
{
    std::string utf8 = char_of_code(c, code);
    return is_control(utf8) ? "" : utf8;
}

bool code_of_char(S_CODEC *c, const std::string &utf8, unsigned long *code)
{
    std::string bytes;
    bool incomplete;
    if (utf8.empty() || !convert(c->from_utf8, utf8.data(), utf8.size(), &bytes, &incomplete) || bytes.empty() ||
        bytes.size() > 4)
        return false;
    *code = 0;
    for (unsigned char b : bytes)
        *code = *code << 8 | b;
    return true;
}

// Converts as much of in as converts: *taken is the bytes taken, up to the
// first invalid or incomplete sequence; true when that is all of them. The
// converter is left in its initial state.
static bool convert_prefix(iconv_t cd, const char *in, std::size_t len, std::size_t *taken, std::string *out)
{
    // A buffer kept from call to call: a run stopped early converts again
    // from the next code, and zeroing room for all of it each time would
    // cost more than the conversion.
    static thread_local std::vector<char> buf;
    if (buf.size() < 4 * len + 8)
        buf.resize(4 * len + 8);
    char *src = const_cast<char *>(in), *dst = buf.data();
    std::size_t inleft = len, outleft = buf.size();
    bool ok = iconv(cd, &src, &inleft, &dst, &outleft) != static_cast<std::size_t>(-1) && inleft == 0 &&
              iconv(cd, nullptr, nullptr, &dst, &outleft) != static_cast<std::size_t>(-1);
    if (!ok)
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    *taken = len - inleft;
    out->assign(buf.data(), dst - buf.data());
    return ok;
}

void faces_of_codes(S_CODEC *c, unsigned long first, unsigned long last, std::vector<std::string> *faces)
{
    faces->resize(last - first + 1);
    auto one = [&](unsigned long code) { (*faces)[code - first] = char_of_code(c, code); };
    std::string in, out, back;
    std::vector<std::size_t> ends; // where each code's bytes and line feed end in in
    for (unsigned long from = first; from <= last; from += 256) {
        unsigned long to = std::min(last, from + 255);
        if (c->line_feed.empty()) {
            for (unsigned long code = from; code <= to; code++)
                one(code);
            continue;
        }
        // Each code's fewest bytes, then a line feed: converted at once, the
        // line feeds part the characters again. Where the conversion stops
        // at a code that does not convert, the codes before it count, that
        // one is done alone, and the conversion goes on after it.
        in.clear();
        ends.clear();
        // In an encoding of a fixed width, a code's bytes are that many,
        // as char_of_code finds them when fewer stop inside a character.
        int fewest_min = c->unit > 1 ? static_cast<int>(std::min<std::size_t>(c->unit, 4)) : 1;
        in.resize((to - from + 1) * (4 + c->line_feed.size()));
        char *p = &in[0];
        for (unsigned long code = from; code <= to; code++) {
            int fewest = code > 0xFFFFFF ? 4 : code > 0xFFFF ? 3 : code > 0xFF ? 2 : 1;
            for (int i = std::max(fewest, fewest_min) - 1; i >= 0; i--)
                *p++ = static_cast<char>(code >> (8 * i) & 0xFF);
            std::memcpy(p, c->line_feed.data(), c->line_feed.size());
            p += c->line_feed.size();
            ends.push_back(p - in.data());
        }
        in.resize(p - in.data());
        for (std::size_t k = 0; k < ends.size();) {
            std::size_t start = k == 0 ? 0 : ends[k - 1], taken;
            convert_prefix(c->to_utf8, in.data() + start, in.size() - start, &taken, &out);
            std::size_t whole = 0; // codes from k wholly taken
            while (k + whole < ends.size() && ends[k + whole] <= start + taken)
                whole++;
            std::size_t at = 0, n = 0;
            for (; n < whole; n++) {
                // A character is a few bytes: looked for by hand, the line
                // feed costs less than a call.
                std::size_t end = at;
                while (end < out.size() && out[end] != '\n')
                    end++;
                if (end == out.size())
                    break;
                std::string &face = (*faces)[from + k + n - first];
                // iconv writes valid UTF-8, so one character is the length
                // its first byte gives.
                unsigned char lead = out[at];
                std::size_t one = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
                if (end - at == one)
                    face.assign(out.data() + at, one);
                else
                    face.clear();
                at = end + 1;
            }
            std::size_t back_taken;
            // Each code's characters must be parted from the next by its
            // own line feed, and no other (a code whose bytes make a line
            // feed would shift the rest). Where the encoding is not known
            // to keep characters apart, they must also convert back to
            // exactly the bytes they came from.
            bool parted = n == whole && out.find('\n', at) == std::string::npos;
            bool trusted = whole == 0 || (parted && c->unit > 0) ||
                           (parted && convert_prefix(c->from_utf8, out.data(), at, &back_taken, &back) &&
                            back.compare(0, std::string::npos, in, start, ends[k + whole - 1] - start) == 0);
            for (std::size_t i = 0; !trusted && i < whole; i++)
                one(from + k + i);
            k += whole;
            // The code where the run stopped: where its bytes made a
            // character before the stop, alone they make no one character
            // either (they stop, or make more); else it is looked up alone.
            if (k < ends.size()) {
                if (trusted && out.size() > at)
                    (*faces)[from + k - first].clear();
                else
                    one(from + k);
                k++;
            }
        }
    }
    for (std::string &face : *faces)
        if (is_control(face))
            face.clear();
}
