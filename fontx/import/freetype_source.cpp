#include "freetype_source.h"

#include <zlib.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H
#include FT_BITMAP_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdlib>
#include <cstring>

struct S_FREETYPE {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    unsigned char *unzipped = nullptr; // the face's bytes, where they were gzip: they outlive it
};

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

// What came of uncompressing a source.
enum S_GUNZIP { GZIP_NONE, GZIP_DONE, GZIP_OVER_MAX, GZIP_BROKEN };

// The bytes of a gzip file uncompressed into ft->unzipped, *out_size of
// them; GZIP_NONE where they are not gzip, GZIP_BROKEN where the stream is
// cut short or broken, GZIP_OVER_MAX where it holds more than max bytes.
// The buffer grows without being filled, so that its pages cost memory
// only as zlib writes them; the stream's trailer gives its first size.
S_GUNZIP gunzip(const unsigned char *bytes, std::size_t size, std::size_t max, S_FREETYPE *ft, std::size_t *out_size)
{
    if (size < 2 || bytes[0] != 0x1F || bytes[1] != 0x8B)
        return GZIP_NONE;
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return GZIP_BROKEN;
    std::size_t trailer = 0; // the size mod 2^32, little-endian in the last 4 bytes
    for (std::size_t i = 1; i <= 4 && size >= 18; i++)
        trailer = trailer << 8 | bytes[size - i];
    // One byte over max tells a stream that holds more.
    std::size_t room = std::min<std::size_t>(std::max<std::size_t>(trailer + 1, 1 << 16), max + 1), done = 0;
    ft->unzipped = static_cast<unsigned char *>(std::malloc(room));
    z.next_in = const_cast<unsigned char *>(bytes);
    int status = ft->unzipped == nullptr ? Z_MEM_ERROR : Z_OK;
    while (status == Z_OK) {
        if (done == room) {
            if (room == max + 1)
                break;
            std::size_t more = std::min(2 * room, max + 1);
            auto *grown = static_cast<unsigned char *>(std::realloc(ft->unzipped, more));
            if (grown == nullptr) {
                status = Z_MEM_ERROR;
                break;
            }
            ft->unzipped = grown;
            room = more;
        }
        // zlib counts in 32 bits: the input and output of each call fit.
        std::size_t in_left = size - (z.next_in - bytes);
        z.avail_in = static_cast<uInt>(std::min<std::size_t>(in_left, 1u << 30));
        z.next_out = ft->unzipped + done;
        z.avail_out = static_cast<uInt>(std::min<std::size_t>(room - done, 1u << 30));
        status = inflate(&z, Z_NO_FLUSH);
        done = z.next_out - ft->unzipped;
        if (status == Z_BUF_ERROR && z.avail_out > 0)
            break; // the input ends before the stream
        if (status == Z_BUF_ERROR)
            status = Z_OK;
    }
    inflateEnd(&z);
    *out_size = done;
    if (done > max)
        return GZIP_OVER_MAX;
    return status == Z_STREAM_END ? GZIP_DONE : GZIP_BROKEN;
}

// The tables an SFNT font's directory lists (TrueType, OpenType, OTB, the
// first face of a collection); 0 for bytes of another kind.
unsigned long sfnt_tables_listed(const unsigned char *bytes, std::size_t size)
{
    auto be = [bytes](std::size_t at, int n) {
        unsigned long v = 0;
        for (int i = 0; i < n; i++)
            v = v << 8 | bytes[at + i];
        return v;
    };
    if (size < 12)
        return 0;
    std::size_t dir = 0;
    if (std::memcmp(bytes, "ttcf", 4) == 0 && size >= 16)
        dir = be(12, 4);
    else if (std::memcmp(bytes, "\0\1\0\0", 4) != 0 && std::memcmp(bytes, "true", 4) != 0 &&
             std::memcmp(bytes, "OTTO", 4) != 0)
        return 0;
    return dir <= size - 6 ? be(dir + 4, 2) : 0;
}

// 26.6 fixed point to whole pixels, halves away from zero.
long pixels(FT_Pos v) { return v >= 0 ? (v + 32) / 64 : -((-v + 32) / 64); }

