// fontx text: writes a font as its text form on standard output, every
// field and every glyph, each glyph's character as a comment; says on
// standard error what the text form could not keep.
#include "encoding.h"
#include "file_io.h"
#include "font.h"
#include "fontx_verbs.h"
#include "text_form.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct S_TEXT_ARGS {
    std::string encoding = "CP932";
    std::string font;
};

// 0 when the arguments are good, else the status to end with.
int parse_args(int argc, char *argv[], S_TEXT_ARGS *a, const S_VERB *verb)
{
    int fonts = 0;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            print_verb_usage(verb, stdout);
            return -1;
        }
        if (arg == "--encoding") {
            if (i + 1 == argc) {
                std::fprintf(stderr, "fontx text: --encoding wants the name of an encoding\n");
                print_verb_usage(verb, stderr);
                return 2;
            }
            a->encoding = argv[++i];
        } else if (arg.compare(0, 11, "--encoding=") == 0) {
            a->encoding = arg.substr(11);
        } else if (arg[0] == '-' && arg != "-") {
            std::fprintf(stderr, "fontx text: unknown option '%s'\n", arg.c_str());
            print_verb_usage(verb, stderr);
            return 2;
        } else {
            a->font = arg;
            fonts++;
        }
    }
    if (fonts != 1) {
        print_verb_usage(verb, stderr);
        return 2;
    }
    return 0;
}

bool to_stdout(const char *bytes, std::size_t n, void *)
{
    return std::fwrite(bytes, 1, n, stdout) == n;
}

void complain(const std::string &font, const std::string &what)
{
    std::fprintf(stderr, "fontx text: %s: %s\n", font.c_str(), what.c_str());
}

} // namespace

int verb_text(int argc, char *argv[])
{
    // The arguments and the encoding of the comments.
    S_TEXT_ARGS a;
    int status = parse_args(argc, argv, &a, find_verb("text"));
    if (status != 0)
        return status < 0 ? 0 : status;
    S_CODEC codec;
    std::string err;
    if (!codec_open(&codec, a.encoding, &err)) {
        std::fprintf(stderr, "fontx text: %s\n", err.c_str());
        return 2;
    }

    // The font, read by its code type.
    std::vector<unsigned char> image;
    std::size_t size;
    if (!load_font(a.font, &image, &size, &err)) {
        complain(a.font, err);
        codec_close(&codec);
        return 2;
    }
    S_LAYOUT l = take_layout(image.data(), size, READ_BY_CODE_TYPE);
    std::string refusal = text_form_refusal(image.data(), size, l);
    if (!refusal.empty()) {
        complain(a.font, refusal);
        codec_close(&codec);
        return 1;
    }

    // Its text, written a mebibyte at a time.
    S_TEXT_LOSSES losses;
    bool written = font_to_text(image.data(), l, &codec, to_stdout, nullptr, &losses);
    codec_close(&codec);
    if (!finish_stdout(&err) || !written) {
        complain("standard output", err);
        return 1;
    }

    // What it left out or made up.
    char code[8];
    if (losses.count_repaired)
        complain(a.font, "its block count byte says " + std::to_string(l.tnum) + ", but the file holds " +
                        std::to_string(l.nblocks) + " blocks: the text lists them all, and fontx make takes at most 255");
    if (losses.glyphs_missing > 0) {
        std::snprintf(code, sizeof code, l.single_byte ? "%02x" : "%04x", losses.first_missing);
        complain(a.font, "the file ends " + std::to_string(losses.glyphs_missing) + " glyph" +
                        (losses.glyphs_missing == 1 ? "" : "s") + " short, from code " + code +
                        ": the text leaves them out, blank");
    }
    if (losses.bytes_beyond > 0)
        complain(a.font, std::to_string(losses.bytes_beyond) + " byte" + (losses.bytes_beyond == 1 ? "" : "s") +
                        " beyond the last glyph left out");
    return losses.count_repaired || losses.glyphs_missing > 0 || losses.bytes_beyond > 0 ? 1 : 0;
}
