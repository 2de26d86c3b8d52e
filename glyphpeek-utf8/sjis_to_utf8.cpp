#include "sjis_to_utf8.h"

#include "file_io.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

static const char PROMPT[] = "Input offset : ";
static const char NAME_LINE[] = "FontName : [";
static const std::size_t NOT_AT_LINE_START = sizeof NAME_LINE; // name_matched: this line is no name line
static const char REPLACEMENT[] = "\xEF\xBF\xBD";               // U+FFFD
static const char INKED[] = "\xE2\x96\x88\xE2\x96\x88";         // two U+2588
static const char BLANK[] = "  ";

// The longest name line glyphpeek writes after "FontName : [": 8 bytes and "]".
static const std::size_t NAME_LINE_MAX = 9;

bool utf8_open(S_UTF8 *u, bool line_after_prompt, std::string *err)
{
    *u = S_UTF8{};
    u->cd = iconv_open("UTF-8", "CP932");
    if (u->cd == reinterpret_cast<iconv_t>(-1)) {
        *err = std::string("iconv_open CP932: ") + std::strerror(errno);
        return false;
    }
    u->line_after_prompt = line_after_prompt;
    return true;
}

void utf8_close(S_UTF8 *u) { iconv_close(u->cd); }

static bool is_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

static bool is_trail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// One character of one or two bytes through iconv, U+FFFD for one that
// means nothing.
static void iconv_char(S_UTF8 *u, const char *c, std::size_t len, std::string *out)
{
    char utf8[8];
    char *in = const_cast<char *>(c), *o = utf8;
    std::size_t inleft = len, outleft = sizeof utf8;
    if (iconv(u->cd, &in, &inleft, &o, &outleft) == static_cast<std::size_t>(-1)) {
        iconv(u->cd, nullptr, nullptr, nullptr, nullptr);
        *out += REPLACEMENT;
        return;
    }
    out->append(utf8, o - utf8);
}

// Follows the ASCII byte c through the prompt and the name line's start.
static void track_ascii(S_UTF8 *u, char c, std::string *out)
{
    u->matched = c == PROMPT[u->matched] ? u->matched + 1 : c == PROMPT[0];
    if (u->matched == sizeof PROMPT - 1) {
        u->viewing = true;
        u->matched = 0;
        if (u->line_after_prompt) {
            *out += '\n';
            u->after_prompt = true;
        }
    }
    if (u->viewing)
        return;
    if (u->name_matched < sizeof NAME_LINE - 1 && c == NAME_LINE[u->name_matched]) {
        if (++u->name_matched == sizeof NAME_LINE - 1) {
            u->in_name = true;
            u->name.clear();
            u->name_matched = NOT_AT_LINE_START;
        }
    } else {
        u->name_matched = c == '\n' ? 0 : NOT_AT_LINE_START;
    }
}

// One whole character of one or two bytes.
static void convert_char(S_UTF8 *u, const char *c, std::size_t len, std::string *out)
{
    if (len == 1 && static_cast<unsigned char>(c[0]) < 0x80) {
        *out += c[0];
        track_ascii(u, c[0], out);
        return;
    }
    u->matched = 0;
    u->name_matched = NOT_AT_LINE_START;
    if (u->viewing && len == 2 && c[0] == '\x81' && (c[1] == '\xA1' || c[1] == '\x40'))
        *out += c[1] == '\xA1' ? INKED : BLANK;
    else
        iconv_char(u, c, len, out);
}

// The name, converted on its own so that a lead byte at its end cannot
// pair with the "]" after it.
static void convert_name(S_UTF8 *u, const std::string &name, std::string *out)
{
    for (std::size_t i = 0; i < name.size();) {
        unsigned char c = name[i];
        if (is_lead(c) && i + 1 < name.size() && is_trail(name[i + 1])) {
            iconv_char(u, &name[i], 2, out);
            i += 2;
        } else {
            if (c < 0x80)
                *out += name[i];
            else
                iconv_char(u, &name[i], 1, out);
            i++;
        }
    }
}

// The name line's bytes up to its line feed: the name and the "]" after it.
static void end_name(S_UTF8 *u, bool line_ended, std::string *out)
{
    u->in_name = false;
    std::string name = u->name;
    bool bracket = line_ended && !name.empty() && name.back() == ']';
    if (bracket)
        name.pop_back();
    convert_name(u, name, out);
    if (bracket)
        *out += ']';
}

static void feed_byte(S_UTF8 *u, char b, std::string *out)
{
    if (u->in_name) {
        if (b != '\n' && u->name.size() < NAME_LINE_MAX) {
            u->name += b;
            return;
        }
        end_name(u, b == '\n', out);
    }
    if (u->after_prompt) {
        // glyphpeek's line feed at the end of input would only repeat ours.
        u->after_prompt = false;
        if (b == '\n') {
            u->line_feed_held = true;
            return;
        }
    }
    if (u->line_feed_held) {
        u->line_feed_held = false;
        convert_char(u, "\n", 1, out);
    }
    if (u->lead_held) {
        u->lead_held = false;
        if (is_trail(b)) {
            char pair[2] = {u->lead, b};
            convert_char(u, pair, 2, out);
            return;
        }
        *out += REPLACEMENT; // a lead byte without its trail byte
    }
    if (is_lead(b)) {
        u->lead = b;
        u->lead_held = true;
        return;
    }
    convert_char(u, &b, 1, out);
}

void utf8_convert(S_UTF8 *u, const char *bytes, std::size_t n, std::string *out)
{
    for (std::size_t i = 0; i < n; i++)
        feed_byte(u, bytes[i], out);
}

void utf8_finish(S_UTF8 *u, std::string *out)
{
    if (u->in_name)
        end_name(u, false, out);
    if (u->lead_held) {
        u->lead_held = false;
        *out += REPLACEMENT;
    }
    u->line_feed_held = false;
    u->after_prompt = false;
}

bool utf8_pump(S_UTF8 *u, int from, int to)
{
    static char buf[1 << 16];
    std::string out;
    for (;;) {
        ssize_t n = read(from, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.clear();
        utf8_convert(u, buf, n, &out);
        if (!write_all(to, out))
            return false;
    }
    out.clear();
    utf8_finish(u, &out);
    return write_all(to, out);
}

int utf8_exit_status(int wait_status, bool written)
{
    int code = WEXITSTATUS(wait_status);
    return code == 0 && !written ? 1 : code;
}
