// fontx list [--encoding NAME] FONT: the font's index, one glyph a line,
// tab-separated: ordinal, code, character (UTF-8, empty where the encoding
// has none), offset of the glyph in the file.
#include "verbs.h"

#include "codes.h"
#include "encoding.h"
#include "findings.h"

#include <algorithm>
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
    S_CODEC codec;
    S_FONT_VIEW f;
    if ((status = open_codec_and_font(a.operands[0], a.encoding, &codec, &f)) != 0)
        return status;

    // The index, block by block, in a buffer written out as it fills.
    const S_LAYOUT &l = f.layout;
    long in_file = static_cast<long>(std::min<int64_t>(l.nglyphs, glyphs_in_file(l)));
    std::string out;
    long n = 0;
    int digits = l.single_byte ? 2 : 4;
    std::vector<std::string> faces;
    const unsigned long RUN = 512; // codes whose characters are looked up at once
    for (long i = 0; i < l.nblocks && n < in_file; i++) {
        unsigned first = layout_block_start(f.image(), l, i), last = layout_block_end(f.image(), l, i);
        for (unsigned long code = first; code <= last && n < in_file; code++, n++) {
            if ((code - first) % RUN == 0)
                faces_of_codes(&codec, code, std::min<unsigned long>(last, code + RUN - 1), &faces);
            out += std::to_string(n) + "\t0x" + hex_digits(code, digits, true) + "\t" +
                   faces[(code - first) % RUN] + "\t0x" + hex_digits(layout_glyph_offset(l, n), 1, true) + "\n";
            if (out.size() >= 1 << 16) {
                std::fwrite(out.data(), 1, out.size(), stdout);
                out.clear();
            }
        }
    }
    if (n < l.nglyphs) {
        say(f.path, "the file ends before glyph " + std::to_string(n) + ": " + std::to_string(l.nglyphs - n) +
                        " of " + std::to_string(l.nglyphs) + " glyphs are missing (see fontx check)");
        status = 1;
    }
    return write_and_finish(out, status);
}
