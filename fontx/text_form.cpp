#include "text_form.h"

#include "findings.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

/* ---- reading a source: words of a line ---- */

constexpr long MAX_BLOCKS = 255;

bool blank(char c) { return c == ' ' || c == '\t'; }

const char *skip_blanks(const char *p, const char *e)
{
    while (p < e && blank(*p))
        p++;
    return p;
}

// Whether nothing but blanks and a comment is left of the line.
bool at_end(const char *p, const char *e)
{
    p = skip_blanks(p, e);
    return p == e || *p == ';';
}

// The next word: up to a blank, a ; or the end of the line.
std::string next_word(const char **p, const char *e)
{
    const char *s = skip_blanks(*p, e), *q = s;
    while (q < e && !blank(*q) && *q != ';')
        q++;
    *p = q;
    return std::string(s, q);
}

int hex_digit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// A code in hexadecimal, 0x optional; anything above 16 bits comes back as
// 0x10000 so that no number of digits can overflow.
bool parse_code(const std::string &w, unsigned long *code)
{
    std::size_t i = w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X') ? 2 : 0;
    if (i == w.size())
        return false;
    unsigned long v = 0;
    for (; i < w.size(); i++) {
        int d = hex_digit(w[i]);
        if (d < 0)
            return false;
        v = v > 0xFFFF ? 0x10000 : v << 4 | d;
    }
    *code = v > 0xFFFF ? 0x10000 : v;
    return true;
}

// A decimal number; anything above 255 comes back as 256.
bool parse_dots(const std::string &w, int *n)
{
    if (w.empty())
        return false;
    int v = 0;
    for (char c : w) {
        if (c < '0' || c > '9')
            return false;
        v = v > 255 ? 256 : v * 10 + (c - '0');
    }
    *n = v > 255 ? 256 : v;
    return true;
}

// "1 row", "2 rows".
std::string count(long n, const char *what)
{
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

std::string hex(unsigned long v, int digits)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*lx", digits, v);
    return buf;
}

/* ---- reading a source: the font so far ---- */

std::size_t table_bytes(const S_TEXT_READER &s)
{
    return s.code_type == CODE_TYPE_SINGLE ? SINGLE_BYTE_START : BLOCKS_OFFSET + 4 * s.blocks.size();
}

// The file's size once header and blocks are known; "" or why it is too big.
std::string size_check(const S_TEXT_READER &s)
{
    if (s.width == 0)
        return "";
    std::size_t size = table_bytes(s) + static_cast<std::size_t>(s.nglyphs) * row_bytes(s.width) * s.height;
    if (size > FONTX_MAX_FILE)
        return "the font would be " + std::to_string(size) + " bytes, more than the " +
               std::to_string(FONTX_MAX_FILE >> 20) + " MiB that fontx reads";
    return "";
}

std::string take_name(S_TEXT_READER *s, const char *p, const char *e)
{
    if (s->has_name)
        return "name given twice";
    p = skip_blanks(p, e);
    bool quoted = p < e && *p == '"';
    if (quoted)
        p++;
    else if (at_end(p, e))
        return "name wants the font's name, quoted or as one word";
    std::string name;
    for (;;) {
        if (p == e) {
            if (quoted)
                return "name: no closing \"";
            break;
        }
        unsigned char c = *p;
        if (quoted ? c == '"' : blank(c) || c == ';') {
            p += quoted;
            break;
        }
        p++;
        if (c == '\\') {
            if (p < e && (*p == '\\' || *p == '"')) {
                c = *p++;
            } else if (p < e && *p == 'x') {
                int hi = p + 1 < e ? hex_digit(p[1]) : -1, lo = p + 2 < e ? hex_digit(p[2]) : -1;
                if (hi < 0 || lo < 0)
                    return "name: \\x wants two hexadecimal digits";
                c = static_cast<unsigned char>(hi << 4 | lo);
                p += 3;
            } else {
                return "name: unknown escape: write \\xHH, \\\\ or \\\"";
            }
        } else if (c < 0x20 || c > 0x7E) {
            return "name: write a byte that is not printable ASCII as \\xHH";
        }
        name += static_cast<char>(c);
    }
    if (!at_end(p, e))
        return "name: text after the name";
    if (name.size() > NAME_LEN)
        return "name longer than 8 bytes";
    s->name = name;
    s->has_name = true;
    return "";
}

