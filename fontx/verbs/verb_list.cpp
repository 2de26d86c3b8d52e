// fontx list [--encoding NAME] FONT: the font's index, one glyph a line,
// tab-separated: ordinal, code, character (UTF-8, empty where the encoding
// has none), offset of the glyph in the file.
#include "verbs.h"

#include "code_table.h"
#include "codes.h"
#include "encoding.h"
#include "file_io.h"
#include "findings.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdint>
#include <cstring>

namespace {

struct S_LIST_ARGS {
    S_VALUE encoding;                  // --encoding NAME
    std::vector<std::string> operands; // FONT
};

} // namespace

int verb_list(int argc, char *argv[])
{
    // Options, the encoding and the font.
    S_LIST_ARGS a;
    S_OPTIONS options = {{value_row(ENCODING_OPTION, nullptr, &a.encoding)}, "FONT", 1, 1, nullptr, nullptr};
    int status = parse_verb_args(argc, argv, options, &a.operands);
    if (status >= 0)
        return status;
    // The listing needs the layout and the file's size, not the glyphs' bytes.
    S_CODEC codec;
    S_FONT_VIEW f;
    f.head_only = true;
    if ((status = open_codec_and_font(a.operands[0], a.encoding, &codec, &f)) != 0)
        return status;

    // The index, block by block, each code's character from the font's
    // table, in pieces written out as they fill.
    const S_LAYOUT &l = f.layout;
    long in_file = static_cast<long>(std::min<int64_t>(l.nglyphs, glyphs_in_file(l)));
    S_CODE_TABLE table;
    code_table_of_font(&codec, f, &table);
    S_PIECES out(stdout_sink, nullptr);
    long n = 0;
    int digits = l.single_byte ? 2 : 4;
    for (long i = 0; i < l.nblocks && n < in_file; i++) {
        unsigned first = layout_block_start(f.image(), l, i), last = layout_block_end(f.image(), l, i);
        std::size_t offset = layout_glyph_offset(l, n);
        for (unsigned long code = first; code <= last && n < in_file; code++, n++, offset += l.glyph_bytes) {
            std::string_view face = table_face(table, static_cast<unsigned>(code));
            out.room(64);
            char *p = std::to_chars(out.at, out.at + 20, n).ptr;
            std::memcpy(p, "\t0x", 3);
            p = put_hex(p + 3, code, digits, true);
            *p++ = '\t';
            std::memcpy(p, face.data(), face.size());
            p += face.size();
            std::memcpy(p, "\t0x", 3);
            p = put_hex(p + 3, offset, 1, true);
            *p++ = '\n';
            out.at = p;
        }
    }
    out.flush();
    if (n < l.nglyphs) {
        say(f.path, "the file ends before glyph " + std::to_string(n) + ": " + std::to_string(l.nglyphs - n) +
                        " of " + std::to_string(l.nglyphs) + " glyphs are missing (see fontx check)");
        status = 1;
    }
    return write_and_finish("", status);
}
