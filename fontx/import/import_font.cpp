#include "import_font.h"

#include "charsets.h"
#include "codes.h"
#include "encoding.h"
#include "fontx_properties.h"
#include "freetype_source.h"
#include "import_codes.h"
#include "items.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace {

// The widest row of a glyph that a FONTX file holds, in bytes and dots.
constexpr int ROW_MAX = 32;
constexpr int DOTS_MAX = 255;

// How a code of the target finds its glyph in the source.
enum S_LOOKUP {
    BY_UNICODE, // its character's code point, in the Unicode charmap
    BY_CODE,    // the code itself: the source's codes are the target's
    BY_JIS,     // its JIS X 0208 code, by the arithmetic
    BY_ICONV,   // its character's code in the source's charset, by iconv
};

// A code of the font and the source's glyph it takes.
struct S_ENTRY {
    unsigned code;
    unsigned glyph;
    std::string utf8; // the code's character in the target, "" for none
};

// Where a glyph's dots lie from its origin, for --fit: from the top edge
// of the highest, up rows above the baseline, down to the bottom edge of
// the lowest (below 0 under the baseline), and from column left to right,
// the column after the rightmost.
struct S_INK {
    bool any = false; // whether it has a dot at all
    long up = 0, down = 0, left = 0, right = 0;
};

// A glyph as the source drew it, at its own size, kept until the cell's
// width is known.
struct S_DRAWN {
    bool ok = false;
    S_SOURCE_GLYPH glyph;
    S_INK ink; // with --fit
};

// A glyph placed in a cell as wide as a FONTX glyph can be, ROW_MAX bytes
// a row, the cell's rows from the top; lost tells that dots fell outside
// it.
struct S_PLACED {
    bool lost = false;
    long right = 0; // the rightmost inked column + 1
    std::vector<unsigned char> rows;
};

// What one import holds on to, given back however it ends, and what each
// of its steps leaves for the next.
struct S_RUN {
    S_SOURCE source;
    S_CODEC target, source_codes; // the font's codes; the source's, where iconv reads them
    bool single = false;        // a single-byte font
    bool exported = false;      // the source is one that fontx export wrote
    S_CHARSET charset;          // the charset the source names,
    bool known = false;         // where fontx knows it
    S_LOOKUP lookup = BY_UNICODE;
    S_FONTX_CODES fontx_codes;  // an exported source's own codes, where the font takes them
    int width = 0, height = 0, ascent = 0; // the cell
    std::vector<S_ITEM> items;  // the characters asked for
    std::vector<std::vector<S_ITEM>> set_items; // those of each named set
    std::vector<S_ENTRY> entries; // in code order
    std::vector<S_DRAWN> drawn; // each glyph once
    std::vector<int> slot;      // a glyph's place in drawn, -1 for none
    long widest = 0;            // the widest advance drawn
    S_INK ink;                  // with --fit, the dots of all the glyphs drawn,
    long ink_widest = 0;        // and the widest of them from left to right
};

// Ends the import with status and line, its last message, a usage error
// where usage is set; false, for the step that refuses to give back.
bool refuse(S_IMPORT *r, int status, const std::string &line, bool usage = false)
{
    r->status = status;
    r->usage = usage;
    r->messages.push_back(line);
    return false;
}

// "12, 14 and 16"
std::string listed(const std::vector<int> &n)
{
    std::string out;
    for (std::size_t i = 0; i < n.size(); i++)
        out += (i == 0 ? "" : i + 1 == n.size() ? " and " : ", ") + std::to_string(n[i]);
    return out;
}

// How messages name a code of the font: "あ (U+3042), code 0x82A0".
std::string code_name(unsigned code, bool single, const std::string &utf8)
{
    std::string c = "code " + code_text(single, code);
    return utf8.empty() ? c : char_label(utf8) + ", " + c;
}

// The first few of count codes that a line is about, named; "and 3 more"
// for the rest.
constexpr std::size_t NAMED_MAX = 5;

std::string named_few(const std::vector<const S_ENTRY *> &first, unsigned long count, bool single)
{
    std::string out;
    for (const S_ENTRY *x : first)
        out += (out.empty() ? "" : "; ") + code_name(x->code, single, x->utf8);
    if (count > first.size())
        out += "; and " + std::to_string(count - first.size()) + " more";
    return out;
}

/* ---- the source ---- */

// An encoding named is opened before the font is read, so that a misspelt
// name fails at once.
bool open_named_encoding(const S_IMPORT_OPTIONS &o, S_RUN *run, S_IMPORT *r)
{
    std::string err;
    if (o.encoding.empty())
        return true;
    if (!codec_open(&run->target, o.encoding, &err))
        return refuse(r, 2, err);
    return true;
}

