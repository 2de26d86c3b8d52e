// fontx show [--encoding NAME] [--compact] FONT [ITEM...]: draws the glyphs
// of the items on a UTF-8 terminal, each under a label line "#ORDINAL CODE
// CHARACTER @OFFSET", side by side and wrapped at the terminal's width;
// --compact in half blocks, one column a dot and two rows a line.
#include "verbs.h"

#include "code_table.h"
#include "codes.h"
#include "encoding.h"
#include "findings.h"
#include "glyph_frames.h"
#include "items.h"

#include <climits>
#include <clocale>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const char *const HELP =
    "Draws the glyphs of the items (as find reads them: codes as 0x82A0, code points\n"
    "as U+3042, text; else the text on standard input) on a UTF-8 terminal, side by\n"
    "side, each under a label line \"#ORDINAL CODE CHARACTER @OFFSET\" in a frame of\n"
    "its width and height, each row's bytes beside it, padding bits included.\n";
const char *const HELP_END =
    "Where a frame is wider than the terminal's window, whose lines would wrap into\n"
    "each other, the glyphs are drawn in half blocks, as --compact draws them, and\n"
    "that is said on standard error. An item with no glyph is said as find says it,\n"
    "with status 1.\n\n"
    "See fontx(1).\n";

struct S_SHOW_ARGS {
    S_VALUE encoding;                  // --encoding NAME
    bool compact = false;              // --compact
    std::vector<std::string> operands; // FONT, then the items
};

} // namespace

int verb_show(int argc, char *argv[])
{
    // Options, the encoding, the font, then the items.
    S_SHOW_ARGS a;
    S_OPTIONS options = {
        {value_row(ENCODING_OPTION,
                   "the encoding of the characters and of the labels\n(default: CP932, or UCS-2BE for a font whose "
                   "codes\nare Unicode)",
                   &a.encoding),
         flag_row("--compact", "draw in half blocks, one column a dot and two rows a line:\nhalf as wide", &a.compact)},
        "FONT [ITEM...]", 1, INT_MAX, HELP, HELP_END};
    int status = parse_verb_args(argc, argv, options, &a.operands);
    if (status >= 0)
        return status;
    S_CODEC codec;
    S_FONT_VIEW f;
    if ((status = open_codec_and_font(a.operands[0], a.encoding, &codec, &f)) != 0)
        return status;
    std::vector<S_ITEM> items;
    if (!find_items(&codec, a.operands, &items, &status))
        return status;
    // Widths as a UTF-8 terminal counts them, whatever the user's locale.
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr)
        std::setlocale(LC_CTYPE, "en_US.UTF-8");

    // A label for each glyph found, its character from a table of the codes shown.
    const S_LAYOUT &l = f.layout;
    std::vector<long> index, ordinals;
    index_for(f, items.size(), &index);
    std::vector<bool> shown(0x10000, false);
    for (const S_ITEM &item : items) {
        ordinals.push_back(glyph_of_item(f, index, item));
        if (ordinals.back() < 0)
            status = 1;
        else
            shown[item.code] = true;
    }
    S_CODE_TABLE faces;
    make_code_table(&codec, shown, &faces);
    std::vector<S_FRAMED> glyphs;
    glyphs.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); i++) {
        long n = ordinals[i];
        if (n < 0)
            continue;
        std::string face(table_face(faces, static_cast<unsigned>(items[i].code)));
        char buf[64];
        std::size_t offset = layout_glyph_offset(l, n);
        std::snprintf(buf, sizeof buf, "#%ld %s ", n, code_text(l, items[i].code).c_str());
        std::string label = buf;
        int width = static_cast<int>(label.size());
        int face_columns = face.empty() ? -1 : columns_of(face);
        if (face_columns >= 0) {
            label += face + " ";
            width += face_columns + 1;
        }
        std::snprintf(buf, sizeof buf, "@0x%zX", offset);
        label += buf;
        width += static_cast<int>(std::strlen(buf));
        glyphs.push_back({label, width, f.image() + offset});
    }

    // The drawing, in a buffer written out every few rows of glyphs.
    int width = l.width, height = l.height;
    int cell = framed_cell(glyphs, width, height, l.row_size, a.compact);
    // On a window too narrow for a glyph's frame, whose lines would wrap
    // into each other, the compact drawing, which is half as wide.
    int window = terminal_columns(0);
    if (!a.compact && window > 0 && cell > window) {
        say("a glyph's frame takes " + std::to_string(cell) + " columns, more than the window's " +
            std::to_string(window) + ": drawn in half blocks, as --compact draws it");
        a.compact = true;
        cell = framed_cell(glyphs, width, height, l.row_size, a.compact);
    }
    std::size_t across = framed_across(cell, terminal_columns(80));
    std::size_t part = across * std::max<std::size_t>(1, (1 << 17) / ((height + 4) * (3 * cell + 8) * across));
    std::string out;
    for (std::size_t first = 0; first < glyphs.size(); first += part) {
        draw_framed_rows(glyphs, first, std::min(glyphs.size(), first + part), width, height, l.row_size, cell,
                         across, &out, a.compact);
        std::fwrite(out.data(), 1, out.size(), stdout);
        out.clear();
    }
    return write_and_finish(out, status);
}