std::string take_size(S_TEXT_READER *s, const char *p, const char *e)
{
    if (s->width != 0)
        return "size given twice";
    int w, h;
    if (!parse_dots(next_word(&p, e), &w) || !parse_dots(next_word(&p, e), &h) || !at_end(p, e))
        return "size wants a width and a height in dots";
    if (w < 1 || w > 255 || h < 1 || h > 255)
        return "size: width and height must be 1 to 255";
    s->width = w;
    s->height = h;
    return size_check(*s);
}

std::string take_code_type(S_TEXT_READER *s, const char *p, const char *e)
{
    if (s->has_code_type)
        return "codetype given twice";
    std::string w = next_word(&p, e);
    if ((w != "0" && w != "1") || !at_end(p, e))
        return "codetype wants 0 (single-byte) or 1 (double-byte)";
    s->code_type = w[0] - '0';
    s->has_code_type = true;
    if (s->code_type == CODE_TYPE_SINGLE && !s->blocks.empty())
        return "codetype 0 after a block: a single-byte font has no blocks";
    return size_check(*s);
}

std::string take_block(S_TEXT_READER *s, const char *p, const char *e)
{
    if (s->code_type == CODE_TYPE_SINGLE)
        return "block in a single-byte font (codetype 0 has no blocks)";
    std::string w1 = next_word(&p, e), w2 = next_word(&p, e);
    unsigned long first, last;
    if (!parse_code(w1, &first) || !parse_code(w2, &last) || !at_end(p, e))
        return "block wants its first and last code in hexadecimal";
    if (first > 0xFFFF || last > 0xFFFF)
        return "code " + (first > 0xFFFF ? w1 : w2) + " is beyond 16 bits";
    if (static_cast<long>(s->blocks.size()) == MAX_BLOCKS)
        return "more than 255 blocks";
    s->blocks.emplace_back(first, last);
    s->nglyphs += block_glyphs(first, last);
    return size_check(*s);
}

// The header is complete: lays out the file and where each code's glyph goes.
void start_glyphs(S_TEXT_READER *s)
{
    s->in_glyphs = true;
    if (s->code_type == CODE_TYPE_SINGLE) {
        s->blocks.assign(1, {0x00, 0xFF});
        s->nglyphs = 256;
    }
    s->row_size = row_bytes(s->width);
    s->glyph_bytes = static_cast<std::size_t>(s->row_size) * s->height;
    s->glyphs_at = table_bytes(*s);

    std::string name = s->name;
    name.resize(NAME_LEN, '\0');
    s->file = "FONTX2" + name;
    s->file += static_cast<char>(s->width);
    s->file += static_cast<char>(s->height);
    s->file += static_cast<char>(s->code_type);
    if (s->code_type == CODE_TYPE_DOUBLE) {
        s->file += static_cast<char>(s->blocks.size());
        for (const auto &b : s->blocks)
            for (unsigned code : {b.first, b.second}) {
                s->file += static_cast<char>(code & 0xFF);
                s->file += static_cast<char>(code >> 8);
            }
    }
    s->file.resize(s->glyphs_at + s->nglyphs * s->glyph_bytes, '\0');

    // Where blocks overlap, a code has a place in each; the chain of its
    // places is made only then.
    s->first_of_code.assign(0x10000, -1);
    s->given_at.assign(s->nglyphs, 0);
    std::vector<int32_t> last_of_code;
    int32_t n = 0;
    for (const auto &b : s->blocks)
        for (unsigned long code = b.first; code <= b.second; code++, n++) {
            if (s->first_of_code[code] < 0) {
                s->first_of_code[code] = n;
                if (!last_of_code.empty())
                    last_of_code[code] = n;
                continue;
            }
            if (last_of_code.empty()) {
                last_of_code = s->first_of_code;
                s->next_same.assign(s->nglyphs, -1);
            }
            s->next_same[last_of_code[code]] = n;
            last_of_code[code] = n;
        }
}

