#include "subset.h"

std::string name_field(const S_FONT_VIEW &f)
{
    std::string name(reinterpret_cast<const char *>(f.image()) + NAME_OFFSET, NAME_LEN);
    name.erase(name.find_last_not_of('\0') + 1);
    return name;
}

void subset_builder(const S_FONT_VIEW &f, const std::vector<long> &index, const std::vector<unsigned> &codes,
                    S_FONT_BUILDER *b)
{
    const S_LAYOUT &l = f.layout;
    *b = S_FONT_BUILDER();
    b->name = name_field(f);
    b->width = f.image()[WIDTH_OFFSET];
    b->height = f.image()[HEIGHT_OFFSET];
    b->code_type = l.single_byte ? CODE_TYPE_SINGLE : CODE_TYPE_DOUBLE;
    std::size_t glyph_bytes = builder_glyph_bytes(*b);
    if (l.single_byte) {
        b->glyphs.assign(256 * glyph_bytes, '\0');
        for (unsigned code : codes)
            b->glyphs.replace(code * glyph_bytes, glyph_bytes,
                              reinterpret_cast<const char *>(f.image()) + layout_glyph_offset(l, index[code]),
                              glyph_bytes);
        return;
    }
    b->codes.reserve(codes.size());
    b->glyphs.reserve(codes.size() * glyph_bytes);
    for (unsigned code : codes)
        builder_add(b, code, f.image() + layout_glyph_offset(l, index[code]));
}
