// fontx render [--encoding NAME] [--text TEXT] [--wrap DOTS | --canvas WxH]
// [-o OUT.png] [--scale N] [--margin N] [--fg RRGGBB] [--bg RRGGBB] FONT...:
// a text drawn as a display draws it from a set of fonts, such as a
// single-byte font for ASCII and half-width kana and a double-byte one for
// the rest: each character from the first font that has it. On the
// terminal in half blocks, or as a PNG file; --canvas draws it on a
// display of that size.
#include "verbs.h"

#include "codes.h"
#include "encoding.h"
#include "file_io.h"
#include "font_set.h"
#include "items.h"
#include "png_write.h"
#include "read_file.h"
#include "render_text.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

const char *const HELP =
    "Draws the text (--text, else standard input, UTF-8) in the fonts: each character\n"
    "from the first FONT that has it, glyphs left to right, each line as tall as its\n"
    "tallest cell, bottoms in line. On the terminal in half blocks, one column a dot\n"
    "and two rows of dots a line, or as a PNG file.\n";
const char *const HELP_END =
    "A character in no font is drawn as an empty box of the first font's cell.\n"
    "On a canvas, the lines of text below it are cut and said, with status 1;\n"
    "on the terminal it stands in a frame, blank dots and all.\n"
    "See fontx(1).\n";

struct S_RENDER_ARGS {
    std::vector<S_VALUE> encodings;    // --encoding NAME, each for the fonts after it
    S_VALUE text;                      // --text TEXT, which may be empty
    S_VALUE wrap;                      // --wrap DOTS
    S_VALUE canvas;                    // --canvas WxH
    S_VALUE png;                       // -o OUT.png
    S_VALUE scale;                     // --scale N
    S_VALUE margin;                    // --margin N
    S_VALUE fg, bg;                    // --fg RRGGBB, --bg RRGGBB
    std::vector<std::string> operands; // FONT...
    std::string out;                   // -o's OUT.png
};

constexpr int DEFAULT_SCALE = 4;
constexpr long WRAP_MAX = 1000000;
constexpr long MARGIN_MAX = 10000;

// A display's size in dots: W and H, each from 1 to WRAP_MAX.
struct S_CANVAS {
    long width = 0, height = 0;
};

// --canvas WxH, where given, into *c. Returns -1 to go on, else the
// status of the usage error it has said.
int parse_canvas_option(const S_VALUE &v, S_CANVAS *c)
{
    if (!v.given)
        return -1;
    if (!parse_size(v.typed, WRAP_MAX, &c->width, &c->height))
        return usage_error("--canvas wants WxH, the display's width and height in dots, each from 1 to " +
                           std::to_string(WRAP_MAX) + " (320x240), not '" + escaped(v.typed, false) + "'");
    return -1;
}

// A colour of --fg or --bg, where given, into rgb: RRGGBB, six hexadecimal
// digits, # before them or not. Returns -1 to go on, else the status of
// the usage error it has said.
int parse_colour_option(const S_VALUE &v, unsigned char *rgb)
{
    if (!v.given)
        return -1;
    std::string digits = v.typed.compare(0, 1, "#") == 0 ? v.typed.substr(1) : v.typed;
    bool hex = digits.size() == 6;
    for (std::size_t i = 0; hex && i < 6; i++)
        hex = hex_value(digits[i]) >= 0;
    if (!hex)
        return usage_error(std::string(v.name) + " wants a colour as RRGGBB, six hexadecimal digits (FFB000), not '" +
                           escaped(v.typed, false) + "'");
    for (int i = 0; i < 3; i++)
        rgb[i] = static_cast<unsigned char>(hex_value(digits[2 * i]) << 4 | hex_value(digits[2 * i + 1]));
    return -1;
}

// Why control characters and their like are not drawn, by name.
std::string faceless_kind(const std::string &utf8)
{
    if (utf8 == "\t")
        return "a tab";
    if (utf8 == "\u2028")
        return "a line separator";
    if (utf8 == "\u2029")
        return "a paragraph separator";
    return "a control character";
}

// The glyph of the one character utf8 in the first font that has it (see
// set_font_code), or an empty box of the first font's cell, each failure
// said on standard error.
S_TEXT_GLYPH look_up(std::vector<S_SET_FONT> &fonts, const std::string &utf8, int *status)
{
    for (std::size_t i = 0; i < fonts.size(); i++) {
        S_SET_FONT &f = fonts[i];
        const S_LAYOUT &l = f.view.layout;
        unsigned long code;
        int nbytes;
        if (set_font_code(&f, utf8, &code, &nbytes) != SET_CODE)
            continue;
        long n = set_font_ordinal(f, code);
        if (n < 0)
            continue;
        if (!glyph_in_file(l, n)) {
            say(f.view.path, char_label(utf8) + ", code " + code_text(l, code) +
                                 ", is missing: the file ends before its glyph, ordinal " + std::to_string(n));
            *status = 1;
            continue;
        }
        return {static_cast<int>(i), n};
    }
    say(char_label(utf8) + " is in none of the fonts");
    *status = 1;
    return {0, -1};
}

