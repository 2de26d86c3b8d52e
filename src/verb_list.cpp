// fontx list [--encoding NAME] FONT: the font's index, one glyph a line,
// tab-separated: ordinal, code, character (UTF-8, empty where the encoding
// has none), offset of the glyph in the file.
#include "fontx_verbs.h"

#include "encoding.h"
#include "findings.h"

#include <cstdio>

int verb_list(int argc, char *argv[])
{
    // Options, the encoding and the font.
    S_VERB_ARGS a;
    int status = parse_verb_args(argc, argv, "e", 1, &a);
    if (status >= 0)
        return status;
    if (a.operands.size() > 1) {
        std::fprintf(stderr, "fontx list: one font file at a time\n");
        print_verb_usage(find_verb("list"), stderr);
        return 2;
    }
    S_CODEC codec;
    std::string err;
    if (!codec_open(&codec, a.encoding, &err)) {
        say("list", err);
        return 2;
    }
    S_FONT_FILE f;
    if ((status = open_font_file(a.operands[0], &f)) != 0)
        return status;

    // The index, block by block, in one buffer.
    const S_LAYOUT &l = f.layout;
    std::string out;
    out.reserve(static_cast<std::size_t>(l.nglyphs < 0x100000 ? l.nglyphs : 0x100000) * 24);
    long n = 0;
    char buf[64];
    for (long i = 0; i < l.nblocks && glyph_in_file(l, n, l.glyph_bytes); i++) {
        unsigned first = layout_block_start(f.image.data(), l, i), last = layout_block_end(f.image.data(), l, i);
        for (unsigned long code = first; code <= last && glyph_in_file(l, n, l.glyph_bytes); code++, n++) {
            int len = std::snprintf(buf, sizeof buf, "%ld\t%s\t", n, code_text(l, code).c_str());
            out.append(buf, len);
            out += face_of_code(&codec, code);
            len = std::snprintf(buf, sizeof buf, "\t0x%zX\n", layout_glyph_offset(l, n));
            out.append(buf, len);
            if (out.size() >= 1 << 20) {
                std::fwrite(out.data(), 1, out.size(), stdout);
                out.clear();
            }
        }
    }
    codec_close(&codec);
    if (n < l.nglyphs) {
        say(f.path, "the file ends before glyph " + std::to_string(n) + ": " + std::to_string(l.nglyphs - n) +
                        " of " + std::to_string(l.nglyphs) + " glyphs are missing (see fontx check)");
        status = 1;
    }
    return write_and_finish(out, status);
}