// The next place of the same code as glyph n, or -1.
long next_place(const S_TEXT_READER &s, long n)
{
    return s.next_same.empty() ? -1 : s.next_same[n];
}

std::string code_text(const S_TEXT_READER &s, unsigned long code)
{
    return hex(code, s.code_type == CODE_TYPE_SINGLE ? 2 : 4);
}

// The rows of the glyph before are all there.
std::string end_glyph(const S_TEXT_READER &s, int *line)
{
    if (s.ordinal < 0 || s.rows == s.height)
        return "";
    *line = s.glyph_line;
    return "glyph " + code_text(s, s.code) + " has " + count(s.rows, "row") + ", not " + std::to_string(s.height);
}

std::string take_glyph(S_TEXT_READER *s, const char *p, const char *e, int line, int *error_line)
{
    std::string w = next_word(&p, e);
    unsigned long code;
    if (!parse_code(w, &code) || !at_end(p, e))
        return "glyph wants its code in hexadecimal";
    if (code > 0xFFFF)
        return "code " + w + " is beyond 16 bits";
    if (s->width == 0)
        return "missing size: the size line comes before the first glyph";
    std::string err = end_glyph(*s, error_line);
    if (!err.empty())
        return err;
    if (!s->in_glyphs)
        start_glyphs(s);
    if (s->code_type == CODE_TYPE_SINGLE && code > 0xFF)
        return "glyph " + hex(code, 2) + ": a single-byte font has codes 00 to ff";
    long n = s->first_of_code[code];
    if (n < 0)
        return "glyph " + code_text(*s, code) + ": the code is in no block";
    long first = n;
    while (n >= 0 && s->given_at[n] != 0)
        n = next_place(*s, n);
    if (n < 0)
        return "glyph " + code_text(*s, code) + " given twice (first at line " +
               std::to_string(s->given_at[first]) + ")";
    s->given_at[n] = line;
    s->ordinal = n;
    s->code = code;
    s->glyph_line = line;
    s->rows = 0;
    return "";
}

// The bits of 8 dots, the first the most significant, or -1 where one of
// them is neither # nor .: all 8 tested at once, as one 64-bit word.
inline int dots8(const char *p)
{
    uint64_t x; // p[0] in the low byte
    std::memcpy(&x, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    x = __builtin_bswap64(x);
#endif
    uint64_t t = x ^ 0x2E2E2E2E2E2E2E2Eull; // '.' -> 0, '#' -> 0x0D
    uint64_t ones = t & 0x0101010101010101ull;
    if (t != ones * 0x0D)
        return -1;
    return static_cast<int>((ones * 0x8040201008040201ull) >> 56);
}

#ifdef __SSE2__
// The bits of a byte in the opposite order.
struct S_REVERSED {
    unsigned char of[256];
    S_REVERSED()
    {
        for (int b = 0; b < 256; b++) {
            of[b] = 0;
            for (int i = 0; i < 8; i++)
                of[b] |= (b >> i & 1) << (7 - i);
        }
    }
};
const S_REVERSED REVERSED;

// The bits of 16 dots, the first the most significant, in 16 bytes at once;
// false where one of them is neither # nor .
inline bool dots16(const char *p, int *bits)
{
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    int inked = _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('#'))); // bit i: dot i
    int blank = _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')));
    *bits = REVERSED.of[inked & 0xFF] << 8 | REVERSED.of[inked >> 8];
    return (inked | blank) == 0xFFFF;
}
#endif

int dot(char c) { return c == '#' ? 1 : c == '.' ? 0 : -1; }

// How many # and . stand at p.
long dot_run(const char *p, const char *e)
{
    const char *q = p;
    while (q < e && dot(*q) >= 0)
        q++;
    return q - p;
}

