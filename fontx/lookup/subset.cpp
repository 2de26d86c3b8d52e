/*
 * Copies the kept glyphs into a builder whose header must be set first, because the glyph size
 * behind the offsets and reservations is read from it.
 */
#include "subset.h"

void subset_builder(const S_FONT_VIEW &f, const std::vector<long> &index, const std::vector<unsigned> &codes,
                    S_FONT_BUILDER *b)
{
    const S_LAYOUT &l = f.layout;
    builder_header(f, b);
    std::size_t glyph_bytes = builder_glyph_bytes(*b);
    if (l.single_byte) {
        b->glyphs.assign(256 * glyph_bytes, '\0');
        // A glyph's place is its code: with 16-byte glyphs, 0x41 lands at byte 1040. Codes not
        // listed stay zero.
        for (unsigned code : codes)
            b->glyphs.replace(code * glyph_bytes, glyph_bytes,
                              reinterpret_cast<const char *>(f.image()) + layout_glyph_offset(l, index[code]),
                              glyph_bytes);
        return;
    }
    b->codes.reserve(codes.size());
    b->glyphs.reserve(codes.size() * glyph_bytes);
    std::string blank(glyph_bytes, '\0');
    for (unsigned code : codes) {
        long n = index[code];
        // The negative test comes first, so that -1 reaches neither glyph_in_file nor the offset.
        builder_add(b, code,
                    n < 0 || !glyph_in_file(l, n) ? reinterpret_cast<const unsigned char *>(blank.data())
                                                  : f.image() + layout_glyph_offset(l, n));
    }
}
