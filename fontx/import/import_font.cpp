#include "import_font.h"

#include "codes.h"
#include "encoding.h"
#include "import_codes.h"
#include "items.h"

#include <zlib.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H
#include FT_BITMAP_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace {

// FreeType's own words for its errors: Debian's library is built without
// them (FT_Error_String gives none), so they are taken from its header.
#undef FTERRORS_H_
#define FT_ERROR_START_LIST {
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_END_LIST {0, nullptr}};
const struct {
    int code;
    const char *text;
} FT_ERROR_TEXTS[] =
#include FT_ERRORS_H

std::string ft_error(FT_Error e)
{
    for (const auto &t : FT_ERROR_TEXTS)
        if (t.text != nullptr && t.code == e)
            return t.text;
    return "FreeType error " + std::to_string(e);
}

// The widest row of a glyph that a FONTX file holds, in bytes and dots.
constexpr int ROW_MAX = 32;
constexpr int DOTS_MAX = 255;

// The bytes of a gzip file uncompressed, at most max of them; false where
// they are not gzip, are cut short or broken, or would be more.
bool gunzip(const unsigned char *bytes, std::size_t size, std::size_t max, std::vector<unsigned char> *out)
{
    if (size < 2 || bytes[0] != 0x1F || bytes[1] != 0x8B)
        return false;
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return false;
    out->assign(std::min<std::size_t>(std::max<std::size_t>(4 * size, 1 << 16), max), 0);
    z.next_in = const_cast<unsigned char *>(bytes);
    int status = Z_OK;
    std::size_t done = 0;
    while (status == Z_OK) {
        if (done == out->size()) {
            if (out->size() == max)
                break;
            out->resize(std::min(2 * out->size(), max));
        }
        // zlib counts in 32 bits: the input and output of each call fit.
        std::size_t in_left = size - (z.next_in - bytes);
        z.avail_in = static_cast<uInt>(std::min<std::size_t>(in_left, 1u << 30));
        z.next_out = out->data() + done;
        z.avail_out = static_cast<uInt>(std::min<std::size_t>(out->size() - done, 1u << 30));
        status = inflate(&z, Z_NO_FLUSH);
        done = z.next_out - out->data();
        if (status == Z_BUF_ERROR && z.avail_out > 0)
            break; // the input ends before the stream
        if (status == Z_BUF_ERROR)
            status = Z_OK;
    }
    inflateEnd(&z);
    out->resize(done);
    return status == Z_STREAM_END;
}

// What one import holds on to, given back however it ends.
struct S_RUN {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    S_CODEC target, source;
    bool target_open = false, source_open = false;
    ~S_RUN()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
        if (target_open)
            codec_close(&target);
        if (source_open)
            codec_close(&source);
    }
};

void fail(S_IMPORT *r, int status, const std::string &line, bool usage = false)
{
    r->status = status;
    r->usage = usage;
    r->messages.push_back(line);
}

// 26.6 fixed point to whole pixels, halves away from zero.
long pixels(FT_Pos v) { return v >= 0 ? (v + 32) / 64 : -((-v + 32) / 64); }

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