std::string row_error(const S_TEXT_READER &s, const char *row, const char *e)
{
    long run = dot_run(row, e);
    const char *after = row + run;
    if (run != s.width && (after == e || blank(*after) || *after == ';' || *after == '|'))
        return "a row of " + count(run, "dot") + ", not " + std::to_string(s.width);
    return "row: column " + std::to_string(after - row + 1) + " is not # or .";
}

// Where the next row of the open glyph goes.
unsigned char *row_out(S_TEXT_READER *r)
{
    return reinterpret_cast<unsigned char *>(&r->file[0]) + r->glyphs_at + r->ordinal * r->glyph_bytes +
           r->rows * r->row_size;
}

// One row of the open glyph, from p (its first dot) to e.
std::string take_row(S_TEXT_READER *s, const char *p, const char *e)
{
    if (s->ordinal < 0)
        return "a row before the first glyph";
    if (s->rows == s->height)
        return "glyph " + code_text(*s, s->code) + " has more than " + count(s->height, "row");
    unsigned char *out = row_out(s);
    int width = s->width, padding = s->row_size * 8 - width;
    if (e - p < width)
        return row_error(*s, p, e);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        int bits = dots8(p + x);
        if (bits < 0)
            return row_error(*s, p, e);
        out[x / 8] = static_cast<unsigned char>(bits);
    }
    int last = 0;
    for (int i = x; i < width; i++) {
        int d = dot(p[i]);
        if (d < 0)
            return row_error(*s, p, e);
        last |= d << (7 - i % 8);
    }
    const char *q = p + width;
    if (q < e && dot(*q) >= 0)
        return row_error(*s, p, e);
    if (q < e && *q == '|') {
        if (padding == 0)
            return "row: a width of " + std::to_string(width) + " has no padding bits";
        long run = dot_run(++q, e);
        const char *after = q + run;
        if (after < e && !blank(*after) && *after != ';')
            return "row: column " + std::to_string(after - p + 1) + " is not # or .";
        if (run != padding)
            return "row: " + count(run, "padding dot") + ", not " + std::to_string(padding);
        for (int i = 0; i < padding; i++)
            last |= dot(q[i]) << (padding - 1 - i);
        q += padding;
    }
    if (!at_end(q, e))
        return "row: column " + std::to_string(skip_blanks(q, e) - p + 1) + " is not # or .";
    if (padding != 0)
        out[s->row_size - 1] = static_cast<unsigned char>(last);
    s->rows++;
    return "";
}

// The common lines, rows of the open glyph with exactly its dots and a line
// feed, taken from p on without looking for the end of each line first, as
// many as come; returns where they end. Any other line is left to the
// general reading. The fields used stay in locals: the rows' bytes could
// otherwise be any of them, to the compiler.
const char *take_plain_rows(S_TEXT_READER *r, const char *p, const char *end)
{
    if (r->ordinal < 0)
        return p;
    const int width = r->width, height = r->height, row_size = r->row_size;
    int rows = r->rows, line = r->line;
    unsigned char *out = row_out(r);
    for (; rows < height && end - p > width && p[width] == '\n'; rows++, line++, p += width + 1, out += row_size) {
        int x = 0;
#ifdef __SSE2__
        for (; x + 16 <= width; x += 16) {
            int bits;
            if (!dots16(p + x, &bits))
                goto done;
            out[x / 8] = static_cast<unsigned char>(bits >> 8);
            out[x / 8 + 1] = static_cast<unsigned char>(bits);
        }
#endif
        for (; x + 8 <= width; x += 8) {
            int bits = dots8(p + x);
            if (bits < 0)
                goto done;
            out[x / 8] = static_cast<unsigned char>(bits);
        }
        if (x < width) {
            int last = 0;
            for (int i = x; i < width; i++) {
                int d = dot(p[i]);
                if (d < 0)
                    goto done;
                last |= d << (7 - i % 8);
            }
            out[x / 8] = static_cast<unsigned char>(last);
        }
    }
done:
    r->rows = rows;
    r->line = line;
    return p;
}