bool open_source(const unsigned char *bytes, std::size_t size, const S_IMPORT_OPTIONS &o, S_RUN *run, S_IMPORT *r)
{
    std::string err;
    if (!source_open(bytes, size, IMPORT_SOURCE_MAX, o.source, &run->source, &err))
        return refuse(r, run->source.too_large ? 2 : 1, err);
    return true;
}

/* ---- the cell's rows ---- */

// A scalable source drawn at --size, with the rows above the baseline in
// the share of its own ascender in its ascender and descender.
bool scalable_rows(const S_IMPORT_OPTIONS &o, S_RUN *run, S_IMPORT *r)
{
    const std::string &src = o.source;
    std::string err;
    if (o.size == 0)
        return refuse(r, 2, src + ": a scalable font: --size PX gives the pixel size to draw it at", true);
    if (!source_set_pixels(&run->source, o.size, &err))
        return refuse(r, 1, src + ": " + err);
    run->height = o.size;
    long above = run->source.ascender, below = run->source.descender;
    if (above - below <= 0) {
        if (o.ascent < 0 && !o.fit)
            return refuse(r, 1, src + ": the font gives no ascender and descender to place its baseline by: "
                                      "--ascent A places it A rows from the top");
        run->ascent = 0;
    } else {
        long a = std::lround(static_cast<double>(o.size) * above / (above - below));
        run->ascent = static_cast<int>(std::min<long>(std::max<long>(a, 0), o.size));
    }
    return true;
}

// A bitmap source's one strike, or the one --size picks, with its own
// rows above and below the baseline.
bool strike_rows(const S_IMPORT_OPTIONS &o, S_RUN *run, S_IMPORT *r)
{
    const std::string &src = o.source;
    const std::vector<int> &heights = run->source.strikes;
    if (heights.empty())
        return refuse(r, 1, src + ": neither a scalable font nor one with a strike of bitmaps: nothing to draw");
    std::string strikes = heights.size() == 1 ? "one strike, " + listed(heights) + " rows high"
                                              : std::to_string(heights.size()) + " strikes, " + listed(heights) +
                                                    " rows high";
    int strike = -1;
    if (o.size > 0) {
        auto at = std::find(heights.begin(), heights.end(), o.size);
        if (at == heights.end())
            return refuse(r, 2, "--size " + std::to_string(o.size) + ": " + src + " has no strike " +
                                    std::to_string(o.size) + " rows high; it has " + strikes, true);
        strike = static_cast<int>(at - heights.begin());
    } else if (heights.size() == 1) {
        strike = 0;
    } else {
        return refuse(r, 2, src + ": a bitmap font of " + strikes + ": --size picks one by its height", true);
    }
    long above = 0, below = 0;
    std::string err;
    if (!source_select_strike(&run->source, strike, &above, &below, &err))
        return refuse(r, 1, src + ": " + err);
    run->ascent = static_cast<int>(std::max(-1000L, std::min(1000L, above)));
    run->height = static_cast<int>(std::max(-1000L, std::min(1000L, above + below)));
    return true;
}

// The cell's rows and its baseline, by the source's size and metrics or by
// --height and --ascent.
bool cell_rows(const S_IMPORT_OPTIONS &o, S_RUN *run, S_IMPORT *r)
{
    const std::string &src = o.source;
    if (!(run->source.scalable ? scalable_rows(o, run, r) : strike_rows(o, run, r)))
        return false;
    // --fit takes the rows from the dots, once they are drawn.
    if (o.fit) {
        run->height = run->ascent = 0;
        return true;
    }
    if (o.height > 0)
        run->height = o.height;
    int height = run->height;
    if (height <= 0)
        return refuse(r, 1, src + ": its ascent and descent give a cell of " + std::to_string(height) +
                                " rows: --height H and --ascent A give the cell its rows");
    if (height > DOTS_MAX)
        return refuse(r, 1, src + ": a cell of " + std::to_string(height) + " rows, more than the " +
                                std::to_string(DOTS_MAX) + " of a FONTX glyph: --height H cuts it");
    if (o.ascent >= 0) {
        if (o.ascent > height)
            return refuse(r, 2, "--ascent " + std::to_string(o.ascent) + ": below the " + std::to_string(height) +
                                    " rows of the cell", true);
        run->ascent = o.ascent;
    }
    return true;
}

/* ---- the codes ---- */