// The glyphs of the text, line ends among them. Bytes that are not UTF-8
// are left out, and said once, as is each character that is not drawn.
std::vector<S_TEXT_GLYPH> glyphs_of_text(std::vector<S_SET_FONT> &fonts, const std::string &text,
                                         const std::string &source, int *status)
{
    std::vector<S_TEXT_GLYPH> glyphs;
    glyphs.reserve(text.size());
    // Each character is looked up once, by its bytes: a glyph, or NOT_DRAWN.
    const S_TEXT_GLYPH NOT_DRAWN = {-2, 0};
    std::unordered_map<uint32_t, S_TEXT_GLYPH> found;
    found.reserve(std::min<std::size_t>(text.size(), 1 << 16));
    std::size_t stray = 0, first_stray = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t len = utf8_length(text, at);
        if (len == 0) {
            if (stray++ == 0)
                first_stray = at;
            at++;
            continue;
        }
        // A line ends at LF, or CR LF.
        if (text[at] == '\n' || (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')) {
            if (text[at] == '\n')
                glyphs.push_back(LINE_END);
            at++;
            continue;
        }
        uint32_t key = 0;
        for (std::size_t i = at; i < at + len; i++)
            key = key << 8 | static_cast<unsigned char>(text[i]);
        auto g = found.find(key);
        if (g == found.end()) {
            std::string utf8 = text.substr(at, len);
            if (has_face(utf8)) {
                g = found.emplace(key, look_up(fonts, utf8, status)).first;
            } else {
                say(char_label(utf8) + " is " + faceless_kind(utf8) + ": not drawn");
                g = found.emplace(key, NOT_DRAWN).first;
            }
        }
        at += len;
        if (g->second.font != NOT_DRAWN.font)
            glyphs.push_back(g->second);
    }
    if (stray > 0) {
        std::string byte = stray_byte(text, first_stray);
        say(source, stray == 1 ? byte + " is not valid UTF-8: left out"
                               : grouped(stray) + " bytes that are not valid UTF-8 left out, the first " +
                                     byte.substr(5));
        *status = 1;
    }
    return glyphs;
}

// Opens the fonts of the operands, each with its codec; 0, or the status
// to exit with, having said why.
int open_fonts(const S_RENDER_ARGS &a, std::vector<S_SET_FONT> *fonts)
{
    fonts->reserve(a.operands.size());
    for (std::size_t i = 0; i < a.operands.size(); i++) {
        const std::string &path = a.operands[i];
        const S_VALUE &encoding = encoding_for(a.encodings, static_cast<int>(i));
        fonts->emplace_back();
        S_SET_FONT &f = fonts->back();
        int status = open_set_font(path, encoding, &f);
        if (status != 0) {
            fonts->pop_back();
            return status;
        }
        std::string why = undrawable(f.view);
        if (!why.empty())
            return fail(path, why);
    }
    return 0;
}

// The canvas on the terminal, in its frame, written out some hundred
// kilobytes at a time; where it is wider than the window, says so.
int draw_canvas(const S_TEXT_PICTURE &picture, const std::vector<unsigned char> &dots, int status)
{
    int columns = terminal_columns(0);
    if (columns > 0 && picture.width + 2 > columns)
        say("the canvas and its frame take " + std::to_string(picture.width + 2) + " columns, more than the window's " +
            std::to_string(columns) + ": its lines wrap there; -o OUT.png draws it whole");
    std::string edge = canvas_edge(picture, true);
    std::fwrite(edge.data(), 1, edge.size(), stdout);
    long long rows = 2 * std::max<long long>(1, (1 << 17) / (3 * picture.width + 7));
    std::unique_ptr<char[]> out(new char[canvas_rows_room(picture, 0, rows)]);
    for (long long first = 0; first < picture.height; first += rows) {
        char *end = canvas_rows(picture, dots, first, std::min(picture.height, first + rows), out.get());
        std::fwrite(out.get(), 1, static_cast<std::size_t>(end - out.get()), stdout);
    }
    return write_and_finish(canvas_edge(picture, false), status);
}

} // namespace