// The common glyph line, "glyph CODE" with or without a comment, for a code
// that has a place left, after a glyph with all its rows: taken at once.
// Returns where the next line starts, or nullptr for any other line, which
// the general reading then takes.
const char *take_plain_glyph(S_TEXT_READER *r, const char *p, const char *end)
{
    if (!r->in_glyphs || r->rows != r->height || end - p < 7 || std::memcmp(p, "glyph ", 6) != 0)
        return nullptr;
    const char *q = p + 6;
    unsigned long code = 0;
    int digits = 0;
    for (int d; q < end && digits <= 4 && (d = hex_digit(*q)) >= 0; q++, digits++)
        code = code << 4 | d;
    if (digits == 0 || digits > 4 || (r->code_type == CODE_TYPE_SINGLE && code > 0xFF))
        return nullptr;
    q = skip_blanks(q, end);
    if (q < end && *q == ';')
        q = static_cast<const char *>(std::memchr(q, '\n', end - q));
    if (q == nullptr || q == end || *q != '\n' || q[-1] == '\r')
        return nullptr;
    long n = r->first_of_code[code];
    while (n >= 0 && r->given_at[n] != 0)
        n = next_place(*r, n);
    if (n < 0)
        return nullptr;
    r->line++;
    r->given_at[n] = r->line;
    r->ordinal = n;
    r->code = code;
    r->glyph_line = r->line;
    r->rows = 0;
    return q + 1;
}

// A word of the source as a message can show it: control bytes and bytes
// beyond ASCII as \xHH, so that no message sends a terminal an escape
// sequence, and at most 40 bytes of it.
std::string shown_word(const std::string &w)
{
    std::string out;
    for (std::size_t i = 0; i < w.size() && i < 40; i++) {
        unsigned char c = w[i];
        out += c >= 0x20 && c <= 0x7E ? std::string(1, static_cast<char>(c)) : "\\x" + hex(c, 2);
    }
    return w.size() > 40 ? out + "..." : out;
}

// One line of the source, p to e without its line feed.
std::string take_line(S_TEXT_READER *s, const char *p, const char *e, int line, int *error_line)
{
    if (e > p && e[-1] == '\r')
        e--;
    p = skip_blanks(p, e);
    if (p == e || *p == ';')
        return "";
    if (*p == '#' || *p == '.')
        return take_row(s, p, e);
    std::string directive = next_word(&p, e);
    if (directive == "glyph")
        return take_glyph(s, p, e, line, error_line);
    bool header = directive == "name" || directive == "size" || directive == "codetype" || directive == "block";
    if (header && s->ordinal >= 0)
        return directive + " after the first glyph: header lines come before the glyphs";
    if (directive == "name")
        return take_name(s, p, e);
    if (directive == "size")
        return take_size(s, p, e);
    if (directive == "codetype")
        return take_code_type(s, p, e);
    if (directive == "block")
        return take_block(s, p, e);
    if (line == 1 && directive.compare(0, 6, "FONTX2") == 0)
        return "a FONTX file, not the text of one (fontx text writes that)";
    return "unknown directive '" + shown_word(directive) + "'";
}

} // namespace

bool font_from_text(const std::string &text, std::string *file, int *error_line, std::string *error)
{
    return font_from_text(text.data(), text.size(), file, error_line, error);
}

bool text_reader_take(S_TEXT_READER *r, const char *text, std::size_t size, int *error_line, std::string *error)
{
    const char *p = text, *end = p + size;
    if (r->line == 0 && size >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) // a byte order mark some editors write
        p += 3;
    while (p < end) {
        p = take_plain_rows(r, p, end);
        if (p == end)
            break;
        if (*p == '\n') { // a blank line, as between glyphs
            r->line++;
            p++;
            continue;
        }
        if (const char *next = take_plain_glyph(r, p, end)) {
            p = next;
            continue;
        }
        r->line++;
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', end - p));
        const char *e = nl != nullptr ? nl : end;
        *error_line = r->line;
        *error = take_line(r, p, e, r->line, error_line);
        if (!error->empty())
            return false;
        p = e + (nl != nullptr);
    }
    return true;
}