// Row y of a bitmap, counted from the top, as FreeType lays them out: top
// down where the pitch is positive, bottom up where it is negative.
const unsigned char *bitmap_row(const FT_Bitmap &b, unsigned y)
{
    int pitch = b.pitch;
    return pitch >= 0 ? b.buffer + static_cast<std::size_t>(pitch) * y
                      : b.buffer + static_cast<std::size_t>(-pitch) * (b.rows - 1 - y);
}

// A bitmap's dots into drawn's bits: a monochrome one's rows as they are,
// one of 8 bits a dot (from FT_Bitmap_Convert) dot by dot, a dot ink where
// it is as dark as half its greys or more.
void copy_dots(const FT_Bitmap &b, S_SOURCE_GLYPH *drawn)
{
    drawn->width = b.width;
    drawn->rows = b.rows;
    drawn->row_bytes = (b.width + 7) / 8;
    drawn->bits.assign(static_cast<std::size_t>(drawn->row_bytes) * b.rows, 0);
    unsigned char keep = static_cast<unsigned char>(b.width % 8 == 0 ? 0xFF : 0xFF00 >> b.width % 8);
    for (unsigned y = 0; y < b.rows; y++) {
        const unsigned char *row = bitmap_row(b, y);
        unsigned char *out = &drawn->bits[static_cast<std::size_t>(drawn->row_bytes) * y];
        if (b.pixel_mode == FT_PIXEL_MODE_MONO) {
            std::copy(row, row + drawn->row_bytes, out);
            out[drawn->row_bytes - 1] &= keep;
            continue;
        }
        for (unsigned x = 0; x < b.width; x++)
            if (row[x] * 2 >= b.num_grays)
                out[x / 8] |= static_cast<unsigned char>(0x80 >> x % 8);
    }
}

} // namespace

S_SOURCE::~S_SOURCE()
{
    if (freetype == nullptr)
        return;
    if (freetype->face != nullptr)
        FT_Done_Face(freetype->face);
    if (freetype->library != nullptr)
        FT_Done_FreeType(freetype->library);
    std::free(freetype->unzipped);
    delete freetype;
}

bool source_open(const unsigned char *bytes, std::size_t size, std::size_t max, const std::string &name,
                 S_SOURCE *source, std::string *err)
{
    S_FREETYPE *ft = source->freetype = new S_FREETYPE;
    FT_Error e = FT_Init_FreeType(&ft->library);
    if (e != 0) {
        ft->library = nullptr;
        *err = "FreeType cannot start: " + ft_error(e);
        return false;
    }
    // FreeType reads a .pcf.gz through a stream that starts again from the
    // top for every step back, as glyphs taken in code order make: seconds
    // for a large font. Uncompressed first, it reads as fast as the PCF
    // file, and a .bdf.gz reads too. One broken before max bytes is left
    // to FreeType, which says what it makes of it; one over max is not, as
    // FreeType would uncompress all of it.
    std::size_t unzipped_size = 0;
    S_GUNZIP unzipped = gunzip(bytes, size, max, ft, &unzipped_size);
    if (unzipped == GZIP_OVER_MAX) {
        source->too_large = true;
        *err = name + ": larger than " + std::to_string(max >> 20) + " MiB uncompressed";
        return false;
    }
    if (unzipped == GZIP_DONE) {
        bytes = ft->unzipped;
        size = unzipped_size;
    }
    e = FT_New_Memory_Face(ft->library, bytes, static_cast<FT_Long>(size), 0, &ft->face);
    if (e != 0) {
        ft->face = nullptr;
        *err = name + ": not a font that FreeType reads (" + ft_error(e) + ")";
        return false;
    }
    FT_Face face = ft->face;
    // FreeType leaves out the tables of an SFNT font that run past the end
    // of its bytes and draws the glyphs they held blank: a file cut short
    // would make a font of blank glyphs.
    FT_ULong kept = 0;
    unsigned long listed = sfnt_tables_listed(bytes, size);
    if (FT_IS_SFNT(face) && FT_Sfnt_Table_Info(face, 0, nullptr, &kept) == 0 && kept < listed) {
        *err = name + ": cut short or broken: " + std::to_string(listed - kept) + " of its " + std::to_string(listed) +
               " tables run past the end of the file";
        return false;
    }
    source->scalable = FT_IS_SCALABLE(face);
    for (int i = 0; i < face->num_fixed_sizes; i++)
        source->strikes.push_back(face->available_sizes[i].height);
    source->ascender = face->ascender;
    source->descender = face->descender;
    const char *registry = nullptr, *encoding = nullptr;
    source->charset_named =
        FT_Get_BDF_Charset_ID(face, &encoding, &registry) == 0 && registry != nullptr && encoding != nullptr;
    if (source->charset_named) {
        source->registry = registry;
        source->encoding = encoding;
    }
    source->unicode = FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
    if (!source->unicode && face->num_charmaps > 0)
        FT_Set_Charmap(face, face->charmaps[0]);
    source->glyph_count = std::max(face->num_glyphs, 0L);
    if (face->family_name != nullptr)
        source->family = face->family_name;
    return true;
}