// Whether the target reads double-byte Shift_JIS: its codes decode as the
// JIS X 0208 codes that the arithmetic gives them decode in EUC-JP (the
// codec jis), at both ends of both lead ranges and both halves of a lead.
bool reads_shift_jis(S_CODEC *target, S_CODEC *jis)
{
    for (unsigned code : {0x8140u, 0x829Fu, 0x889Fu, 0x9FFCu, 0xE040u, 0xEAA4u}) {
        unsigned j = jis_of_sjis(code) | 0x8080;
        char s[2] = {static_cast<char>(code >> 8), static_cast<char>(code)};
        char e[2] = {static_cast<char>(j >> 8), static_cast<char>(j)};
        std::string a = char_of_bytes(target, s, 2);
        if (a.empty() || a != char_of_bytes(jis, e, 2))
            return false;
    }
    return true;
}

// Whether two encodings read every single byte alike.
bool same_single_bytes(S_CODEC *a, S_CODEC *b)
{
    for (int byte = 0; byte < 256; byte++) {
        char c = static_cast<char>(byte);
        if (char_of_bytes(a, &c, 1) != char_of_bytes(b, &c, 1))
            return false;
    }
    return true;
}

// Whether the codes of an encoding are Unicode's, judged by what it does
// whatever its name: A is 00 41 and あ is 30 42, as in UCS-2BE or UTF-16BE.
bool codes_are_unicode(S_CODEC *c)
{
    unsigned long a = 0, hiragana = 0;
    int a_bytes = 0, hiragana_bytes = 0;
    return code_of_char(c, "A", &a, &a_bytes) && a == 0x41 && a_bytes == 2 &&
           code_of_char(c, "\xE3\x81\x82", &hiragana, &hiragana_bytes) && hiragana == 0x3042 && hiragana_bytes == 2;
}

// The font's code type and encoding: those given, else those a font that
// fontx export wrote says, so that it comes back as it was; else a
// single-byte font of a source whose charset is single-byte, in that
// charset, and a double-byte one in CP932.
bool choose_encoding(const S_IMPORT_OPTIONS &o, S_RUN *run, S_IMPORT *r)
{
    std::string err;
    S_SOURCE_PROPERTY p;
    run->known = run->source.charset_named && charset_of(run->source.registry, run->source.encoding, &run->charset);
    run->exported = source_property(run->source, "FONTX_CODE_TYPE", &p);
    if (o.single_byte || o.double_byte)
        run->single = o.single_byte;
    else if (run->exported)
        run->single = p.number ? p.value == CODE_TYPE_SINGLE : p.text == "0";
    else
        run->single = run->known && run->charset.single_byte;
    // An open codec has a name: the target is open where --encoding named it.
    bool chosen = run->target.name.empty();
    if (chosen && source_property(run->source, "FONTX_ENCODING", &p) && !p.number && !p.text.empty()) {
        if (!codec_open(&run->target, p.text, &err))
            return refuse(r, 2, o.source + ": " + err + " (--encoding names another)");
    }
    if (run->target.name.empty()) {
        std::string name = run->single && run->known && run->charset.single_byte ? run->charset.iconv : "CP932";
        if (!codec_open(&run->target, name, &err))
            return refuse(r, 2, err);
    }
    r->encoding = run->target.name;
    r->unicode = codes_are_unicode(&run->target);
    S_CODEC cp932;
    r->read_with_encoding = run->single && chosen && codec_open(&cp932, "CP932", &err) &&
                            !same_single_bytes(&run->target, &cp932);
    return true;
}

// How the target's codes find their glyphs: by Unicode where the source
// has a charmap of it, else through the charset it names, else as its
// own codes where --encoding says what they are.
bool choose_lookup(const S_IMPORT_OPTIONS &o, S_RUN *run, S_IMPORT *r)
{
    const S_SOURCE &s = run->source;
    const S_CHARSET &charset = run->charset;
    std::string err;
    if (s.unicode) {
        run->lookup = BY_UNICODE;
        return true;
    }
    if (!run->known || !codec_open(&run->source_codes, charset.iconv, &err)) {
        if (o.encoding.empty()) {
            std::string what = s.charset_named ? "its codes are in " + escaped(s.registry, false) + "-" +
                                                     escaped(s.encoding, false) + ", a charset fontx does not know,"
                                               : "it names no charset for its codes";
            return refuse(r, 2, o.source + ": " + what + " and it has no Unicode charmap: --encoding NAME takes "
                                                          "them as the codes of NAME");
        }
        run->lookup = BY_CODE;
    } else if (charset.jis_x0208 && !run->single && reads_shift_jis(&run->target, &run->source_codes)) {
        run->lookup = BY_JIS;
    } else if (charset.single_byte && run->single && same_single_bytes(&run->target, &run->source_codes)) {
        run->lookup = BY_CODE;
    } else {
        run->lookup = BY_ICONV;
    }
    return true;
}