bool text_reader_finish(S_TEXT_READER *r, std::string *file, int *error_line, std::string *error)
{
    *error_line = r->line > 0 ? r->line : 1;
    *error = r->width == 0 ? "missing size" : end_glyph(*r, error_line);
    if (!error->empty())
        return false;
    if (!r->in_glyphs)
        start_glyphs(r);
    *file = std::move(r->file);
    return true;
}

bool font_from_text(const char *text, std::size_t size, std::string *file, int *error_line, std::string *error)
{
    S_TEXT_READER r;
    return text_reader_take(&r, text, size, error_line, error) && text_reader_finish(&r, file, error_line, error);
}

/* ---- writing ---- */

namespace {


// The eight dots of every byte, the most significant bit first.
struct S_DOT_TABLE {
    char dots[256][8];
    S_DOT_TABLE()
    {
        for (int b = 0; b < 256; b++)
            for (int i = 0; i < 8; i++)
                dots[b][i] = b & 0x80 >> i ? '#' : '.';
    }
};
const S_DOT_TABLE DOTS;

// Whether utf8 is a character that can stand in a comment: no control
// character, which could end the line or reach a terminal.
bool printable(const std::string &utf8)
{
    if (utf8.empty())
        return false;
    unsigned char c = utf8[0];
    if (c < 0x20 || c == 0x7F)
        return false;
    if (c == 0xC2 && static_cast<unsigned char>(utf8[1]) < 0xA0)
        return false; // U+0080-U+009F
    return utf8 != "\xE2\x80\xA8" && utf8 != "\xE2\x80\xA9"; // line and paragraph separators
}

// Converts n bytes to UTF-8 in one go, or returns false; at_once tells
// whether the output came before the converter was flushed, that is, the
// encoding read the bytes as whole characters without looking further. The
// converter is reset either way.
bool to_utf8(iconv_t cd, const char *in, std::size_t n, std::string *out, bool *at_once)
{
    char buf[32];
    char *src = const_cast<char *>(in), *dst = buf;
    std::size_t inleft = n, outleft = sizeof buf;
    bool ok = iconv(cd, &src, &inleft, &dst, &outleft) != static_cast<std::size_t>(-1) && inleft == 0;
    *at_once = dst != buf;
    ok = ok && iconv(cd, nullptr, nullptr, &dst, &outleft) != static_cast<std::size_t>(-1);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out->assign(buf, dst - buf);
    return ok;
}

// The characters of the comments: char_of_code's answer with fewer
// conversions. Where the encoding reads the first byte of a try as a whole
// character by itself, the try gives that character and then more, never
// one character; so such tries are passed over, and which bytes stand alone
// is found once per byte. (It could give that one character alone only where
// the rest gives nothing, as a shift byte of a stateful encoding may: with
// 00 first that is NUL, which no comment shows.)
struct S_COMMENT_CHARS {
    S_CODEC *codec;
    signed char alone[256]; // 1: the byte is a character by itself, 0: not, -1: not tried yet
};

bool stands_alone(S_COMMENT_CHARS *c, unsigned char b)
{
    if (c->alone[b] < 0) {
        char in = static_cast<char>(b);
        std::string utf8;
        bool at_once;
        c->alone[b] = to_utf8(c->codec->to_utf8, &in, 1, &utf8, &at_once) && at_once && !utf8.empty() &&
                      utf8_length(utf8, 0) == utf8.size();
    }
    return c->alone[b] == 1;
}

std::string comment_char(S_COMMENT_CHARS *c, unsigned long code)
{
    int fewest = code > 0xFFFFFF ? 4 : code > 0xFFFF ? 3 : code > 0xFF ? 2 : 1;
    for (int n = fewest; n <= 4; n++) {
        char bytes[4];
        for (int i = 0; i < n; i++)
            bytes[i] = static_cast<char>(code >> (8 * (n - 1 - i)) & 0xFF);
        if (n > 1 && stands_alone(c, static_cast<unsigned char>(bytes[0])))
            continue;
        std::string utf8;
        bool at_once;
        if (to_utf8(c->codec->to_utf8, bytes, n, &utf8, &at_once) && !utf8.empty() && utf8_length(utf8, 0) == utf8.size())
            return utf8;
    }
    return "";
}

// The name as a quoted word: printable ASCII as is but for \ and ", every
// other byte as \xHH; the NULs that pad the field are left out.
std::string quoted_name(const unsigned char *field)
{
    std::size_t len = NAME_LEN;
    while (len > 0 && field[len - 1] == '\0')
        len--;
    std::string out = "\"";
    for (std::size_t i = 0; i < len; i++) {
        unsigned char c = field[i];
        if (c == '"' || c == '\\')
            out += '\\';
        if (c >= 0x20 && c <= 0x7E) {
            out += static_cast<char>(c);
        } else {
            out += "\\x" + hex(c, 2);
        }
    }
    return out + "\"";
}

// The name in UTF-8 where it holds more than printable ASCII and the whole
// of it converts, for a comment; else "".
std::string name_comment(const unsigned char *field, S_CODEC *codec)
{
    std::size_t len = NAME_LEN;
    while (len > 0 && field[len - 1] == '\0')
        len--;
    bool plain = true;
    for (std::size_t i = 0; i < len; i++)
        plain = plain && field[i] >= 0x20 && field[i] <= 0x7E;
    if (plain || codec == nullptr)
        return "";
    char in[NAME_LEN], out[NAME_LEN * 4 + 8];
    std::memcpy(in, field, len);
    char *src = in, *dst = out;
    std::size_t inleft = len, outleft = sizeof out;
    bool ok = iconv(codec->to_utf8, &src, &inleft, &dst, &outleft) != static_cast<std::size_t>(-1) &&
              iconv(codec->to_utf8, nullptr, nullptr, &dst, &outleft) != static_cast<std::size_t>(-1);
    iconv(codec->to_utf8, nullptr, nullptr, nullptr, nullptr);
    std::string utf8(out, dst - out);
    if (!ok)
        return "";
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t n = utf8_length(utf8, at);
        if (n == 0 || !printable(utf8.substr(at, n)))
            return "";
        at += n;
    }
    return utf8;
}

