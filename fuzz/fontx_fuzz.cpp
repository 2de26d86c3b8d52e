// libFuzzer target: one input is a font file and the items typed at it, run
// through fontx's reading by code type: the layout and its block-count
// repair, the findings and summary, the code index, the items of find and
// show with their lookups, the list's characters, the framed drawing, plain
// and compact, the items drawn as a text in the font, as render draws
// one, and the font compared with itself, as diff compares two.
//
// Input layout: a 16-bit little-endian length L, then L bytes of font file
// (fewer if the input ends first), then the text of the items.
#include "code_table.h"
#include "diff_drawing.h"
#include "encoding.h"
#include "findings.h"
#include "font_diff.h"
#include "font_view.h"
#include "glyph_frames.h"
#include "items.h"
#include "render_text.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

static S_CODEC codec;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    std::string err;
    return codec_open(&codec, "CP932", &err) ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    std::size_t font_len = size < 2 ? 0 : std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
    const uint8_t *font = data + std::min<std::size_t>(size, 2);
    std::string typed(reinterpret_cast<const char *>(font + font_len), data + size - (font + font_len));

    // A view as open_font makes one, its image no larger than it must be,
    // zeroed past the file. The layout may read the zeros past the file (a
    // count byte, a table as written); nothing after it may.
    S_FONT_VIEW view;
    view_of_bytes(std::string(reinterpret_cast<const char *>(font), font_len), READ_BY_CODE_TYPE, &view);
    const unsigned char *image = view.image();
    const S_LAYOUT &l = view.layout;
    ASAN_POISON_MEMORY_REGION(view.bytes.data + font_len, view.bytes.room - font_len);
    std::vector<S_FINDING> findings = font_findings(view);
    std::string summary = font_summary(view);
    if (fatal_finding(findings).empty()) {
        std::vector<long> index;
        index_codes(image, l, &index);

        // The items, as find and show look them up.
        std::vector<S_ITEM> items;
        items_of_lines(&codec, typed, &items);
        std::vector<S_FRAMED> glyphs;
        for (const S_ITEM &item : items) {
            long n = item.ok && item.code <= 0xFFFF ? index[item.code] : -1;
            if (n >= 0 && glyph_in_file(l, n) && glyphs.size() < 64)
                glyphs.push_back({item.label, static_cast<int>(item.label.size()),
                                  image + layout_glyph_offset(l, n)});
        }
        std::string out;
        draw_framed(glyphs, l.width, l.height, l.row_size, 80, &out);
        out.clear();
        draw_framed(glyphs, l.width, l.height, l.row_size, 80, &out, true);

        // The items as a text rendered in the font, as fontx render draws
        // it: a box for each item it has no glyph for, a line end after
        // each code that is a multiple of 7, wrapped at a width the typed
        // text gives; drawn as render draws it and a dot at a time, which
        // must agree, then in half blocks and as pixels.
        std::vector<S_TEXT_GLYPH> text;
        for (const S_ITEM &item : items) {
            if (text.size() >= 64)
                break;
            long n = item.ok && item.code <= 0xFFFF ? index[item.code] : -1;
            text.push_back({0, n >= 0 && glyph_in_file(l, n) ? n : -1});
            if (item.ok && item.code % 7 == 0)
                text.push_back(LINE_END);
        }
        std::vector<const S_FONT_VIEW *> fonts = {&view};
        S_TEXT_PICTURE picture = lay_out_text(text, fonts, static_cast<long long>(typed.size() % 64));
        if (picture.width * picture.height <= 1 << 18) {
            std::vector<unsigned char> dots, plain, pixels;
            draw_text(picture, text, fonts, &dots);
            draw_text_by_dots(picture, text, fonts, &plain);
            if (dots != plain)
                __builtin_trap();
            std::vector<char> drawn(half_block_rows_room(picture, 0, picture.height));
            char *end = half_block_rows(picture, dots, 0, picture.height, drawn.data());
            if (end > drawn.data() + drawn.size())
                __builtin_trap();
            text_pixels(picture, dots, 2, &pixels);
        }

        // The font against itself, padding bits and all: nothing differs;
        // the items' glyphs drawn as pairs, as diff draws those that do.
        S_FONT_DIFF d;
        diff_fonts(view, view, typed.size() % 2 == 1, &d);
        if (!d.only_a.empty() || !d.only_b.empty() || !d.differ.empty())
            __builtin_trap();
        std::vector<S_DIFF_ENTRY> entries;
        for (const S_FRAMED &g : glyphs) {
            S_DIFF_GLYPH one = {g.label, g.label_width, g.glyph, l.width, l.height, l.row_size};
            entries.push_back({one, one});
        }
        std::string drawing;
        S_PIECES pieces(string_sink, &drawing);
        draw_entries(entries, static_cast<int>(typed.size() % 200), &pieces);
        pieces.flush();

        // The list's characters: the font's code table.
        S_CODE_TABLE table;
        code_table_of_font(&codec, view, &table);
    }
    ASAN_UNPOISON_MEMORY_REGION(view.bytes.data + font_len, view.bytes.room - font_len);
    return 0;
}