// The source's code of the target's code, whose character is utf8; false
// where it has none.
bool source_code(S_RUN *run, unsigned long code, const std::string &utf8, unsigned long *from)
{
    switch (run->lookup) {
    case BY_UNICODE:
        *from = code_point_of(utf8);
        return true;
    case BY_CODE:
        *from = code;
        return true;
    case BY_JIS:
        *from = jis_of_sjis(static_cast<unsigned>(code));
        return *from != 0;
    case BY_ICONV:
        if (!code_of_char(&run->source_codes, utf8, from))
            return false;
        if (run->charset.gl94) {
            unsigned long h = *from >> 8, l = *from & 0xFF;
            if (*from > 0xFFFF || h < 0xA1 || h > 0xFE || l < 0xA1 || l > 0xFE)
                return false;
            *from &= 0x7F7F;
            return true;
        }
        return *from <= 0xFF;
    }
    return false;
}

// Whether the one character utf8 is a C0 or C1 control or DEL.
bool is_control(const std::string &utf8)
{
    if (utf8.empty())
        return false;
    unsigned long cp = code_point_of(utf8);
    return cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F);
}

// Every code of the font's kind, of those asked for, that the target
// decodes to one character, whose glyph the source has.
void find_entries(const S_IMPORT_OPTIONS &o, S_RUN *run)
{
    bool single = run->single;
    std::vector<bool> asked;
    if (o.chars_given) {
        items_of_lines(&run->target, o.chars, &run->items);
        asked.assign(0x10000, false);
        for (const S_NAMED_SET &set : o.sets) {
            run->set_items.emplace_back();
            for (unsigned long cp : set.cps)
                run->set_items.back().push_back(character_item(&run->target, utf8_of(cp)));
        }
        for (const S_ITEM &item : run->items)
            if (item.ok && item.nbytes == (single ? 1 : 2))
                asked[item.code] = true;
        for (const std::vector<S_ITEM> &items : run->set_items)
            for (const S_ITEM &item : items)
                if (item.ok && item.nbytes == (single ? 1 : 2))
                    asked[item.code] = true;
    }
    // A double-byte font holds no control codes unless they are asked
    // for: a Unicode source has its default glyph at U+0000.
    bool named = o.codes_given || o.chars_given;
    unsigned long lo = 0, hi = single ? 0xFF : 0xFFFF;
    if (o.codes_given) {
        lo = std::max<unsigned long>(lo, o.first);
        hi = std::min<unsigned long>(hi, o.last);
    }
    for (unsigned long code = lo; code <= hi; code++) {
        if (o.chars_given && !asked[code])
            continue;
        char b[2] = {static_cast<char>(code >> 8), static_cast<char>(code)};
        std::string utf8 = single ? char_of_bytes(&run->target, b + 1, 1) : char_of_bytes(&run->target, b, 2);
        // A source that fontx export wrote gives exactly its own codes.
        if (run->fontx_codes.taken) {
            unsigned long point = 0;
            unsigned glyph = fontx_point_of_code(run->fontx_codes, code, &point) ? source_glyph(run->source, point) : 0;
            if (glyph != 0)
                run->entries.push_back({static_cast<unsigned>(code), glyph, utf8});
            continue;
        }
        if (!single && !named && is_control(utf8))
            continue;
        // A single-byte charset read as itself keeps its byte codes,
        // characters or not.
        if (utf8.empty() && !(single && run->lookup == BY_CODE))
            continue;
        unsigned long from = 0;
        if (!source_code(run, code, utf8, &from))
            continue;
        unsigned glyph = source_glyph(run->source, from);
        if (glyph != 0)
            run->entries.push_back({static_cast<unsigned>(code), glyph, utf8});
    }
}

// What the font holds of a named set, and why not the rest, in one line.
std::string set_held(const S_IMPORT_OPTIONS &o, const std::string &name, const std::vector<S_ITEM> &items,
                     const std::vector<bool> &held, const std::string &encoding, bool single)
{
    unsigned long kept = 0, no_code = 0, width = 0, outside = 0, no_glyph = 0;
    for (const S_ITEM &item : items) {
        if (!item.ok)
            no_code++;
        else if (item.nbytes != (single ? 1 : 2))
            width++;
        else if (o.codes_given && (item.code < o.first || item.code > o.last))
            outside++;
        else if (!held[item.code])
            no_glyph++;
        else
            kept++;
    }
    std::string kind = single ? "a single-byte code" : "a double-byte code", codes;
    if (o.codes_given)
        codes = "outside --codes " + code_text(single, o.first) + "-" + code_text(single, o.last);
    return set_kept(name, kept, items.size(),
                    {{no_code, "has no code in " + encoding, "have no code in " + encoding},
                     {width, "is not " + kind + " in " + encoding, "are not " + kind.substr(2) + "s in " + encoding},
                     {outside, "is " + codes, "are " + codes},
                     {no_glyph, "is not in the source", "are not in the source"}});
}