// Writes one glyph's rows at out; returns the end.
char *glyph_rows(char *out, const unsigned char *glyph, int width, int height, int row_size)
{
    int whole = width / 8, rest = width % 8, padding = row_size * 8 - width;
    unsigned pad_mask = (1u << padding) - 1;
    for (int y = 0; y < height; y++, glyph += row_size) {
        for (int i = 0; i < whole; i++, out += 8)
            std::memcpy(out, DOTS.dots[glyph[i]], 8);
        if (rest != 0) {
            const char *last = DOTS.dots[glyph[whole]];
            std::memcpy(out, last, rest);
            out += rest;
            if (glyph[whole] & pad_mask) {
                *out++ = '|';
                std::memcpy(out, last + rest, padding);
                out += padding;
            }
        }
        *out++ = '\n';
    }
    return out;
}

// The text goes out through a buffer of a mebibyte and what one glyph can
// take: a glyph line, at most 4 bytes of character, each row and its padding.
struct S_TEXT_BUFFER {
    std::vector<char> bytes;
    char *at, *flush_at;
    S_TEXT_SINK sink;
    void *context;
    bool ok = true;

    S_TEXT_BUFFER(S_TEXT_SINK to, void *c, std::size_t most_a_glyph)
        : bytes((1 << 20) + most_a_glyph), at(bytes.data()), flush_at(bytes.data() + (1 << 20)), sink(to), context(c)
    {
    }
    void put(const std::string &s)
    {
        std::memcpy(at, s.data(), s.size());
        at += s.size();
    }
    // After each glyph, and at the end.
    void flush(bool always)
    {
        if (ok && (always || at >= flush_at))
            ok = sink(bytes.data(), at - bytes.data(), context);
        if (always || at >= flush_at)
            at = bytes.data();
    }
};