bool source_set_pixels(S_SOURCE *source, int px, std::string *err)
{
    FT_Error e = FT_Set_Pixel_Sizes(source->freetype->face, 0, static_cast<FT_UInt>(px));
    if (e != 0)
        *err = "FreeType cannot draw it at " + std::to_string(px) + " pixels: " + ft_error(e);
    return e == 0;
}

bool source_select_strike(S_SOURCE *source, int i, long *above, long *below, std::string *err)
{
    FT_Face face = source->freetype->face;
    FT_Error e = FT_Select_Size(face, i);
    if (e != 0) {
        *err = "FreeType cannot select its strike of " + std::to_string(source->strikes[i]) + " rows: " + ft_error(e);
        return false;
    }
    *above = pixels(face->size->metrics.ascender);
    *below = pixels(-face->size->metrics.descender);
    return true;
}

bool source_property(const S_SOURCE &source, const char *name, S_SOURCE_PROPERTY *property)
{
    BDF_PropertyRec p;
    *property = S_SOURCE_PROPERTY();
    if (FT_Get_BDF_Property(source.freetype->face, name, &p) != 0)
        return false;
    if (p.type == BDF_PROPERTY_TYPE_INTEGER || p.type == BDF_PROPERTY_TYPE_CARDINAL) {
        property->number = true;
        property->value = p.u.integer;
        return true;
    }
    // FreeType gives a property it does not know as its text.
    if (p.type == BDF_PROPERTY_TYPE_ATOM && p.u.atom != nullptr) {
        property->text = p.u.atom;
        return true;
    }
    return false;
}

unsigned source_glyph(const S_SOURCE &source, unsigned long code)
{
    return FT_Get_Char_Index(source.freetype->face, code);
}

void source_points(const S_SOURCE &source, std::vector<std::pair<unsigned long, unsigned>> *points)
{
    FT_Face face = source.freetype->face;
    points->clear();
    FT_UInt glyph = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0; code = FT_Get_Next_Char(face, code, &glyph))
        points->emplace_back(code, glyph);
}

bool source_draw(S_SOURCE *source, unsigned glyph, S_SOURCE_GLYPH *drawn)
{
    S_FREETYPE *ft = source->freetype;
    drawn->error.clear();
    drawn->advance = drawn->left = drawn->top = 0;
    drawn->width = drawn->rows = drawn->row_bytes = 0;
    FT_Error e = FT_Load_Glyph(ft->face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
    FT_GlyphSlot slot = ft->face->glyph;
    if (e == 0 && slot->format != FT_GLYPH_FORMAT_BITMAP)
        e = FT_Err_Invalid_Glyph_Format;
    if (e != 0) {
        drawn->error = ft_error(e);
        return false;
    }
    drawn->advance = std::max(0L, pixels(slot->advance.x));
    drawn->left = slot->bitmap_left;
    drawn->top = slot->bitmap_top;
    const FT_Bitmap *bitmap = &slot->bitmap;
    // A bitmap of no dots, or of rows and columns but no bytes (a BDF
    // glyph without its BITMAP lines), is blank.
    if (bitmap->buffer == nullptr || bitmap->rows == 0 || bitmap->width == 0)
        return true;
    if (bitmap->pixel_mode == FT_PIXEL_MODE_MONO) {
        copy_dots(*bitmap, drawn);
        return true;
    }
    // Gray or colour bitmaps that a font holds as they are: one byte a dot.
    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    bool ok = FT_Bitmap_Convert(ft->library, bitmap, &converted, 1) == 0;
    if (ok)
        copy_dots(converted, drawn);
    else
        drawn->error = "a bitmap of a kind FreeType cannot convert";
    FT_Bitmap_Done(ft->library, &converted);
    return ok;
}
