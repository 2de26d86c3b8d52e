// libFuzzer target: one input is a font file and the items typed at it, run
// through fontx's reading by code type: the layout and its block-count
// repair, the findings and summary, the code index, the items of find and
// show with their lookups, the list's characters, the framed drawing, plain
// and compact, the items drawn as a text in the font, as render draws
// one, transform's steps on the first glyphs, by both their ways, and the
// font compared with itself, as diff compares two.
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
#include "glyph_steps.h"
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
            text_pixels(picture, dots, 2, 0, &pixels);
        }

        // The same on a canvas of a size the typed text gives, glyphs wider
        // than it cut at its edge, with a margin around its pixels.
        long long canvas_w = 1 + static_cast<long long>(typed.size() % 40), canvas_h = 1 + (l.width + l.height) % 40;
        S_TEXT_PICTURE canvas = lay_out_text(text, fonts, canvas_w);
        fit_canvas(&canvas, canvas_w, canvas_h);
        if (canvas.width * canvas.height <= 1 << 18) {
            std::vector<unsigned char> dots, pixels;
            draw_text(canvas, text, fonts, &dots);
            if (canvas.width > canvas_w)
                crop_width(&canvas, canvas_w, &dots);
            std::vector<char> drawn(canvas_rows_room(canvas, 0, canvas.height));
            char *end = canvas_rows(canvas, dots, 0, canvas.height, drawn.data());
            if (end > drawn.data() + drawn.size() || canvas.width != canvas_w ||
                dots.size() != picture_row_size(canvas) * static_cast<std::size_t>(canvas_h))
                __builtin_trap();
            text_pixels(canvas, dots, 1, 2, &pixels);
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

        // transform's steps, up to four of them from the typed text's first
        // bytes, on the first glyphs in the file: a row at a time and dot by
        // dot, which must agree.
        std::vector<S_STEP> steps;
        S_CELL c = {l.width, l.height};
        for (std::size_t i = 0; i < std::min<std::size_t>(typed.size(), 4) && c.width > 0 && c.height > 0; i++) {
            unsigned char b = static_cast<unsigned char>(typed[i]);
            S_STEP s;
            s.kind = b % 6;
            s.n = s.kind == STEP_ROTATE ? 90 * (1 + b / 6 % 3) : s.kind == STEP_FLIP ? "hv"[b / 6 % 2] : 2 + b / 6 % 7;
            s.width = 1 + b / 6 % 40;
            s.height = 1 + b / 3 % 40;
            s.x = b / 6 % 11 - 5;
            s.y = b / 12 % 11 - 5;
            S_CELL next = step_cell(s, c);
            if (next.width <= 255 && next.height <= 255) {
                steps.push_back(s);
                c = next;
            }
        }
        if (!steps.empty()) {
            S_TRANSFORM fast, plain;
            transform_begin(&fast, steps, {l.width, l.height});
            transform_begin(&plain, steps, {l.width, l.height});
            plain.plain = true;
            std::vector<unsigned char> a(transform_out_bytes(fast)), b(a.size());
            for (long n = 0; n < std::min<int64_t>({glyphs_in_file(l), l.nglyphs, 16}); n++) {
                transform_glyph(&fast, image + layout_glyph_offset(l, n), a.data());
                transform_glyph(&plain, image + layout_glyph_offset(l, n), b.data());
                if (a != b)
                    __builtin_trap();
            }
            if (fast.cut_dots != plain.cut_dots)
                __builtin_trap();
        }
    }
    ASAN_UNPOISON_MEMORY_REGION(view.bytes.data + font_len, view.bytes.room - font_len);
    return 0;
}
