#include "merge_fonts.h"

#include "code_table.h"
#include "font_set.h"

#include <string>
#include <string_view>

namespace {

// Counts code lost for why, and lists it among the first unless one
// listed went to the same code of the merge, to, as one character's
// codes do.
void lose(S_MERGE_COUNT *count, E_MERGE_LOSS why, unsigned code, unsigned to)
{
    std::vector<unsigned> &listed = count->first_to[why];
    bool again = false;
    for (unsigned t : listed)
        again = again || t == to;
    if (!again && listed.size() < LOSSES_LISTED) {
        count->first[why].push_back(code);
        listed.push_back(to);
    }
    count->lost[why]++;
}

} // namespace

void plan_merge(const std::vector<S_MERGE_SOURCE> &sources, bool keep_reading, std::vector<S_MERGE_GLYPH> *plan,
                std::vector<S_MERGE_COUNT> *counts)
{
    plan->assign(0x10000, S_MERGE_GLYPH());
    counts->assign(sources.size(), S_MERGE_COUNT());
    const S_FONT_VIEW &first = *sources[0].view;
    bool single = first.layout.single_byte;
    unsigned codes = single ? 0x100 : 0x10000;
    for (std::size_t i = 0; i < sources.size(); i++) {
        const S_MERGE_SOURCE &s = sources[i];
        const S_LAYOUT &l = s.view->layout;
        S_MERGE_COUNT &count = (*counts)[i];
        std::vector<long> index;
        index_codes(s.view->image(), l, &index);
        // The characters of its codes: by character to find their codes in
        // the first font, by code to see that text can reach them there.
        S_CODE_TABLE chars;
        bool charted = i > 0 && !s.by_character;
        if (s.by_character || charted)
            code_table_of_font(s.by_character ? s.codec : sources[0].codec, *s.view, &chars);
        for (unsigned code = 0; code < codes; code++) {
            long n = index[code];
            if (n < 0)
                continue;
            if (!glyph_in_file(l, n)) {
                lose(&count, LOSS_PAST_END, code, code);
                continue;
            }
            if (single && !glyph_inked(s.view->image() + layout_glyph_offset(l, n), l))
                continue;
            unsigned to = code;
            if (s.by_character) {
                std::string_view c = table_char(chars, code);
                unsigned long target;
                int nbytes;
                // A blank glyph at a code of no character is a block's
                // filler, which nothing lacks.
                if (c.empty()) {
                    if (glyph_inked(s.view->image() + layout_glyph_offset(l, n), l))
                        lose(&count, LOSS_NO_CHAR, code, code);
                    continue;
                }
                if (code_in_encoding(sources[0].codec, single, std::string(c), &target, &nbytes) != SET_CODE) {
                    lose(&count, LOSS_NO_CODE, code, code);
                    continue;
                }
                to = static_cast<unsigned>(target);
            }
            if (keep_reading && to < 0x8140) {
                lose(&count, LOSS_READS_OTHER, code, code);
                continue;
            }
            S_MERGE_GLYPH &g = (*plan)[to];
            if (g.font >= 0) {
                lose(&count, g.font == static_cast<int>(i) ? LOSS_TWICE : LOSS_HELD, code, to);
                continue;
            }
            g.font = static_cast<int>(i);
            g.ordinal = n;
            count.gave++;
            // Said only of a glyph that has a dot, as above.
            if (charted && table_char(chars, code).empty() &&
                glyph_inked(s.view->image() + layout_glyph_offset(l, n), l)) {
                if (count.first_no_char.size() < LOSSES_LISTED)
                    count.first_no_char.push_back(code);
                count.no_char++;
            }
        }
    }
}

void merge_builder(const std::vector<S_MERGE_SOURCE> &sources, const std::vector<S_MERGE_GLYPH> &plan,
                   S_FONT_BUILDER *b)
{
    const S_FONT_VIEW &first = *sources[0].view;
    const S_LAYOUT &l = first.layout;
    builder_header(first, b);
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

unsigned long long merge_file_size(const std::vector<S_MERGE_SOURCE> &sources, const std::vector<S_MERGE_GLYPH> &plan)
{
    const S_LAYOUT &l = sources[0].view->layout;
    unsigned long long glyph_bytes = static_cast<unsigned long long>(l.row_size) * l.height;
    if (l.single_byte)
        return glyphs_start(true, 0) + 256 * glyph_bytes;
    std::vector<unsigned> codes;
    for (unsigned code = 0; code < plan.size(); code++)
        if (plan[code].font >= 0)
            codes.push_back(code);
    S_BLOCK_PLAN blocks = plan_blocks(codes);
    unsigned long long nglyphs = 0;
    for (const S_BLOCK &block : blocks.blocks)
        nglyphs += block_glyphs(block.first, block.second);
    return glyphs_start(false, blocks.blocks.size()) + nglyphs * glyph_bytes;
}