// A line for each character asked for that the font will not hold, and
// one for each named set; a refusal where it holds nothing.
bool say_unheld(const S_IMPORT_OPTIONS &o, const S_RUN &run, S_IMPORT *r)
{
    const std::string &src = o.source;
    bool single = run.single;
    if (o.chars_given) {
        std::vector<bool> held(0x10000, false);
        for (const S_ENTRY &x : run.entries)
            held[x.code] = true;
        std::set<std::string> said;
        for (const S_ITEM &item : run.items) {
            if (!said.insert(item.utf8).second)
                continue;
            std::string line;
            if (!item.ok)
                line = item.label + " " + item.error;
            else if (item.nbytes != (single ? 1 : 2))
                line = item.label + " is code " + code_text(item.nbytes == 1, item.code) + " in " + r->encoding +
                       (single ? ", not a single-byte code" : ", not a double-byte code");
            else if (o.codes_given && (item.code < o.first || item.code > o.last))
                line = code_name(item.code, single, item.utf8) + ", is outside --codes " + code_text(single, o.first) +
                       "-" + code_text(single, o.last);
            else if (!held[item.code])
                line = src + ": no glyph for " + code_name(item.code, single, item.utf8);
            if (!line.empty()) {
                r->messages.push_back(line);
                r->status = 1;
            }
        }
        for (std::size_t i = 0; i < o.sets.size(); i++)
            r->messages.push_back(src + ": " + set_held(o, o.sets[i].name, run.set_items[i], held, r->encoding, single));
    }
    if (!run.entries.empty())
        return true;
    std::string why = "none of the characters asked for has a glyph";
    if (!o.chars_given) {
        why = std::string("no ") + (single ? "code 00-FF" : "double-byte code") + " of " + r->encoding;
        if (o.codes_given)
            why += " in " + code_text(single, o.first) + "-" + code_text(single, o.last);
        why += " has a glyph there";
        if (!single && run.known && run.charset.single_byte)
            why += "; it is a single-byte font, which --single-byte imports";
        if (single && !o.single_byte)
            why += "; --double-byte makes a double-byte font of it";
    }
    return refuse(r, 1, src + ": nothing to import: " + why);
}

/* ---- the glyphs ---- */

// A glyph's dots placed in a cell of height rows with its baseline ascent
// rows from the top, its origin shift columns right of the cell's left
// edge.
void place_glyph(const S_SOURCE_GLYPH &g, int height, int ascent, long shift, S_PLACED *d)
{
    d->rows.assign(static_cast<std::size_t>(ROW_MAX) * height, 0);
    d->lost = false;
    d->right = 0;
    auto put = [d, height](long cx, long cy) {
        if (cy < 0 || cy >= height || cx < 0 || cx >= DOTS_MAX) {
            d->lost = true;
        } else {
            d->rows[cy * ROW_MAX + cx / 8] |= static_cast<unsigned char>(0x80 >> cx % 8);
            d->right = std::max(d->right, cx + 1);
        }
    };
    long top = ascent - g.top;
    for (unsigned y = 0; y < g.rows; y++) {
        long cy = top + y;
        const unsigned char *row = &g.bits[static_cast<std::size_t>(g.row_bytes) * y];
        // A byte of eight dots at a time, shifted into place, where all of
        // them fall inside the cell; dot by dot where some may not.
        for (unsigned i = 0; i < g.row_bytes; i++) {
            unsigned v = row[i];
            long cx = shift + g.left + 8 * static_cast<long>(i);
            if (v == 0)
                continue;
            if (cy >= 0 && cy < height && cx >= 0 && cx + 8 <= DOTS_MAX) {
                unsigned char *at = &d->rows[cy * ROW_MAX + cx / 8];
                at[0] |= static_cast<unsigned char>(v >> cx % 8);
                if (cx % 8 != 0)
                    at[1] |= static_cast<unsigned char>(v << (8 - cx % 8));
                int last = 7;
                while ((v & 0x80 >> last) == 0)
                    last--;
                d->right = std::max(d->right, cx + last + 1);
            } else {
                for (int k = 0; k < 8; k++)
                    if (v & 0x80 >> k)
                        put(cx + k, cy);
            }
        }
    }
}

// Whether a font of the entries' glyphs width dots wide would be larger
// than fontx reads.
bool too_large(const S_RUN &run, long width)
{
    unsigned long long glyphs = run.single ? 256 : run.entries.size();
    return glyphs * row_bytes(static_cast<int>(std::min(std::max(width, 1L), 255L))) * run.height > FONTX_MAX_FILE;
}

