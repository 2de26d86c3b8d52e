// fontx find [--encoding NAME] FONT [ITEM...]: the glyph ordinal of each
// item, one a line, exactly what glyphpeek reads, so that
// "fontx find FONT あいう | glyphpeek-utf8 FONT" draws those characters.
// With no items, the text on standard input.
#include "verbs.h"

#include "encoding.h"
#include "file_io.h"
#include "findings.h"
#include "items.h"

#include <climits>
#include <cstring>

namespace {

struct S_FIND_ARGS {
    S_VALUE encoding;                  // --encoding NAME
    std::vector<std::string> operands; // FONT, then the items
};

// Whether glyphpeek, reading the file as it does (every file double-byte,
// the block count as written), draws at ordinal n other dots than those of
// glyph n, or none. Its first 1 MiB is said of each ordinal by itself.
bool misread_by_glyphpeek(const S_FONT_VIEW &f, const S_LAYOUT &glyphpeek, long n)
{
    const S_LAYOUT &l = f.layout;
    if (!l.single_byte && !l.count_repaired)
        return false;
    if (!glyph_in_file(glyphpeek, n))
        return true;
    return std::memcmp(f.image() + layout_glyph_offset(l, n), f.image() + layout_glyph_offset(glyphpeek, n),
                       l.glyph_bytes) != 0;
}

} // namespace

int verb_find(int argc, char *argv[])
{
    // Options, the encoding, the font, then the items.
    S_FIND_ARGS a;
    S_OPTIONS options = {{value_row(ENCODING_OPTION, nullptr, &a.encoding)}, "FONT [ITEM...]", 1, INT_MAX, nullptr,
                         nullptr};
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

    // One ordinal a line; each item that has none gets a line on standard error.
    std::vector<long> index;
    index_for(f, items.size(), &index);
    S_LAYOUT glyphpeek = take_layout(f.image(), f.bytes.size, READ_AS_GLYPHPEEK);
    bool misread = false;
    std::string out;
    for (const S_ITEM &item : items) {
        long n = glyph_of_item(f, index, item);
        if (n < 0) {
            status = 1;
            continue;
        }
        misread = misread || misread_by_glyphpeek(f, glyphpeek, n);
        std::string name = item_name(f, item);
        if (name.back() != ',')
            name += ',';
        if (layout_glyph_offset(f.layout, n + 1) > IMAGE_SIZE)
            say(f.path, "warning: " + name + " ordinal " + std::to_string(n) +
                            ", lies beyond the first 1 MiB, which is all glyphpeek reads");
        out += std::to_string(n) + "\n";
    }

    // Where glyphpeek would draw other glyphs at these ordinals, say why, once.
    if (misread)
        for (const S_FINDING &finding : font_findings(f))
            if (finding.kind == FINDING_NOTE)
                say(f.path, "warning: " + finding.message);
    return write_and_finish(out, status);
}
