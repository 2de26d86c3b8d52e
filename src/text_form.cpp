/*
 * Builds a FONTX file in memory from its text form. font_from_text cuts the text into lines and
 * take_line hands each to the function for its kind. Header lines only fill S_SOURCE; the first
 * accepted glyph line, or the end of a text without one, makes start_glyphs write the header and
 * lay out zeroed glyphs, and rows are then written in place. Each step returns its error as a
 * string, empty for success, and the first error ends the run.
 */
#include "text_form.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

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
    // Gives an empty word at the end of the line or before a comment. The number parsers refuse
    // that, so a missing word fails like a malformed one.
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
    // The prefix counts only when something follows it; a bare 0x is read as digits and fails at
    // the x.
    std::size_t i = w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X') ? 2 : 0;
    if (i == w.size())
        return false;
    unsigned long v = 0;
    for (; i < w.size(); i++) {
        int d = hex_digit(w[i]);
        if (d < 0)
            return false;
        // Once above 0xFFFF the value sticks at 0x10000, so v never exceeds 0xFFFFF. Later
        // characters are still checked as digits.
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
        // The same capping as in parse_code: v never exceeds 2559.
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

struct S_SOURCE {
    std::string name;          // the name field, unpadded
    bool has_name = false;
    // take_size accepts nothing below 1, so a width of 0 also means that no size line has been
    // taken.
    int width = 0, height = 0; // dots; 0 until the size line
    int code_type = CODE_TYPE_DOUBLE;
    bool has_code_type = false;
    // Blocks may overlap or repeat, so one code can own several glyphs.
    std::vector<std::pair<unsigned, unsigned>> blocks; // (first, last) in file order
    long nglyphs = 0;          // glyphs the blocks hold

    // From the first glyph line on: where each glyph goes.
    bool in_glyphs = false;
    int row_size = 0;          // bytes a row
    std::size_t glyph_bytes = 0;
    std::size_t glyphs_at = 0; // offset of glyph 0 in the file
    // With next_same this forms a linked list per code, in file order, of the ordinals that share
    // it.
    std::vector<int32_t> first_of_code; // the first ordinal of each code, -1 for none
    std::vector<int32_t> next_same;     // the next ordinal of the same code, -1 for none
    // Line numbers start at 1, so 0 is free to mark a glyph still to be given.
    std::vector<int> given_at;          // the line that gave each glyph, 0 for none

    // The glyph whose rows come now.
    long ordinal = -1;
    unsigned code = 0;
    // Kept so that missing rows are reported at the glyph's own line, not where the shortage was
    // noticed.
    int glyph_line = 0;
    // Rows already stored, and so also the index of the next one.
    int rows = 0;
};

std::size_t table_bytes(const S_SOURCE &s)
{
    // A single-byte font has no block table. Otherwise each block adds 4 bytes: two blocks put
    // glyph 0 at 18 + 8 = 26.
    return s.code_type == CODE_TYPE_SINGLE ? SINGLE_BYTE_START : BLOCKS_OFFSET + 4 * s.blocks.size();
}

// The file's size once header and blocks are known; "" or why it is too big.
std::string size_check(const S_SOURCE &s)
{
    // Without a size line there is nothing to multiply yet. The size, codetype and block lines
    // each call this again, so the check does not depend on their order.
    if (s.width == 0)
        return "";
    std::size_t size = table_bytes(s) + static_cast<std::size_t>(s.nglyphs) * row_bytes(s.width) * s.height;
    if (size > FONTX_MAX_FILE)
        return "the font would be " + std::to_string(size) + " bytes, more than the " +
               std::to_string(FONTX_MAX_FILE >> 20) + " MiB that fontx reads";
    return "";
}

std::string take_name(S_SOURCE *s, const char *p, const char *e)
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
        // The closing quote is stepped over; an unquoted name leaves its blank or semicolon for
        // at_end to judge.
        if (quoted ? c == '"' : blank(c) || c == ';') {
            p += quoted;
            break;
        }
        p++;
        if (c == '\\') {
            if (p < e && (*p == '\\' || *p == '"')) {
                c = *p++;
            } else if (p < e && *p == 'x') {
                // Exactly two digits are taken, so \x83f is the byte 83 followed by the letter f.
                // The bounds tests keep a cut-off escape from reading past the line.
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
    // Counted after the escapes are decoded, so \x83 is one byte.
    if (name.size() > NAME_LEN)
        return "name longer than 8 bytes";
    s->name = name;
    s->has_name = true;
    return "";
}

std::string take_size(S_SOURCE *s, const char *p, const char *e)
{
    if (s->width != 0)
        return "size given twice";
    int w, h;
    // The || operators run left to right and each next_word moves p on, so the width is read
    // before the height.
    if (!parse_dots(next_word(&p, e), &w) || !parse_dots(next_word(&p, e), &h) || !at_end(p, e))
        return "size wants a width and a height in dots";
    // A number too large arrives here as 256 and is refused.
    if (w < 1 || w > 255 || h < 1 || h > 255)
        return "size: width and height must be 1 to 255";
    s->width = w;
    s->height = h;
    return size_check(*s);
}

std::string take_code_type(S_SOURCE *s, const char *p, const char *e)
{
    if (s->has_code_type)
        return "codetype given twice";
    std::string w = next_word(&p, e);
    if ((w != "0" && w != "1") || !at_end(p, e))
        return "codetype wants 0 (single-byte) or 1 (double-byte)";
    s->code_type = w[0] - '0';
    s->has_code_type = true;
    // take_block refuses the opposite order, so a single-byte source never holds blocks of its
    // own.
    if (s->code_type == CODE_TYPE_SINGLE && !s->blocks.empty())
        return "codetype 0 after a block: a single-byte font has no blocks";
    return size_check(*s);
}

std::string take_block(S_SOURCE *s, const char *p, const char *e)
{
    if (s->code_type == CODE_TYPE_SINGLE)
        return "block in a single-byte font (codetype 0 has no blocks)";
    std::string w1 = next_word(&p, e), w2 = next_word(&p, e);
    unsigned long first, last;
    if (!parse_code(w1, &first) || !parse_code(w2, &last) || !at_end(p, e))
        return "block wants its first and last code in hexadecimal";
    // The message quotes the word as typed, because parse_code has already reduced the value to
    // 0x10000.
    if (first > 0xFFFF || last > 0xFFFF)
        return "code " + (first > 0xFFFF ? w1 : w2) + " is beyond 16 bits";
    if (static_cast<long>(s->blocks.size()) == MAX_BLOCKS)
        return "more than 255 blocks";
    s->blocks.emplace_back(first, last);
    // This total sizes the file and the per-glyph tables, so it must match the ordinals that
    // start_glyphs counts out.
    s->nglyphs += block_glyphs(first, last);
    return size_check(*s);
}

// The header is complete: lays out the file and where each code's glyph goes.
void start_glyphs(S_SOURCE *s, std::string *file)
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
    // The signature's 6 bytes and a name padded to 8 put the width at offset 14.
    name.resize(NAME_LEN, '\0');
    *file = "FONTX2" + name;
    *file += static_cast<char>(s->width);
    *file += static_cast<char>(s->height);
    *file += static_cast<char>(s->code_type);
    if (s->code_type == CODE_TYPE_DOUBLE) {
        *file += static_cast<char>(s->blocks.size());
        // Codes are stored low byte first: 0x8140 becomes 40 81.
        for (const auto &b : s->blocks)
            for (unsigned code : {b.first, b.second}) {
                *file += static_cast<char>(code & 0xFF);
                *file += static_cast<char>(code >> 8);
            }
    }
    // A glyph the source never gives stays zero, which is blank.
    file->resize(s->glyphs_at + s->nglyphs * s->glyph_bytes, '\0');

    s->first_of_code.assign(0x10000, -1);
    s->next_same.assign(s->nglyphs, -1);
    s->given_at.assign(s->nglyphs, 0);
    std::vector<int32_t> last_of_code(0x10000, -1);
    int32_t n = 0;
    // Ordinals run on from block to block. With blocks 41-42 and 42-43, code 42 owns ordinals 1
    // and 2: first_of_code is 1 and next_same[1] is 2. last_of_code holds the tail of each list,
    // so appending needs no walk.
    for (const auto &b : s->blocks)
        for (unsigned long code = b.first; code <= b.second; code++, n++) {
            if (last_of_code[code] < 0)
                s->first_of_code[code] = n;
            else
                s->next_same[last_of_code[code]] = n;
            last_of_code[code] = n;
        }
}

std::string code_text(const S_SOURCE &s, unsigned long code)
{
    return hex(code, s.code_type == CODE_TYPE_SINGLE ? 2 : 4);
}

// The rows of the glyph before are all there.
std::string end_glyph(const S_SOURCE &s, int *line)
{
    // Negative means that no glyph is open yet.
    if (s.ordinal < 0 || s.rows == s.height)
        return "";
    *line = s.glyph_line;
    return "glyph " + code_text(s, s.code) + " has " + count(s.rows, "row") + ", not " + std::to_string(s.height);
}

std::string take_glyph(S_SOURCE *s, const char *p, const char *e, int line, std::string *file, int *error_line)
{
    std::string w = next_word(&p, e);
    unsigned long code;
    if (!parse_code(w, &code) || !at_end(p, e))
        return "glyph wants its code in hexadecimal";
    // This must come before the lookup, as first_of_code has only 0x10000 entries.
    if (code > 0xFFFF)
        return "code " + w + " is beyond 16 bits";
    if (s->width == 0)
        return "missing size: the size line comes before the first glyph";
    // A glyph is closed by the next glyph line, so its row count is checked before the new one
    // opens.
    std::string err = end_glyph(*s, error_line);
    if (!err.empty())
        return err;
    if (!s->in_glyphs)
        start_glyphs(s, file);
    if (s->code_type == CODE_TYPE_SINGLE && code > 0xFF)
        return "glyph " + hex(code, 2) + ": a single-byte font has codes 00 to ff";
    long n = s->first_of_code[code];
    if (n < 0)
        return "glyph " + code_text(*s, code) + ": the code is in no block";
    long first = n;
    // Repeated glyph lines for one code fill its ordinals in file order. In the example of blocks
    // 41-42 and 42-43, the first glyph 42 goes to ordinal 1, the second to 2, and a third is an
    // error.
    while (n >= 0 && s->given_at[n] != 0)
        n = s->next_same[n];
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
    // Filled by shifts, so p[0] is the lowest byte whatever the machine's byte order.
    uint64_t x = 0;
    for (int i = 7; i >= 0; i--)
        x = x << 8 | static_cast<unsigned char>(p[i]);
    uint64_t t = x ^ 0x2E2E2E2E2E2E2E2Eull; // '.' -> 0, '#' -> 0x0D
    // 0x0D has its lowest bit set, so each # leaves a 1 in its byte and each . a 0. Multiplying by
    // 0x0D rebuilds t exactly when no other character is present.
    uint64_t ones = t & 0x0101010101010101ull;
    if (t != ones * 0x0D)
        return -1;
    // The multiplication moves the bit of byte i to bit 63 - i, and no two partial products meet,
    // so nothing carries. For ##...... the top byte is 0xC0.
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

std::string row_error(const S_SOURCE &s, const char *row, const char *e)
{
    long run = dot_run(row, e);
    const char *after = row + run;
    // The row ended properly but at the wrong length, so its length is the error; otherwise the
    // first odd character is named. Columns count from the first dot, not from the start of an
    // indented line.
    if (run != s.width && (after == e || blank(*after) || *after == ';' || *after == '|'))
        return "a row of " + count(run, "dot") + ", not " + std::to_string(s.width);
    return "row: column " + std::to_string(after - row + 1) + " is not # or .";
}

// One row of the open glyph, from p (its first dot) to e.
std::string take_row(S_SOURCE *s, const char *p, const char *e, std::string *file)
{
    // An open glyph also means that start_glyphs has sized the file, which the address below
    // relies on.
    if (s->ordinal < 0)
        return "a row before the first glyph";
    if (s->rows == s->height)
        return "glyph " + code_text(*s, s->code) + " has more than " + std::to_string(s->height) + " rows";
    // With 2 bytes a row and 32 a glyph, row 5 of ordinal 2 lies 64 + 10 = 74 bytes past
    // glyphs_at.
    unsigned char *out = reinterpret_cast<unsigned char *>(&(*file)[0]) + s->glyphs_at +
                         s->ordinal * s->glyph_bytes + s->rows * s->row_size;
    int width = s->width, padding = s->row_size * 8 - width;
    // From here on width characters can be read, so dots8 stays within the line.
    if (e - p < width)
        return row_error(*s, p, e);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        int bits = dots8(p + x);
        if (bits < 0)
            return row_error(*s, p, e);
        out[x / 8] = static_cast<unsigned char>(bits);
    }
    // Gathers the dots after the last whole byte: at width 12, dots 8 to 11 become bits 7 to 4.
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
    // Dots after a bar set the padding bits, which are zero without it. With 4 padding bits, |..#.
    // adds 0x02.
    if (q < e && *q == '|') {
        if (padding == 0)
            return "row: a width of " + std::to_string(width) + " has no padding bits";
        long run = dot_run(++q, e);
        const char *after = q + run;
        // Tested before the count, so a stray character is reported by its column rather than as a
        // wrong number of padding dots.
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
    // Without padding the eight-dot loop has already stored the final byte, and last, still 0,
    // would wipe it.
    if (padding != 0)
        out[s->row_size - 1] = static_cast<unsigned char>(last);
    s->rows++;
    return "";
}

// One line of the source, p to e without its line feed.
std::string take_line(S_SOURCE *s, const char *p, const char *e, int line, std::string *file, int *error_line)
{
    // Lets sources with CR LF line ends through.
    if (e > p && e[-1] == '\r')
        e--;
    p = skip_blanks(p, e);
    if (p == e || *p == ';')
        return "";
    // A row is known by its first character, so a directive can never begin with # or a dot.
    if (*p == '#' || *p == '.')
        return take_row(s, p, e, file);
    std::string directive = next_word(&p, e);
    if (directive == "glyph")
        return take_glyph(s, p, e, line, file, error_line);
    bool header = directive == "name" || directive == "size" || directive == "codetype" || directive == "block";
    // The layout is fixed by now; a changed size or block would no longer match the offsets in
    // use.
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
    return "unknown directive '" + directive + "'";
}

} // namespace

// The font grows in a local string and is moved to *file only on success, so a failed run leaves
// *file as it was.
bool font_from_text(const std::string &text, std::string *file, int *error_line, std::string *error)
{
    S_SOURCE s;
    std::string out;
    const char *p = text.data(), *end = p + text.size();
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) // a byte order mark some editors write
        p += 3;
    int line = 0;
    while (p < end) {
        line++;
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', end - p));
        const char *e = nl != nullptr ? nl : end;
        *error_line = line;
        *error = take_line(&s, p, e, line, &out, error_line);
        if (!error->empty())
            return false;
        // A last line without a line feed leaves p at end and stops the loop.
        p = e + (nl != nullptr);
    }
    *error_line = line > 0 ? line : 1;
    if (s.width == 0) {
        *error = "missing size";
        return false;
    }
    *error = end_glyph(s, error_line);
    // The end of the text closes the last glyph, as no glyph line follows to do it.
    if (!error->empty())
        return false;
    // A source with header lines alone still yields a complete file, with every glyph blank.
    if (!s.in_glyphs)
        start_glyphs(&s, &out);
    *file = std::move(out);
    return true;
}