bool refuse_too_large(const S_IMPORT_OPTIONS &o, S_IMPORT *r)
{
    return refuse(r, 1, o.source + ": the font would be more than the " + std::to_string(FONTX_MAX_FILE >> 20) +
                            " MiB that fontx reads: import a part with --chars or --codes, or a smaller --size");
}

// Where the dots of a glyph drawn lie.
void ink_of(const S_SOURCE_GLYPH &g, S_INK *ink)
{
    *ink = S_INK();
    for (unsigned y = 0; y < g.rows; y++) {
        const unsigned char *row = &g.bits[static_cast<std::size_t>(g.row_bytes) * y];
        for (unsigned i = 0; i < g.row_bytes; i++) {
            unsigned v = row[i];
            if (v == 0)
                continue;
            int first = 0, last = 7;
            while ((v & 0x80 >> first) == 0)
                first++;
            while ((v & 0x80 >> last) == 0)
                last--;
            long left = g.left + 8 * static_cast<long>(i) + first, right = g.left + 8 * static_cast<long>(i) + last + 1;
            long up = g.top - static_cast<long>(y);
            if (!ink->any)
                *ink = {true, up, up - 1, left, right};
            ink->down = up - 1; // rows go down
            ink->left = std::min(ink->left, left);
            ink->right = std::max(ink->right, right);
        }
    }
}

// The dots of one more glyph, in the run's: whether the cell they make
// grew.
bool add_ink(const S_INK &ink, S_RUN *run)
{
    if (!ink.any)
        return false;
    S_INK &all = run->ink;
    long height = all.up - all.down, widest = run->ink_widest;
    if (!all.any)
        all = ink;
    all.up = std::max(all.up, ink.up);
    all.down = std::min(all.down, ink.down);
    run->ink_widest = std::max(run->ink_widest, ink.right - ink.left);
    return all.up - all.down > height || run->ink_widest > widest;
}

// Each glyph drawn once, however many codes share it. The file's size is
// known to be too large before anything is drawn where --width and the
// rows give the cell, else once its glyphs in the cell of those drawn so
// far would be: said then, before more memory goes to drawing. With --fit
// the cell is as high as their dots, and as wide as the widest advance or
// the widest glyph, whichever is wider.
bool draw_entries(const S_IMPORT_OPTIONS &o, S_RUN *run, S_IMPORT *r)
{
    if (!o.fit && o.width > 0 && too_large(*run, o.width))
        return refuse_too_large(o, r);
    run->slot.assign(static_cast<std::size_t>(run->source.glyph_count), -1);
    for (const S_ENTRY &x : run->entries) {
        if (x.glyph >= run->slot.size())
            run->slot.resize(x.glyph + 1, -1);
        if (run->slot[x.glyph] >= 0)
            continue;
        run->slot[x.glyph] = static_cast<int>(run->drawn.size());
        run->drawn.emplace_back();
        S_DRAWN &d = run->drawn.back();
        d.ok = source_draw(&run->source, x.glyph, &d.glyph);
        bool grown = d.glyph.advance > run->widest && o.width == 0;
        run->widest = std::max(run->widest, d.glyph.advance);
        if (o.fit && d.ok) {
            ink_of(d.glyph, &d.ink);
            if (add_ink(d.ink, run)) {
                run->height = static_cast<int>(std::min(run->ink.up - run->ink.down, 1000L));
                grown = true;
            }
        }
        long width = o.width > 0 ? o.width : o.fit ? std::max(run->widest, run->ink_widest) : run->widest;
        if (grown && too_large(*run, width))
            return refuse_too_large(o, r);
    }
    return true;
}

// A glyph the source cannot draw is an error, the first of them named:
// a font with a glyph left blank would be wrong without a word.
bool all_drawn(const S_IMPORT_OPTIONS &o, const S_RUN &run, S_IMPORT *r)
{
    long failed = 0;
    const S_ENTRY *first = nullptr;
    for (const S_ENTRY &x : run.entries)
        if (!run.drawn[run.slot[x.glyph]].ok && failed++ == 0)
            first = &x;
    if (failed == 0)
        return true;
    return refuse(r, 1, o.source + ": " + run.source.reader + " cannot draw " + grouped(failed) + plural(failed, " glyph", " glyphs") +
                            "; the first: " + code_name(first->code, run.single, first->utf8) + ": " +
                            run.drawn[run.slot[first->glyph]].glyph.error);
}