bool append_text(const char *bytes, std::size_t n, void *text)
{
    static_cast<std::string *>(text)->append(bytes, n);
    return true;
}

} // namespace

std::string text_form_refusal(const unsigned char *image, std::size_t size, const S_LAYOUT &l)
{
    std::string why = not_a_font(image, size, l);
    if (!why.empty())
        return why;
    if (image[WIDTH_OFFSET] == 0 || image[HEIGHT_OFFSET] == 0)
        return "glyphs of " + std::to_string(image[WIDTH_OFFSET]) + " x " + std::to_string(image[HEIGHT_OFFSET]) +
               " dots have no text form";
    return "";
}

void font_to_text(const unsigned char *image, const S_LAYOUT &l, S_CODEC *codec, std::string *text,
                  S_TEXT_LOSSES *losses)
{
    font_to_text(image, l, codec, append_text, text, losses);
}

bool font_to_text(const unsigned char *image, const S_LAYOUT &l, S_CODEC *codec, S_TEXT_SINK sink, void *context,
                  S_TEXT_LOSSES *losses)
{
    int width = image[WIDTH_OFFSET], height = image[HEIGHT_OFFSET], row_size = row_bytes(width);
    int glyph_bytes = row_size * height;
    int digits = l.single_byte ? 2 : 4;
    *losses = S_TEXT_LOSSES{};

    // The header lines.
    std::string head = "; A FONTX font as text: fontx make builds it back.";
    if (codec != nullptr)
        head += " Characters in " + codec->name + ".";
    head += "\nname " + quoted_name(image + NAME_OFFSET);
    std::string name = name_comment(image + NAME_OFFSET, codec);
    if (!name.empty())
        head += " ; " + name;
    head += "\nsize " + std::to_string(width) + " " + std::to_string(height) + "\ncodetype " +
            std::to_string(l.single_byte ? CODE_TYPE_SINGLE : CODE_TYPE_DOUBLE) + "\n";
    S_TEXT_BUFFER out(sink, context, 32 + static_cast<std::size_t>(height) * (width + 10));
    out.put(head);
    if (!l.single_byte)
        for (long i = 0; i < l.nblocks; i++) {
            out.put("block " + hex(block_start(image, i), 4) + " " + hex(block_end(image, i), 4) + "\n");
            out.flush(false);
        }

    // Then the glyphs, as far as the file holds them: the ones it is too
    // short for are left out, which makes them blank.
    S_COMMENT_CHARS chars;
    chars.codec = codec;
    std::memset(chars.alone, -1, sizeof chars.alone);
    long n = 0;
    for (long b = 0; b < l.nblocks && losses->glyphs_missing == 0; b++) {
        unsigned first = layout_block_start(image, l, b), last = layout_block_end(image, l, b);
        for (unsigned long code = first; code <= last && first <= last; code++, n++) {
            if (!glyph_in_file(l, n, glyph_bytes)) {
                losses->glyphs_missing = l.nglyphs - n;
                losses->first_missing = static_cast<unsigned>(code);
                break;
            }
            char *p = out.at;
            std::memcpy(p, "\nglyph ", 7);
            p += 7;
            for (int d = digits - 1; d >= 0; d--)
                *p++ = "0123456789abcdef"[code >> 4 * d & 0xF];
            std::string c = codec != nullptr ? comment_char(&chars, code) : "";
            if (printable(c)) {
                std::memcpy(p, " ; ", 3);
                std::memcpy(p + 3, c.data(), c.size());
                p += 3 + c.size();
            }
            *p++ = '\n';
            out.at = glyph_rows(p, image + l.start_offset + n * glyph_bytes, width, height, row_size);
            out.flush(false);
            if (!out.ok)
                return false;
        }
    }
    out.flush(true);
    std::size_t end = l.start_offset + static_cast<std::size_t>(l.nglyphs) * glyph_bytes;
    losses->bytes_beyond = l.size > end ? l.size - end : 0;
    losses->count_repaired = l.count_repaired;
    return out.ok;
}