int verb_render(int argc, char *argv[])
{
    // The arguments.
    S_RENDER_ARGS a;
    S_OPTIONS options = {
        {list_row(ENCODING_OPTION, ENCODING_LIST_HELP, &a.encodings, 0),
         value_row({"--text", "TEXT", "the text to draw"}, "the text to draw; a line feed in it starts a line", &a.text,
                   OPTION_MAY_BE_EMPTY),
         value_row({"--wrap", "DOTS", "a number of dots"},
                   "break each line before the glyph that would cross DOTS dots\n"
                   "(on a terminal, the window's width unless given)",
                   &a.wrap),
         value_row({"--canvas", "WxH", "a size"},
                   "draw on a display of W x H dots: lines wrap at W, and those\n"
                   "below H are cut (not with --wrap)",
                   &a.canvas),
         value_row({"-o", "OUT.png", "a file name"},
                   "write a PNG file instead, through a temporary file; - is\nstandard output", &a.png),
         value_row(SCALE_OPTION, "pixels a dot of the PNG each way (1 to 100; 4 by default)", &a.scale),
         value_row({"--margin", "N", "a number of dots"}, "N blank dots around the PNG's picture (0 by default)",
                   &a.margin),
         value_row({"--fg", "RRGGBB", "a colour"}, "the colour of the PNG's dots, in hexadecimal (000000)", &a.fg),
         value_row({"--bg", "RRGGBB", "a colour"}, "the colour of the rest of the PNG (FFFFFF)", &a.bg)},
        "FONT...", 1, INT_MAX, HELP, HELP_END};
    int status = parse_verb_args(argc, argv, options, &a.operands);
    if (status >= 0)
        return status;
    if ((status = encodings_before_fonts(a.encodings, static_cast<int>(a.operands.size()) - 1)) >= 0)
        return status;
    bool to_png = a.png.given;
    a.out = a.png.typed;
    bool text_given = a.text.given;
    long wrap = 0;
    if ((status = parse_whole_option(a.wrap, 1, WRAP_MAX, "a whole number of dots from 1 to " + std::to_string(WRAP_MAX),
                                     &wrap)) >= 0)
        return status;
    int scale = DEFAULT_SCALE;
    if ((status = parse_scale_option(a.scale, &scale)) >= 0)
        return status;
    if (!to_png && a.scale.given)
        return usage_error("--scale is the size of a dot of a PNG file: it goes with -o OUT.png");
    S_CANVAS canvas;
    if ((status = parse_canvas_option(a.canvas, &canvas)) >= 0)
        return status;
    if (a.canvas.given && a.wrap.given)
        return usage_error("--canvas wraps the text at its width: give --canvas or --wrap, not both");
    long margin = 0;
    if ((status = parse_whole_option(a.margin, 0, MARGIN_MAX,
                                     "a whole number of dots from 0 to " + std::to_string(MARGIN_MAX), &margin)) >= 0)
        return status;
    // Paper, then ink: the indexes of text_pixels.
    unsigned char colours[6] = {255, 255, 255, 0, 0, 0};
    if ((status = parse_colour_option(a.fg, colours + 3)) >= 0 || (status = parse_colour_option(a.bg, colours)) >= 0)
        return status;
    for (const S_VALUE *v : {&a.margin, &a.fg, &a.bg})
        if (!to_png && v->given)
            return usage_error(std::string(v->name) + (v == &a.margin ? " is blank dots around" : " is a colour of") +
                               " a PNG file's picture: it goes with -o OUT.png");
    int from_stdin = text_given ? 0 : 1;
    for (const std::string &path : a.operands)
        from_stdin += path == "-";
    if (from_stdin > 1)
        return usage_error(text_given ? "standard input (-) holds one font: give it once"
                                      : "standard input holds the text: give it with --text to read a font from -");
    for (const std::string &path : a.operands)
        if (to_png && same_file(path, a.out)) {
            say(a.out, "is one of the fonts; not replaced by the picture");
            return 2;
        }
    if (to_png && png_name_refused(a.out, "-o"))
        return 2;
    if (to_png && out_is_terminal(a.out, "OUT.png"))
        return 1;
    if (to_png && out_unreplaceable(a.out))
        return 1;

    // The fonts, then the text.
    std::vector<S_SET_FONT> fonts;
    if ((status = open_fonts(a, &fonts)) != 0)
        return status;
    std::string text = a.text.typed;
    if (!text_given) {
        // The same bound as find's: a page of text is some kilobytes.
        S_BYTES bytes;
        std::string err;
        if (!read_whole("-", ITEMS_TEXT_MAX, 0, &bytes, &err)) {
            say("standard input", err.compare(0, 12, "larger than ") == 0 ? err + ": give less text at a time" : err);
            return 2;
        }
        text.assign(reinterpret_cast<const char *>(bytes.data), bytes.size);
    }
    for (S_SET_FONT &f : fonts)
        index_for(f.view, text.size(), &f.index);
    std::vector<S_TEXT_GLYPH> glyphs = glyphs_of_text(fonts, text, text_given ? "--text" : "standard input", &status);

    // The picture: on a terminal, lines no wider than its window.
    std::vector<const S_FONT_VIEW *> views;
    for (const S_SET_FONT &f : fonts)
        views.push_back(&f.view);
    if (a.canvas.given)
        wrap = canvas.width;
    else if (wrap == 0 && !to_png && isatty(1))
        wrap = terminal_columns(0);
    S_TEXT_PICTURE picture = lay_out_text(glyphs, views, wrap);
    S_CANVAS_CUT cut;
    if (a.canvas.given)
        cut = fit_canvas(&picture, canvas.width, canvas.height);
    long long shown = a.canvas.given ? canvas.width : picture.width;
    long long width = (shown + 2 * margin) * (to_png ? scale : 1);
    long long height = (picture.height + 2 * margin) * (to_png ? scale : 1);
    if (to_png && (picture.width == 0 || picture.height == 0)) {
        say("the text holds nothing to draw: no picture written");
        return 1;
    }
    // Whether the picture fits with a margin of m dots and dots of s pixels
    // (dots first: pixels could pass what a long long holds); where it
    // would without the margin, the margin is what to make smaller.
    auto fits = [&](long long m, long long s, bool side) {
        long long w = (shown + 2 * m) * s, h = (picture.height + 2 * m) * s;
        return side ? w <= PNG_SIDE_MAX && h <= PNG_SIDE_MAX
                    : (picture.width + 2 * m) * (picture.height + 2 * m) <= PNG_MAX_PIXELS && w * h <= PNG_MAX_PIXELS;
    };
    std::string smaller = a.canvas.given ? "a smaller --canvas" : "less text";
    long long s = to_png ? scale : 1;
    if (!fits(margin, s, false)) {
        std::string fix = margin > 0 && fits(0, s, false) ? "a smaller --margin" : smaller;
        say(std::string(to_png ? "the picture would be " : "the drawing would be ") + size_text(width, height) +
            (to_png ? " pixels" : " dots") + ", more than " + std::to_string(PNG_MAX_PIXELS / 1000000) +
            " million; " + (to_png && scale > 1 && fits(margin, 1, false) ? "try --scale 1, or " + fix : "give " + fix));
        return 1;
    }
    if (to_png && !fits(margin, s, true)) {
        say("the picture would be " + size_text(width, height) + " pixels, more than " +
            std::to_string(PNG_SIDE_MAX) + " a side, which PNG readers refuse; " +
            (margin > 0 && fits(0, s, true) ? "give a smaller --margin"
             : a.canvas.given ? (scale > 1 ? "try a smaller --scale"
                                 : margin > 0 ? "give a smaller --canvas or --margin"
                                              : "give a smaller --canvas")
             : width > PNG_SIDE_MAX ? "try --wrap DOTS"
                                    : "give less text"));
        return 1;
    }
    std::vector<unsigned char> dots;
    draw_text(picture, glyphs, views, &dots);
    if (a.canvas.given) {
        if (picture.width > canvas.width)
            crop_width(&picture, canvas.width, &dots);
        if (cut.lines > 0) {
            say(grouped(cut.lines) + plural(cut.lines, " line", " lines") + " of text, " + grouped(cut.glyphs) +
                plural(cut.glyphs, " character", " characters") + ", below the canvas's " + grouped(canvas.height) +
                plural(canvas.height, " dot", " dots") + " of height: cut");
            status = 1;
        }
        if (cut.wide > 0) {
            say(grouped(cut.wide) + plural(cut.wide, " character", " characters") + " wider than the canvas's " +
                grouped(canvas.width) + plural(canvas.width, " dot", " dots") + ": cut at its right edge");
            status = 1;
        }
    }

    // The PNG file, written whole or not at all.
    if (to_png) {
        std::vector<unsigned char> pixels;
        text_pixels(picture, dots, scale, static_cast<int>(margin), &pixels);
        std::string png, err;
        if (!png_of_palette(pixels.data(), width, height, colours, 2, &png, &err) ||
            !write_replacing(a.out, png, &err))
            return fail(a.out == "-" ? "standard output" : a.out, err);
        return status;
    }
    if (a.canvas.given)
        return draw_canvas(picture, dots, status);

    // The drawing, written out some hundred kilobytes at a time from a
    // buffer that no line's drawing has to fill first.
    long long rows = 2 * std::max<long long>(1, (1 << 17) / (3 * picture.width + 1));
    std::unique_ptr<char[]> out(new char[half_block_rows_room(picture, 0, rows)]);
    for (long long first = 0; first < picture.height; first += rows) {
        char *end = half_block_rows(picture, dots, first, std::min(picture.height, first + rows), out.get());
        std::fwrite(out.get(), 1, static_cast<std::size_t>(end - out.get()), stdout);
    }
    return write_and_finish("", status);
}