// Chooses the size to draw at and gives the cell's rows and baseline by the
// font's own metrics; false, having said why, where it cannot.
bool choose_size(FT_Face face, const S_IMPORT_OPTIONS &o, S_IMPORT *r, int *height, int *ascent)
{
    const std::string &src = o.source;
    if (FT_IS_SCALABLE(face)) {
        if (o.size == 0) {
            fail(r, 2, src + ": a scalable font: --size PX gives the pixel size to draw it at", true);
            return false;
        }
        FT_Error e = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(o.size));
        if (e != 0) {
            fail(r, 1, src + ": FreeType cannot draw it at " + std::to_string(o.size) + " pixels: " + ft_error(e));
            return false;
        }
        // The rows above the baseline in the share of the face's own
        // ascender in its ascender and descender.
        *height = o.size;
        long above = face->ascender, below = face->descender;
        if (above - below <= 0) {
            if (o.ascent < 0) {
                fail(r, 1, src + ": the font gives no ascender and descender to place its baseline by: --ascent A "
                                 "places it A rows from the top");
                return false;
            }
            *ascent = 0;
        } else {
            long a = std::lround(static_cast<double>(o.size) * above / (above - below));
            *ascent = static_cast<int>(std::min<long>(std::max<long>(a, 0), o.size));
        }
        return true;
    }

    std::vector<int> heights;
    for (int i = 0; i < face->num_fixed_sizes; i++)
        heights.push_back(face->available_sizes[i].height);
    if (heights.empty()) {
        fail(r, 1, src + ": neither a scalable font nor one with a strike of bitmaps: nothing to draw");
        return false;
    }
    std::string strikes = heights.size() == 1 ? "one strike, " + listed(heights) + " rows high"
                                              : std::to_string(heights.size()) + " strikes, " + listed(heights) +
                                                    " rows high";
    int strike = -1;
    if (o.size > 0) {
        auto at = std::find(heights.begin(), heights.end(), o.size);
        if (at == heights.end()) {
            fail(r, 2, "--size " + std::to_string(o.size) + ": " + src + " has no strike " + std::to_string(o.size) +
                           " rows high; it has " + strikes, true);
            return false;
        }
        strike = static_cast<int>(at - heights.begin());
    } else if (heights.size() == 1) {
        strike = 0;
    } else {
        fail(r, 2, src + ": a bitmap font of " + strikes + ": --size picks one by its height", true);
        return false;
    }
    FT_Error e = FT_Select_Size(face, strike);
    if (e != 0) {
        fail(r, 1, src + ": FreeType cannot select its strike of " + std::to_string(heights[strike]) + " rows: " +
                       ft_error(e));
        return false;
    }
    long above = pixels(face->size->metrics.ascender), below = pixels(-face->size->metrics.descender);
    *ascent = static_cast<int>(std::max(-1000L, std::min(1000L, above)));
    *height = static_cast<int>(std::max(-1000L, std::min(1000L, above + below)));
    return true;
}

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

// How a code of the target finds its glyph in the source.
enum S_LOOKUP {
    BY_UNICODE, // its character's code point, in the Unicode charmap
    BY_CODE,    // the code itself: the source's codes are the target's
    BY_JIS,     // its JIS X 0208 code, by the arithmetic
    BY_ICONV,   // its character's code in the source's charset, by iconv
};

// A glyph drawn into a cell as wide as a FONTX glyph can be, ROW_MAX
// bytes a row, the cell's rows from the top; lost tells that dots fell
// outside it.
struct S_DRAWN {
    bool ok = false;
    std::string error;
    long advance = 0;
    bool lost = false;
    long right = 0; // the rightmost inked column + 1
    std::vector<unsigned char> rows;
};

// Row y of a bitmap, counted from the top, as FreeType lays them out: top
// down where the pitch is positive, bottom up where it is negative.
const unsigned char *bitmap_row(const FT_Bitmap &b, unsigned y)
{
    int pitch = b.pitch;
    return pitch >= 0 ? b.buffer + static_cast<std::size_t>(pitch) * y
                      : b.buffer + static_cast<std::size_t>(-pitch) * (b.rows - 1 - y);
}

// Whether dot (x, y) of a bitmap of 8 bits a dot, from FT_Bitmap_Convert,
// is ink: as dark as half its greys or more.
bool bitmap_dot(const FT_Bitmap &b, unsigned x, unsigned y)
{
    return bitmap_row(b, y)[x] * 2 >= b.num_grays;
}

