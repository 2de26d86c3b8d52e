#include "merge_fonts.h"

#include "code_table.h"

#include <string>
#include <string_view>

namespace {

// Whether the glyph at g, of the layout's cell, has a dot within its
// width: padding bits are no dots.
bool inked(const unsigned char *g, const S_LAYOUT &l)
{
    int row_size = row_bytes(l.width);
    unsigned char last = static_cast<unsigned char>(0xFF << (7 - (l.width - 1) % 8));
    for (int y = 0; y < l.height; y++, g += row_size) {
        for (int x = 0; x + 1 < row_size; x++)
            if (g[x] != 0)
                return true;
        if ((g[row_size - 1] & last) != 0)
            return true;
    }
    return false;
}

void lose(S_MERGE_COUNT *count, E_MERGE_LOSS why, unsigned code)
{
    if (count->first[why].size() < LOSSES_LISTED)
        count->first[why].push_back(code);
    count->lost[why]++;
}

} // namespace

void plan_merge(const std::vector<S_MERGE_SOURCE> &sources, std::vector<S_MERGE_GLYPH> *plan,
                std::vector<S_MERGE_COUNT> *counts)
{
    plan->assign(0x10000, S_MERGE_GLYPH());
    counts->assign(sources.size(), S_MERGE_COUNT());
    const S_FONT_VIEW &first = *sources[0].view;
    bool single = first.layout.single_byte;
    // A double-byte font reads as Unicode by a code below 0x8140: one added
    // to a font that does not would change the character of every code.
    bool keep_reading = !single && !first.unicode_coded;
    unsigned codes = single ? 0x100 : 0x10000;
    for (std::size_t i = 0; i < sources.size(); i++) {
        const S_MERGE_SOURCE &s = sources[i];
        const S_LAYOUT &l = s.view->layout;
        S_MERGE_COUNT &count = (*counts)[i];
        std::vector<long> index;
        index_codes(s.view->image(), l, &index);
        S_CODE_TABLE chars;
        if (s.by_character)
            code_table_of_font(s.codec, *s.view, &chars);
        for (unsigned code = 0; code < codes; code++) {
            long n = index[code];
            if (n < 0)
                continue;
            if (!glyph_in_file(l, n)) {
                lose(&count, LOSS_PAST_END, code);
                continue;
            }
            if (single && !inked(s.view->image() + layout_glyph_offset(l, n), l))
                continue;
            unsigned to = code;
            if (s.by_character) {
                std::string_view c = table_char(chars, code);
                unsigned long target;
                int nbytes;
                if (c.empty()) {
                    lose(&count, LOSS_NO_CHAR, code);
                    continue;
                }
                if (!code_of_char(sources[0].codec, std::string(c), &target, &nbytes) || nbytes != (single ? 1 : 2)) {
                    lose(&count, LOSS_NO_CODE, code);
                    continue;
                }
                to = static_cast<unsigned>(target);
            }
            if (keep_reading && to < 0x8140) {
                lose(&count, LOSS_READS_OTHER, code);
                continue;
            }
            S_MERGE_GLYPH &g = (*plan)[to];
            if (g.font >= 0) {
                lose(&count, LOSS_HELD, code);
                continue;
            }
            g.font = static_cast<int>(i);
            g.ordinal = n;
            count.gave++;
        }
    }
}

void merge_builder(const std::vector<S_MERGE_SOURCE> &sources, const std::vector<S_MERGE_GLYPH> &plan,
                   S_FONT_BUILDER *b)
{
    const S_FONT_VIEW &first = *sources[0].view;
    const S_LAYOUT &l = first.layout;
    *b = S_FONT_BUILDER();
    b->name = name_field(first.image());
    b->width = l.width;
    b->height = l.height;
    b->code_type = l.single_byte ? CODE_TYPE_SINGLE : CODE_TYPE_DOUBLE;
    std::size_t glyph_bytes = builder_glyph_bytes(*b);
    auto glyph = [&sources](const S_MERGE_GLYPH &g) {
        const S_FONT_VIEW &v = *sources[g.font].view;
        return v.image() + layout_glyph_offset(v.layout, g.ordinal);
    };
    if (l.single_byte) {
        // The first font's glyphs as they are, padding bits of a glyph of
        // no dot too, and the later fonts' where its glyphs are blank.
        b->glyphs.assign(256 * glyph_bytes, '\0');
        for (unsigned code = 0; code < 256; code++) {
            S_MERGE_GLYPH g = plan[code];
            if (g.font < 0 && glyph_in_file(l, code))
                g = {0, static_cast<long>(code)};
            if (g.font >= 0)
                b->glyphs.replace(code * glyph_bytes, glyph_bytes, reinterpret_cast<const char *>(glyph(g)),
                                  glyph_bytes);
        }
        return;
    }
    std::size_t n = 0;
    for (const S_MERGE_GLYPH &g : plan)
        n += g.font >= 0;
    b->codes.reserve(n);
    b->glyphs.reserve(n * glyph_bytes);
    for (unsigned code = 0; code < plan.size(); code++)
        if (plan[code].font >= 0)
            builder_add(b, code, glyph(plan[code]));
}