// With --fit, the cell's rows from the top edge of the highest dot to the
// bottom edge of the lowest, over all the glyphs; the baseline where that
// puts it, which may be outside the cell where no glyph has dots on both
// sides of it.
bool fit_rows(const S_IMPORT_OPTIONS &o, S_RUN *run, S_IMPORT *r)
{
    const std::string &src = o.source;
    if (!o.fit)
        return true;
    if (!run->ink.any)
        return refuse(r, 1, src + ": --fit: the glyphs imported have no dots to fit the cell to; without --fit "
                                  "the font's own cell holds them");
    long height = run->ink.up - run->ink.down;
    if (height > DOTS_MAX)
        return refuse(r, 1, src + ": --fit: the dots of its glyphs span " + std::to_string(height) +
                                " rows, more than the " + std::to_string(DOTS_MAX) +
                                " of a FONTX glyph: a smaller --size, or fewer glyphs with --chars or --codes, "
                                "makes them fit");
    run->height = static_cast<int>(height);
    run->ascent = static_cast<int>(run->ink.up);
    return true;
}

// The cell's width: the widest advance, or --width; with --fit, the widest
// glyph's dots where they are wider still.
bool cell_width(const S_IMPORT_OPTIONS &o, S_RUN *run, S_IMPORT *r)
{
    const std::string &src = o.source;
    run->width = o.width;
    if (run->width > 0)
        return true;
    long widest = o.fit ? std::max(run->widest, run->ink_widest) : run->widest;
    if (widest == 0)
        return refuse(r, 1, src + ": its glyphs advance by no dots: --width W gives the cell its width");
    if (widest > DOTS_MAX)
        return refuse(r, 1, src + ": a cell of " + std::to_string(widest) + " x " + std::to_string(run->height) +
                                " dots, wider than the " + std::to_string(DOTS_MAX) +
                                " of a FONTX glyph: --width W cuts it, or a smaller --size makes it fit");
    run->width = static_cast<int>(widest);
    return true;
}

/* ---- the font ---- */

// The glyph's rows cut to width dots, into glyph (row_bytes(width) bytes a
// row); whether any ink lay beyond the width.
bool cut_glyph(const S_PLACED &d, int width, int height, unsigned char *glyph)
{
    int bytes = row_bytes(width);
    unsigned char keep = static_cast<unsigned char>(0xFF << (bytes * 8 - width));
    for (int y = 0; y < height; y++) {
        std::memcpy(glyph + y * bytes, &d.rows[static_cast<std::size_t>(y) * ROW_MAX], bytes);
        glyph[y * bytes + bytes - 1] &= keep;
    }
    return d.right > width;
}

// The family name as a name field: printable ASCII, at most 8 bytes.
std::string name_of_family(const std::string &family)
{
    std::string name;
    for (std::size_t i = 0; i < family.size() && name.size() < NAME_LEN; i++)
        if (family[i] >= 0x20 && family[i] <= 0x7E)
            name += family[i];
    return name;
}

// With --fit, how far a glyph moves sideways so that its dots stay in the
// cell: one whose dots lie left of its origin or past the cell's width
// moves in just so far; one wider than the cell (of a --width given)
// starts at the cell's left edge.
long fit_shift(const S_INK &ink, int width)
{
    if (!ink.any)
        return 0;
    if (ink.left < 0 || ink.right - ink.left > width)
        return -ink.left;
    return ink.right > width ? width - ink.right : 0;
}

// The cell that --fit chose, as said of the font written.
std::string fit_cell(const S_IMPORT_OPTIONS &o, const S_RUN &run)
{
    std::string line = "--fit: a cell of " + std::to_string(run.width) + " x " + std::to_string(run.height) +
                       " dots, the baseline ";
    if (run.ascent < 0)
        line += counted(-run.ascent, "row", "rows") + " above the cell";
    else if (run.ascent > run.height)
        line += counted(run.ascent - run.height, "row", "rows") + " below the cell";
    else
        line += counted(run.ascent, "row", "rows") + " from the top";
    if (o.width > 0 || run.width <= run.widest)
        return line;
    for (const S_ENTRY &x : run.entries) {
        const S_INK &ink = run.drawn[run.slot[x.glyph]].ink;
        if (ink.right - ink.left == run.width)
            return line + "; " + counted(run.width - run.widest, "dot", "dots") +
                   " wider than the widest advance, for " + code_name(x.code, run.single, x.utf8);
    }
    return line;
}