// Draws glyph index gi in a cell of height rows with its baseline ascent
// rows from the top, by FreeType's monochrome rendering.
void draw_glyph(FT_Library library, FT_Face face, FT_UInt gi, int height, int ascent, S_DRAWN *d)
{
    FT_Error e = FT_Load_Glyph(face, gi, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
    FT_GlyphSlot slot = face->glyph;
    if (e == 0 && slot->format != FT_GLYPH_FORMAT_BITMAP)
        e = FT_Err_Invalid_Glyph_Format;
    if (e != 0) {
        d->error = ft_error(e);
        return;
    }
    d->ok = true;
    d->advance = std::max(0L, pixels(slot->advance.x));
    d->rows.assign(static_cast<std::size_t>(ROW_MAX) * height, 0);
    const FT_Bitmap *bitmap = &slot->bitmap;
    // A bitmap of no dots, or of rows and columns but no bytes (a BDF
    // glyph without its BITMAP lines), is blank.
    if (bitmap->buffer == nullptr || bitmap->rows == 0 || bitmap->width == 0)
        return;
    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    // Gray or colour bitmaps that a font holds as they are: one byte a dot.
    if (bitmap->pixel_mode != FT_PIXEL_MODE_MONO) {
        if (FT_Bitmap_Convert(library, bitmap, &converted, 1) != 0) {
            FT_Bitmap_Done(library, &converted);
            d->ok = false;
            d->error = "a bitmap of a kind FreeType cannot convert";
            return;
        }
        bitmap = &converted;
    }
    long left = slot->bitmap_left, top = ascent - static_cast<long>(slot->bitmap_top);
    auto put = [d, height](long cx, long cy) {
        if (cy < 0 || cy >= height || cx < 0 || cx >= DOTS_MAX) {
            d->lost = true;
        } else {
            d->rows[cy * ROW_MAX + cx / 8] |= static_cast<unsigned char>(0x80 >> cx % 8);
            d->right = std::max(d->right, cx + 1);
        }
    };
    for (unsigned y = 0; y < bitmap->rows; y++) {
        long cy = top + y;
        if (bitmap->pixel_mode != FT_PIXEL_MODE_MONO) {
            for (unsigned x = 0; x < bitmap->width; x++)
                if (bitmap_dot(*bitmap, x, y))
                    put(left + x, cy);
            continue;
        }
        // A byte of eight dots at a time, shifted into place, where all of
        // them fall inside the cell; dot by dot where some may not.
        const unsigned char *row = bitmap_row(*bitmap, y);
        for (unsigned i = 0; 8 * i < bitmap->width; i++) {
            unsigned width = bitmap->width - 8 * i;
            unsigned v = row[i] & (width >= 8 ? 0xFF : 0xFF00 >> width & 0xFF);
            long cx = left + 8 * static_cast<long>(i);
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
    FT_Bitmap_Done(library, &converted);
}

// The glyph's rows cut to width dots, into glyph (row_bytes(width) bytes a
// row); whether any ink lay beyond the width.
bool cut_glyph(const S_DRAWN &d, int width, int height, unsigned char *glyph)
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
std::string name_of_family(const char *family)
{
    std::string name;
    for (const char *p = family; p != nullptr && *p != '\0' && name.size() < NAME_LEN; p++)
        if (*p >= 0x20 && *p <= 0x7E)
            name += *p;
    return name;
}

struct S_ENTRY {
    unsigned code;
    FT_UInt glyph;
    std::string utf8; // the code's character in the target, "" for none
};

} // namespace

void import_font(const unsigned char *bytes, std::size_t size, const S_IMPORT_OPTIONS &o, S_IMPORT *r)
{
    *r = S_IMPORT();
    std::vector<unsigned char> unzipped; // the face's bytes, where they were gzip: they outlive it
    S_RUN run;
    std::string err;
    const std::string &src = o.source;
    bool single = o.single_byte;

    // An encoding named is opened before the font is read, so that a
    // misspelt name fails at once.
    if (!o.encoding.empty()) {
        if (!codec_open(&run.target, o.encoding, &err))
            return fail(r, 2, err);
        run.target_open = true;
    }
    FT_Error e = FT_Init_FreeType(&run.library);
    if (e != 0)
        return fail(r, 1, "FreeType cannot start: " + ft_error(e));
    // FreeType reads a .pcf.gz through a stream that starts again from the
    // top for every step back, as glyphs taken in code order make: seconds
    // for a large font. Uncompressed first, it reads as fast as the PCF
    // file, and a .bdf.gz reads too.
    if (gunzip(bytes, size, IMPORT_SOURCE_MAX, &unzipped)) {
        bytes = unzipped.data();
        size = unzipped.size();
    }
    e = FT_New_Memory_Face(run.library, bytes, static_cast<FT_Long>(size), 0, &run.face);
    if (e != 0) {
        run.face = nullptr;
        return fail(r, 1, src + ": not a font that FreeType reads (" + ft_error(e) + ")");
    }
    FT_Face face = run.face;

    // The cell's rows and its baseline; overrides.
    int height = 0, ascent = 0;
    if (!choose_size(face, o, r, &height, &ascent))
        return;
    if (o.height > 0)
        height = o.height;
    if (height <= 0)
        return fail(r, 1, src + ": its ascent and descent give a cell of " + std::to_string(height) +
                              " rows: --height H and --ascent A give the cell its rows");
    if (height > DOTS_MAX)
        return fail(r, 1, src + ": a cell of " + std::to_string(height) + " rows, more than the " +
                              std::to_string(DOTS_MAX) + " of a FONTX glyph: --height H cuts it");
    if (o.ascent >= 0) {
        if (o.ascent > height)
            return fail(r, 2, "--ascent " + std::to_string(o.ascent) + ": below the " + std::to_string(height) +
                                  " rows of the cell", true);
        ascent = o.ascent;
    }

    // A font that fontx export wrote says its code type and the encoding of
    // its codes, which are then the defaults, so that it comes back as it was.
    BDF_PropertyRec property;
    // FreeType gives a property it does not know as its text.
    if (!single && FT_Get_BDF_Property(face, "FONTX_CODE_TYPE", &property) == 0 &&
        (((property.type == BDF_PROPERTY_TYPE_INTEGER || property.type == BDF_PROPERTY_TYPE_CARDINAL) &&
          property.u.integer == CODE_TYPE_SINGLE) ||
         (property.type == BDF_PROPERTY_TYPE_ATOM && property.u.atom != nullptr &&
          std::strcmp(property.u.atom, "0") == 0)))
        single = true;
    if (!run.target_open && FT_Get_BDF_Property(face, "FONTX_ENCODING", &property) == 0 &&
        property.type == BDF_PROPERTY_TYPE_ATOM && property.u.atom != nullptr && property.u.atom[0] != '\0') {
        if (!codec_open(&run.target, property.u.atom, &err))
            return fail(r, 2, src + ": " + err + " (--encoding names another)");
        run.target_open = true;
    }

    // The source's codes: Unicode where it has a charmap of it, else the
    // charset a BDF or PCF font names.
    const char *registry = nullptr, *encoding = nullptr;
    bool named = FT_Get_BDF_Charset_ID(face, &encoding, &registry) == 0 && registry != nullptr && encoding != nullptr;
    S_CHARSET charset;
    bool known = named && charset_of(registry, encoding, &charset);
    bool unicode = FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;

    // The target: a single-byte font's default is the source's own
    // single-byte charset, where it names one.
    if (!run.target_open) {
        std::string name = single && known && charset.single_byte ? charset.iconv : "CP932";
        if (!codec_open(&run.target, name, &err))
            return fail(r, 2, err);
        run.target_open = true;
    }
    r->encoding = run.target.name;

    S_LOOKUP lookup = BY_UNICODE;
    if (!unicode) {
        if (face->num_charmaps > 0)
            FT_Set_Charmap(face, face->charmaps[0]);
        run.source_open = known && codec_open(&run.source, charset.iconv, &err);
        if (!run.source_open) {
            if (o.encoding.empty()) {
                std::string what = named ? "its codes are in " + escaped(registry, false) + "-" +
                                               escaped(encoding, false) + ", a charset fontx does not know,"
                                         : "it names no charset for its codes";
                return fail(r, 2, src + ": " + what + " and it has no Unicode charmap: --encoding NAME takes them "
                                                      "as the codes of NAME");
            }
            lookup = BY_CODE;
        } else if (charset.jis_x0208 && !single && reads_shift_jis(&run.target, &run.source)) {
            lookup = BY_JIS;
        } else if (charset.single_byte && single && same_single_bytes(&run.target, &run.source)) {
            lookup = BY_CODE;
        } else {
            lookup = BY_ICONV;
        }
    }

    // The codes asked for, by character.
    std::vector<S_ITEM> items;
    std::vector<bool> asked;
    if (o.chars_given) {
        items_of_lines(&run.target, o.chars, &items);
        asked.assign(0x10000, false);
        for (const S_ITEM &item : items)
            if (item.ok && item.code <= 0xFFFF)
                asked[item.code] = true;
    }

    // Every code of the font's kind that the target decodes to one
    // character, whose glyph the source has.
    unsigned long lo = 0, hi = single ? 0xFF : 0xFFFF;
    if (o.codes_given) {
        lo = std::max<unsigned long>(lo, o.first);
        hi = std::min<unsigned long>(hi, o.last);
    }
    std::vector<S_ENTRY> entries;
    for (unsigned long code = lo; code <= hi; code++) {
        if (o.chars_given && !asked[code])
            continue;
        char b[2] = {static_cast<char>(code >> 8), static_cast<char>(code)};
        std::string utf8 = single ? char_of_bytes(&run.target, b + 1, 1) : char_of_bytes(&run.target, b, 2);
        // A single-byte charset read as itself keeps its byte codes,
        // characters or not.
        if (utf8.empty() && !(single && lookup == BY_CODE))
            continue;
        unsigned long from = 0;
        switch (lookup) {
        case BY_UNICODE:
            from = code_point_of(utf8);
            break;
        case BY_CODE:
            from = code;
            break;
        case BY_JIS:
            from = jis_of_sjis(static_cast<unsigned>(code));
            if (from == 0)
                continue;
            break;
        case BY_ICONV:
            if (!code_of_char(&run.source, utf8, &from))
                continue;
            if (charset.gl94) {
                unsigned long h = from >> 8, l = from & 0xFF;
                if (from > 0xFFFF || h < 0xA1 || h > 0xFE || l < 0xA1 || l > 0xFE)
                    continue;
                from &= 0x7F7F;
            } else if (from > 0xFF) {
                continue;
            }
            break;
        }
        FT_UInt gi = FT_Get_Char_Index(face, from);
        if (gi != 0)
            entries.push_back({static_cast<unsigned>(code), gi, utf8});
    }

    // A line for each character asked for that the font will not hold.
    if (o.chars_given) {
        std::vector<bool> held(0x10000, false);
        for (const S_ENTRY &x : entries)
            held[x.code] = true;
        std::set<std::string> said;
        for (const S_ITEM &item : items) {
            if (!said.insert(item.utf8).second)
                continue;
            std::string line;
            if (!item.ok)
                line = item.label + " " + item.error;
            else if (single ? item.code > 0xFF : item.code < 0x100 || item.code > 0xFFFF)
                line = item.label + " is code " + code_text(item.code <= 0xFF, item.code) + " in " + r->encoding +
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
    }
    if (entries.empty()) {
        std::string why = "none of the characters asked for has a glyph";
        if (!o.chars_given) {
            why = std::string("no ") + (single ? "code 00-FF" : "double-byte code") + " of " + r->encoding;
            if (o.codes_given)
                why += " in " + code_text(single, o.first) + "-" + code_text(single, o.last);
            why += " has a glyph there";
            if (!single && known && charset.single_byte)
                why += "; it is a single-byte font, which --single-byte imports";
        }
        return fail(r, 1, src + ": nothing to import: " + why);
    }

    // Each glyph drawn once, however many codes share it. The file's size
    // is known to be too large once its glyphs at the widest advance so
    // far would be: said then, before more memory goes to drawing.
    std::vector<S_DRAWN> drawn;
    std::vector<int> slot(static_cast<std::size_t>(std::max(face->num_glyphs, 0L)), -1);
    long widest = 0;
    auto too_large = [&](long width) {
        unsigned long long glyphs = single ? 256 : entries.size();
        return glyphs * row_bytes(static_cast<int>(std::min(std::max(width, 1L), 255L))) * height > FONTX_MAX_FILE;
    };
    for (const S_ENTRY &x : entries) {
        if (x.glyph >= slot.size())
            slot.resize(x.glyph + 1, -1);
        if (slot[x.glyph] >= 0)
            continue;
        slot[x.glyph] = static_cast<int>(drawn.size());
        drawn.emplace_back();
        draw_glyph(run.library, face, x.glyph, height, ascent, &drawn.back());
        if (drawn.back().advance > widest) {
            widest = drawn.back().advance;
            if (o.width == 0 && too_large(widest))
                break;
        }
    }
    if (too_large(o.width > 0 ? o.width : widest))
        return fail(r, 1, src + ": the font would be more than the " + std::to_string(FONTX_MAX_FILE >> 20) +
                              " MiB that fontx reads: import a part with --chars or --codes, or a smaller --size");

    // The glyphs FreeType could not draw are left out.
    long failed = 0;
    const S_ENTRY *first_failed = nullptr;
    for (const S_ENTRY &x : entries)
        if (!drawn[slot[x.glyph]].ok && failed++ == 0)
            first_failed = &x;
    if (failed > 0) {
        r->messages.push_back(src + ": " + counted(failed, "glyph", "glyphs") + " that FreeType cannot draw, left " +
                              (single ? "blank" : "out") + "; the first: " +
                              code_name(first_failed->code, single, first_failed->utf8) + ": " +
                              drawn[slot[first_failed->glyph]].error);
        r->status = 1;
        if (failed == static_cast<long>(entries.size()))
            return fail(r, 1, src + ": nothing to import: FreeType draws none of its glyphs");
    }

    // The cell's width: the widest advance, or --width.
    int width = o.width;
    if (width == 0) {
        if (widest == 0)
            return fail(r, 1, src + ": its glyphs advance by no dots: --width W gives the cell its width");
        if (widest > DOTS_MAX)
            return fail(r, 1, src + ": a cell of " + std::to_string(widest) + " x " + std::to_string(height) +
                                  " dots, wider than the " + std::to_string(DOTS_MAX) +
                                  " of a FONTX glyph: --width W cuts it, or a smaller --size makes it fit");
        width = static_cast<int>(widest);
    }

    // The font, its glyphs cut to the cell; one line for the glyphs that
    // lost dots, which leaves the status as it is.
    S_FONT_BUILDER &font = r->font;
    font.name = o.name.empty() ? name_of_family(face->family_name) : o.name;
    font.width = width;
    font.height = height;
    font.code_type = single ? CODE_TYPE_SINGLE : CODE_TYPE_DOUBLE;
    std::size_t glyph_bytes = builder_glyph_bytes(font);
    std::vector<unsigned char> glyph(glyph_bytes);
    if (single)
        font.glyphs.assign(256 * glyph_bytes, '\0');
    long lost = 0;
    const S_ENTRY *first_lost = nullptr;
    for (const S_ENTRY &x : entries) {
        const S_DRAWN &d = drawn[slot[x.glyph]];
        if (!d.ok)
            continue;
        bool cut = cut_glyph(d, width, height, glyph.data());
        if ((d.lost || cut) && lost++ == 0)
            first_lost = &x;
        if (single)
            std::memcpy(&font.glyphs[x.code * glyph_bytes], glyph.data(), glyph_bytes);
        else
            builder_add(&font, x.code, glyph.data());
    }
    if (lost > 0)
        r->messages.push_back(src + ": " + counted(lost, "glyph loses", "glyphs lose") + " dots outside the " +
                              std::to_string(width) + " x " + std::to_string(height) + " cell; the first: " +
                              code_name(first_lost->code, single, first_lost->utf8));
    r->made = true;
}
