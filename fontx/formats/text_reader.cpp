#include "text_reader.h"

#include "codes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

/* ---- reading a source: words of a line ---- */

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


// A code in hexadecimal, 0x optional; anything above 16 bits comes back as
// 0x10000, for the message that says so.
bool parse_code(const std::string &w, unsigned long *code)
{
    S_HEX h = parse_hex(w, 0xFFFF, true, code);
    if (h == HEX_TOO_LARGE)
        *code = 0x10000;
    return h != HEX_NOT_HEX;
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


std::string hex(unsigned long v, int digits) { return hex_digits(v, digits, false); }

/* ---- reading a source: the font so far ---- */

std::size_t table_bytes(const S_TEXT_READER &s)
{
    return glyphs_start(s.font.code_type == CODE_TYPE_SINGLE, s.font.blocks.size());
}

// The file's size once header and blocks are known; "" or why it is too big.
std::string size_check(const S_TEXT_READER &s)
{
    if (s.font.width == 0)
        return "";
    // In 64 bits: 255 blocks of 65,536 glyphs of 8,160 bytes overflow a
    // 32-bit size long before the limit is checked.
    unsigned long long size = table_bytes(s) + static_cast<unsigned long long>(s.nglyphs) *
                                                   static_cast<unsigned long long>(row_bytes(s.font.width)) *
                                                   s.font.height;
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
                int hi = p + 1 < e ? hex_value(p[1]) : -1, lo = p + 2 < e ? hex_value(p[2]) : -1;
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
    s->font.name = name;
    s->has_name = true;
    return "";
}

std::string take_size(S_TEXT_READER *s, const char *p, const char *e)
{
    if (s->font.width != 0)
        return "size given twice";
    int w, h;
    if (!parse_dots(next_word(&p, e), &w) || !parse_dots(next_word(&p, e), &h) || !at_end(p, e))
        return "size wants a width and a height in dots";
    if (w < 1 || w > 255 || h < 1 || h > 255)
        return "size: width and height must be 1 to 255";
    s->font.width = w;
    s->font.height = h;
    return size_check(*s);
}

std::string take_code_type(S_TEXT_READER *s, const char *p, const char *e)
{
    if (s->has_code_type)
        return "codetype given twice";
    std::string w = next_word(&p, e);
    if ((w != "0" && w != "1") || !at_end(p, e))
        return "codetype wants 0 (single-byte) or 1 (double-byte)";
    s->font.code_type = w[0] - '0';
    s->has_code_type = true;
    if (s->font.code_type == CODE_TYPE_SINGLE && !s->font.blocks.empty())
        return "codetype 0 after a block: a single-byte font has no blocks";
    return size_check(*s);
}

std::string take_block(S_TEXT_READER *s, const char *p, const char *e)
{
    if (s->font.code_type == CODE_TYPE_SINGLE)
        return "block in a single-byte font (codetype 0 has no blocks)";
    std::string w1 = next_word(&p, e), w2 = next_word(&p, e);
    unsigned long first, last;
    if (!parse_code(w1, &first) || !parse_code(w2, &last) || !at_end(p, e))
        return "block wants its first and last code in hexadecimal";
    if (first > 0xFFFF || last > 0xFFFF)
        return "code " + (first > 0xFFFF ? w1 : w2) + " is beyond 16 bits";
    if (static_cast<long>(s->font.blocks.size()) == MAX_BLOCKS)
        return "more than 255 blocks: leave the block lines out, and the blocks are made from the glyphs' codes";
    s->font.blocks.emplace_back(first, last);
    s->font.blocks_given = true;
    s->nglyphs += block_glyphs(first, last);
    return size_check(*s);
}

// The header is complete: lays out the glyphs and where each code's goes.
void start_glyphs(S_TEXT_READER *s)
{
    S_FONT_BUILDER &f = s->font;
    s->in_glyphs = true;
    s->by_code = f.code_type == CODE_TYPE_DOUBLE && !f.blocks_given;
    if (f.code_type == CODE_TYPE_SINGLE)
        s->nglyphs = 256;
    s->row_size = row_bytes(f.width);
    s->glyph_bytes = static_cast<std::size_t>(s->row_size) * f.height;
    s->first_of_code.assign(0x10000, -1);
    if (s->by_code)
        return;
    f.glyphs.assign(s->nglyphs * s->glyph_bytes, '\0');
    s->given_at.assign(s->nglyphs, 0);

    // Where blocks overlap, a code has a place in each; the chain of its
    // places is made only then.
    std::vector<S_BLOCK> single(1, S_BLOCK(0x00, 0xFF));
    const std::vector<S_BLOCK> &blocks = f.code_type == CODE_TYPE_SINGLE ? single : f.blocks;
    std::vector<int32_t> last_of_code;
    int32_t n = 0;
    for (const S_BLOCK &b : blocks)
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

// A place for the glyph of code, which a source without blocks gives for
// the first time, or "" and why not.
std::string new_place(S_TEXT_READER *s, unsigned long code)
{
    s->nglyphs++;
    std::string err = size_check(*s);
    if (!err.empty())
        return err;
    s->first_of_code[code] = static_cast<int32_t>(s->given_at.size());
    s->given_at.push_back(0);
    s->font.glyphs.append(s->glyph_bytes, '\0');
    return "";
}

// The next place of the same code as glyph n, or -1.
long next_place(const S_TEXT_READER &s, long n)
{
    return s.next_same.empty() ? -1 : s.next_same[n];
}

std::string code_text(const S_TEXT_READER &s, unsigned long code)
{
    return hex(code, s.font.code_type == CODE_TYPE_SINGLE ? 2 : 4);
}

// The rows of the glyph before are all there.
std::string end_glyph(const S_TEXT_READER &s, long long *line)
{
    if (s.ordinal < 0 || s.rows == s.font.height)
        return "";
    *line = s.glyph_line;
    return "glyph " + code_text(s, s.code) + " has " + counted(s.rows, "row") + ", not " +
           std::to_string(s.font.height);
}

std::string take_glyph(S_TEXT_READER *s, const char *p, const char *e, long long line, long long *error_line)
{
    std::string w = next_word(&p, e);
    unsigned long code;
    if (!parse_code(w, &code) || !at_end(p, e))
        return "glyph wants its code in hexadecimal";
    if (code > 0xFFFF)
        return "code " + w + " is beyond 16 bits";
    if (s->font.width == 0)
        return "missing size: the size line comes before the first glyph";
    std::string err = end_glyph(*s, error_line);
    if (!err.empty())
        return err;
    if (!s->in_glyphs)
        start_glyphs(s);
    if (s->font.code_type == CODE_TYPE_SINGLE && code > 0xFF)
        return "glyph " + hex(code, 2) + ": a single-byte font has codes 00 to ff";
    if (s->by_code && s->first_of_code[code] < 0 && !(err = new_place(s, code)).empty())
        return err;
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
    if (run != s.font.width && (after == e || blank(*after) || *after == ';' || *after == '|'))
        return "a row of " + counted(run, "dot") + ", not " + std::to_string(s.font.width);
    return "row: column " + std::to_string(after - row + 1) + " is not # or .";
}

// Where the next row of the open glyph goes.
unsigned char *row_out(S_TEXT_READER *r)
{
    return reinterpret_cast<unsigned char *>(&r->font.glyphs[0]) + r->ordinal * r->glyph_bytes +
           r->rows * r->row_size;
}

// Sets the message of a fault; false, for the caller to return.
bool set_error(std::string *err, std::string message)
{
    *err = std::move(message);
    return false;
}

// One row of the open glyph, from p (its first dot) to e; false with the
// message where it is not one. Rows are most lines of a source: their
// reading makes no string but for a fault.
// What is wrong with a row, for its message: made apart from the reading,
// so that the reading of the many rows that are right carries none of it.
enum S_ROW_FAULT {
    ROW_BEFORE_GLYPH, ROW_TOO_MANY, ROW_DOTS, ROW_NO_PADDING, ROW_NOT_DOT, ROW_PADDING_COUNT,
};

#if defined(__GNUC__)
__attribute__((noinline, cold))
#endif
bool row_fault(std::string *err, const S_TEXT_READER &s, const char *p, const char *e, S_ROW_FAULT fault, long n = 0)
{
    switch (fault) {
    case ROW_BEFORE_GLYPH:
        return set_error(err, "a row before the first glyph");
    case ROW_TOO_MANY:
        return set_error(err, "glyph " + code_text(s, s.code) + " has more than " + counted(s.font.height, "row"));
    case ROW_DOTS:
        return set_error(err, row_error(s, p, e));
    case ROW_NO_PADDING:
        return set_error(err, "row: a width of " + std::to_string(s.font.width) + " has no padding bits");
    case ROW_NOT_DOT:
        return set_error(err, "row: column " + std::to_string(n) + " is not # or .");
    case ROW_PADDING_COUNT:
        return set_error(err, "row: " + counted(n, "padding dot") + ", not " + std::to_string(s.row_size * 8 - s.font.width));
    }
    return false;
}

#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline bool take_row(S_TEXT_READER *s, const char *p, const char *e, std::string *err)
{
    if (s->ordinal < 0)
        return row_fault(err, *s, p, e, ROW_BEFORE_GLYPH);
    if (s->rows == s->font.height)
        return row_fault(err, *s, p, e, ROW_TOO_MANY);
    unsigned char *out = row_out(s);
    int width = s->font.width, padding = s->row_size * 8 - width;
    if (e - p < width)
        return row_fault(err, *s, p, e, ROW_DOTS);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        int bits = dots8(p + x);
        if (bits < 0)
            return row_fault(err, *s, p, e, ROW_DOTS);
        out[x / 8] = static_cast<unsigned char>(bits);
    }
    int last = 0;
    for (int i = x; i < width; i++) {
        int d = dot(p[i]);
        if (d < 0)
            return row_fault(err, *s, p, e, ROW_DOTS);
        last |= d << (7 - i % 8);
    }
    const char *q = p + width;
    if (q < e && dot(*q) >= 0)
        return row_fault(err, *s, p, e, ROW_DOTS);
    if (q < e && *q == '|') {
        if (padding == 0)
            return row_fault(err, *s, p, e, ROW_NO_PADDING);
        long run = dot_run(++q, e);
        const char *after = q + run;
        if (after < e && !blank(*after) && *after != ';')
            return row_fault(err, *s, p, e, ROW_NOT_DOT, after - p + 1);
        if (run != padding)
            return row_fault(err, *s, p, e, ROW_PADDING_COUNT, run);
        for (int i = 0; i < padding; i++)
            last |= dot(q[i]) << (padding - 1 - i);
        q += padding;
    }
    if (!at_end(q, e))
        return row_fault(err, *s, p, e, ROW_NOT_DOT, skip_blanks(q, e) - p + 1);
    if (padding != 0)
        out[s->row_size - 1] = static_cast<unsigned char>(last);
    s->rows++;
    return true;
}

// A word of the source as a message can show it (see escaped), at most 40
// bytes of it.
std::string shown_word(const std::string &w)
{
    return w.size() > 40 ? escaped(w.substr(0, 40), false) + "..." : escaped(w, false);
}

// A line of the source that is not a row: p at its first word, e at its end.
std::string take_directive(S_TEXT_READER *s, const char *p, const char *e, long long line, long long *error_line)
{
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

// One line of the source, p to e without its line feed; false with the
// message where it is at fault.
bool take_line(S_TEXT_READER *s, const char *p, const char *e, long long line, long long *error_line,
               std::string *error)
{
    if (e > p && e[-1] == '\r')
        e--;
    p = skip_blanks(p, e);
    if (p == e || *p == ';')
        return true;
    if (*p == '#' || *p == '.')
        return take_row(s, p, e, error);
    *error = take_directive(s, p, e, line, error_line);
    return error->empty();
}

// The glyphs of a source without blocks, put in the order of their codes.
void order_by_code(S_TEXT_READER *r)
{
    S_FONT_BUILDER &f = r->font;
    std::string given = std::move(f.glyphs);
    f.glyphs.clear();
    f.glyphs.reserve(given.size());
    f.codes.clear();
    for (unsigned code = 0; code < 0x10000; code++)
        if (r->first_of_code[code] >= 0)
            builder_add(&f, code,
                        reinterpret_cast<const unsigned char *>(given.data()) + r->first_of_code[code] * r->glyph_bytes);
}

} // namespace

bool text_reader_take(S_TEXT_READER *r, const char *text, std::size_t size, long long *error_line,
                      std::string *error)
{
    const char *p = text, *end = p + size;
    if (r->line == 0 && size >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) // a byte order mark some editors write
        p += 3;
    const int width = r->font.width;
    while (p < end) {
        r->line++;
        // Most lines are rows, width dots and a line feed: where the line
        // feed stands right after the dots, the row is taken without looking
        // for it. Any other line, and a row at fault, is taken as a line
        // whose end is looked for, so that its message is the same.
        if (r->ordinal >= 0 && end - p > width && p[width] == '\n' && (*p == '#' || *p == '.') &&
            take_row(r, p, p + width, error)) {
            p += width + 1;
            continue;
        }
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', end - p));
        const char *e = nl != nullptr ? nl : end;
        *error_line = r->line;
        if (!take_line(r, p, e, r->line, error_line, error))
            return false;
        p = e + (nl != nullptr);
    }
    return true;
}

bool text_reader_finish(S_TEXT_READER *r, long long *error_line, std::string *error)
{
    *error_line = r->line > 0 ? r->line : 1;
    *error = r->font.width == 0 ? "missing size" : end_glyph(*r, error_line);
    if (!error->empty())
        return false;
    if (!r->in_glyphs)
        start_glyphs(r);
    if (r->by_code)
        order_by_code(r);
    return true;
}

bool font_from_text(const std::string &text, S_FONT_BUILDER *font, long long *error_line, std::string *error)
{
    S_TEXT_READER r;
    if (!text_reader_take(&r, text.data(), text.size(), error_line, error) ||
        !text_reader_finish(&r, error_line, error))
        return false;
    *font = std::move(r.font);
    return true;
}