// The font, its glyphs cut to the cell; one line for the glyphs that lost
// dots, and with --fit one for those moved sideways, which leave the
// status as it is.
void fill_font(const S_IMPORT_OPTIONS &o, const S_RUN &run, S_IMPORT *r)
{
    bool single = run.single;
    S_FONT_BUILDER &font = r->font;
    // FONTX files pad their names with spaces, and firmware may show all 8.
    // A font that fontx export wrote gives its name field as it was.
    std::string exact;
    font.name = !o.name.empty() ? o.name : fontx_name(run.source, &exact) ? exact : name_of_family(run.source.family);
    font.name.resize(NAME_LEN, ' ');
    font.width = run.width;
    font.height = run.height;
    font.code_type = single ? CODE_TYPE_SINGLE : CODE_TYPE_DOUBLE;
    std::size_t glyph_bytes = builder_glyph_bytes(font);
    std::vector<unsigned char> glyph(glyph_bytes);
    S_PLACED placed;
    if (single)
        font.glyphs.assign(256 * glyph_bytes, '\0');
    // fontx reads a double-byte font as Unicode by a code below 0x8140,
    // which no Shift_JIS code is: a Unicode font of higher codes alone
    // keeps a blank space too.
    r->space_added = !single && r->unicode && !run.entries.empty() && run.entries.front().code >= 0x8140;
    if (r->space_added)
        builder_add(&font, 0x20, glyph.data());
    unsigned long lost = 0, moved = 0;
    bool sideways = true; // every glyph cut lost its dots past the right edge alone
    long wide_enough = 0;  // the width that keeps them
    std::vector<const S_ENTRY *> first_lost, first_moved;
    for (const S_ENTRY &x : run.entries) {
        const S_DRAWN &d = run.drawn[run.slot[x.glyph]];
        long shift = o.fit ? fit_shift(d.ink, run.width) : 0;
        place_glyph(d.glyph, run.height, run.ascent, shift, &placed);
        bool cut = cut_glyph(placed, run.width, run.height, glyph.data()) || placed.lost;
        if (cut && lost++ < NAMED_MAX)
            first_lost.push_back(&x);
        if (cut) {
            sideways = sideways && !placed.lost;
            wide_enough = std::max(wide_enough, placed.right);
        }
        if (!cut && shift != 0 && moved++ < NAMED_MAX)
            first_moved.push_back(&x);
        if (single)
            std::memcpy(&font.glyphs[x.code * glyph_bytes], glyph.data(), glyph_bytes);
        else
            builder_add(&font, x.code, glyph.data());
    }
    if (moved > 0)
        r->messages.push_back(o.source + ": --fit: " + grouped(moved) + plural(moved, " glyph", " glyphs") + " moved sideways to keep " +
                              (moved == 1 ? "its" : "their") + " dots in the cell: " +
                              named_few(first_moved, moved, single));
    // With --fit only a --width given can cut dots; without it, a --width
    // too narrow cuts them where --fit would not help.
    std::string narrow = "--width " + std::to_string(o.width) + " is narrower than " +
                         (lost == 1 ? "its dots" : "their dots");
    if (!o.fit && o.width > 0 && sideways)
        narrow += ": --width " + std::to_string(wide_enough) + " keeps them";
    if (lost > 0)
        r->messages.push_back(o.source + ": " + grouped(lost) + plural(lost, " glyph loses", " glyphs lose") + " dots outside the " +
                              std::to_string(run.width) + " x " + std::to_string(run.height) +
                              " cell: " + named_few(first_lost, lost, single) + "; " +
                              (o.fit || (o.width > 0 && sideways) ? narrow
                                                                  : "--fit makes a cell that holds every dot, or --height, --ascent and --width "
                                       "set the cell"));
    if (o.fit)
        r->fit_cell = fit_cell(o, run);
    r->made = true;
}

} // namespace

void import_font(const unsigned char *bytes, std::size_t size, const S_IMPORT_OPTIONS &o, S_IMPORT *r)
{
    *r = S_IMPORT();
    S_RUN run;

    // The encoding named, then the source at the size that gives the cell
    // its rows.
    if (!open_named_encoding(o, &run, r) || !open_source(bytes, size, o, &run, r) || !cell_rows(o, &run, r))
        return;
    // The codes, and their glyphs in the source.
    if (!choose_encoding(o, &run, r) || !choose_lookup(o, &run, r))
        return;
    // fontx export's codes, where the font is read as the source says.
    if (run.exported && run.lookup == BY_UNICODE && o.encoding.empty() && !o.single_byte && !o.double_byte)
        fontx_codes_of_source(run.source, &run.target, run.single, &run.fontx_codes);
    find_entries(o, &run);
    if (!say_unheld(o, run, r))
        return;
    // The glyphs drawn, and the cell's width.
    if (!draw_entries(o, &run, r) || !all_drawn(o, run, r) || !fit_rows(o, &run, r) || !cell_width(o, &run, r))
        return;
    fill_font(o, run, r);
}
