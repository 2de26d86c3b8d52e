// fontx text: writes a font as its text form on standard output, every
// field and every glyph, each glyph's character as a comment; says on
// standard error what the text form could not keep.
#include "encoding.h"
#include "file_io.h"
#include "font.h"
#include "verbs.h"
#include "text_form.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool to_stdout(const char *bytes, std::size_t n, void *)
{
    return std::fwrite(bytes, 1, n, stdout) == n;
}

} // namespace

int verb_text(int argc, char *argv[])
{
    // The arguments and the encoding of the comments.
    S_VERB_ARGS a;
    int status = parse_verb_args(argc, argv, "e", 1, 1, &a);
    if (status >= 0)
        return status;
    const std::string &font = a.operands[0];
    S_CODEC codec;
    std::string err;
    if (!codec_open(&codec, a.encoding, &err)) {
        say(err);
        return 2;
    }

    // The font, read by its code type.
    std::vector<unsigned char> image;
    std::size_t size;
    if (!load_font(font, &image, &size, &err)) {
        say(font, err);
        codec_close(&codec);
        return 2;
    }
    S_LAYOUT l = take_layout(image.data(), size, READ_BY_CODE_TYPE);
    std::string refusal = text_form_refusal(image.data(), size, l);
    if (!refusal.empty()) {
        say(font, refusal);
        codec_close(&codec);
        return 1;
    }

    // Its text, written a mebibyte at a time.
    S_TEXT_LOSSES losses;
    bool written = font_to_text(image.data(), l, &codec, to_stdout, nullptr, &losses);
    codec_close(&codec);
    if (!finish_stdout(&err) || !written) {
        say("standard output", err);
        return 1;
    }

    // What it left out or made up.
    char code[8];
    if (losses.count_repaired)
        say(font, "its block count byte says " + std::to_string(l.tnum) + ", but the file holds " +
                  std::to_string(l.nblocks) + " blocks: the text lists them all, and fontx make takes at most 255");
    if (losses.glyphs_missing > 0) {
        std::snprintf(code, sizeof code, l.single_byte ? "%02x" : "%04x", losses.first_missing);
        say(font, "the file ends " + std::to_string(losses.glyphs_missing) + " glyph" +
                  (losses.glyphs_missing == 1 ? "" : "s") + " short, from code " + code +
                  ": the text leaves them out, blank");
    }
    if (losses.bytes_beyond > 0)
        say(font, std::to_string(losses.bytes_beyond) + " byte" + (losses.bytes_beyond == 1 ? "" : "s") +
                  " beyond the last glyph left out");
    return losses.count_repaired || losses.glyphs_missing > 0 || losses.bytes_beyond > 0 ? 1 : 0;
}
