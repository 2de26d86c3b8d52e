// fontx text: writes a font as its text form on standard output, every
// field and every glyph, each glyph's character as a comment; says on
// standard error what the text form could not keep.
#include "codes.h"
#include "encoding.h"
#include "file_io.h"
#include "font_view.h"
#include "verbs.h"
#include "text_writer.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct S_TEXT_ARGS {
    S_VALUE encoding;                  // --encoding NAME, of the comments
    std::vector<std::string> operands; // FONT
};

} // namespace

int verb_text(int argc, char *argv[])
{
    // The arguments and the encoding of the comments.
    S_TEXT_ARGS a;
    S_OPTIONS options = {{value_row(ENCODING_OPTION, nullptr, &a.encoding)}, "FONT", 1, 1, nullptr, nullptr};
    int status = parse_verb_args(argc, argv, options, &a.operands);
    if (status >= 0)
        return status;
    const std::string &font = a.operands[0];
    S_CODEC codec;
    S_FONT_VIEW f;
    if ((status = open_codec_and_font(font, a.encoding, &codec, &f)) != 0)
        return status;
    const S_LAYOUT &l = f.layout;
    std::string err, refusal = text_form_refusal(f);
    if (!refusal.empty()) {
        say(font, refusal);
        return 1;
    }

    // Its text, written a piece at a time.
    S_TEXT_LOSSES losses;
    bool written = font_to_text(f, &codec, stdout_sink, nullptr, &losses);
    if (!finish_stdout(&err) || !written) {
        say("standard output", err);
        return 1;
    }

    // What it left out or made up.
    if (losses.count_repaired)
        say(font, "the text lists all " + std::to_string(l.nblocks) + " blocks, and fontx make takes at most 255: without the block lines, it makes them from the glyphs' codes");
    if (losses.glyphs_missing > 0) {
        say(font, "the file ends " + counted(losses.glyphs_missing, "glyph") + " short, from code " +
                  hex_digits(losses.first_missing, l.single_byte ? 2 : 4, false) +
                  ": the text leaves them out, blank");
    }
    if (losses.bytes_beyond > 0)
        say(font, counted(losses.bytes_beyond, "byte") +
                  " beyond the last glyph left out");
    return losses.count_repaired || losses.glyphs_missing > 0 || losses.bytes_beyond > 0 ? 1 : 0;
}
