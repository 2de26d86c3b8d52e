// fontx transform: every glyph of a font through steps given in order,
// turned, mirrored, scaled, made bold, inverted or put in a new cell, into
// a font of the same name, code type, codes and block table, written by
// the one builder and writer. What the steps make of the cell is checked
// before any glyph is.
#include "verbs.h"

#include "codes.h"
#include "font_writer.h"
#include "glyph_steps.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const char *const HELP =
    "Writes to OUT the font of FONT's glyphs, each through the steps in the order\n"
    "given, with FONT's name, code type, codes and block table. OUT is written\n"
    "through a temporary file; - is standard output.\n";
const char *const HELP_END =
    "Each step may be given many times. Padding bits are clear in OUT. A cell is\n"
    "at most 255 x 255 dots after every step, and the font at most 64 MiB: a run\n"
    "that would make more is refused before any glyph is made.\n\n"
    "See fontx(1).\n";

const S_OPTION_WORDS ROTATE_OPTION = {"--rotate", "90|180|270", "90, 180 or 270"};
const S_OPTION_WORDS FLIP_OPTION = {"--flip", "h|v", "h or v"};
const S_OPTION_WORDS BOLD_OPTION = {"--bold", nullptr, nullptr};
const S_OPTION_WORDS INVERT_OPTION = {"--invert", nullptr, nullptr};
const S_OPTION_WORDS CELL_OPTION = {"--cell", "WxH", "WxH"};
const S_OPTION_WORDS OFFSET_OPTION = {"--offset", "X,Y", "X,Y"};

// The kind of each row's values in the list of steps: a step's own, or
// the offset of the --cell before it.
constexpr int OFFSET = -1;

struct S_TRANSFORM_ARGS {
    std::vector<S_VALUE> steps;        // in the order given
    std::vector<std::string> operands; // FONT OUT
};

// A whole number from -max to max, digits after an optional minus.
bool parse_signed(const std::string &s, long max, long *n)
{
    bool minus = !s.empty() && s[0] == '-';
    if (!parse_whole(s.substr(minus), 0, max, n))
        return false;
    *n = minus ? -*n : *n;
    return true;
}

// Two numbers split by sep, each by parse.
template <typename F> bool parse_pair(const std::string &s, char sep, F parse, long *a, long *b)
{
    std::size_t at = s.find(sep);
    return at != std::string::npos && parse(s.substr(0, at), a) && parse(s.substr(at + 1), b);
}

// The steps of the values given, each checked. Returns -1 to go on, else
// the status of the usage error it has said.
int parse_steps(const std::vector<S_VALUE> &given, std::vector<S_STEP> *steps)
{
    if (given.empty())
        return usage_error("no step given: give --rotate, --flip, --scale, --bold, --invert or --cell");
    bool offset_taken = false; // by the --cell before it
    for (const S_VALUE &v : given) {
        S_STEP s;
        s.kind = v.kind;
        long a = 0, b = 0;
        const std::string &t = v.typed;
        auto signed_dots = [](const std::string &d, long *n) { return parse_signed(d, 255, n); };
        int status = -1;
        switch (v.kind) {
        case STEP_ROTATE:
            if (t != "90" && t != "180" && t != "270")
                return usage_error("--rotate wants 90, 180 or 270, degrees clockwise, not '" + escaped(t, false) + "'");
            s.n = std::stoi(t);
            break;
        case STEP_FLIP:
            if (t != "h" && t != "v")
                return usage_error("--flip wants h (left to right) or v (top to bottom), not '" + escaped(t, false) +
                                   "'");
            s.n = t[0];
            break;
        case STEP_SCALE:
            if ((status = parse_whole_option(v, 2, 8, "a whole number from 2 to 8", &a)) >= 0)
                return status;
            s.n = static_cast<int>(a);
            break;
        case STEP_CELL:
            if (!parse_size(t, 255, &a, &b))
                return usage_error("--cell wants WxH, a width and a height of 1 to 255 dots (16x16), not '" +
                                   escaped(t, false) + "'");
            s.width = static_cast<int>(a);
            s.height = static_cast<int>(b);
            break;
        case OFFSET:
            if (!parse_pair(t, ',', signed_dots, &a, &b))
                return usage_error("--offset wants X,Y, dots right and down from -255 to 255 (-1,2), not '" +
                                   escaped(t, false) + "'");
            if (steps->empty() || steps->back().kind != STEP_CELL || offset_taken)
                return usage_error("--offset " + escaped(t, false) +
                                   " places the glyph in a new cell: give it right after its --cell WxH, once");
            steps->back().x = static_cast<int>(a);
            steps->back().y = static_cast<int>(b);
            offset_taken = true;
            continue;
        }
        steps->push_back(s);
        offset_taken = false;
    }
    return -1;
}

// Refuses, before any glyph is made, a run of steps that makes a cell over
// 255 dots a side or a font over the most fontx reads, and a table of more
// blocks than a file's count holds. Returns -1 to go on, else the status,
// having said why.
int refuse_result(const S_FONT_VIEW &f, const std::vector<S_STEP> &steps)
{
    const S_LAYOUT &l = f.layout;
    std::string overflow = blocks_overflow(l);
    if (!overflow.empty())
        return fail(f.path, overflow);
    S_CELL c = {l.width, l.height};
    for (const S_STEP &s : steps) {
        S_CELL next = step_cell(s, c);
        if (next.width > 255 || next.height > 255)
            return fail(f.path, step_words(s) + " makes the " + std::to_string(c.width) + " x " +
                                    std::to_string(c.height) + " cell " + std::to_string(next.width) + " x " +
                                    std::to_string(next.height) + " dots: a cell is at most 255 dots a side");
        c = next;
    }
    unsigned long long size = glyphs_start(l.single_byte, l.single_byte ? 0 : l.nblocks) +
                              static_cast<unsigned long long>(l.nglyphs) * row_bytes(static_cast<int>(c.width)) *
                                  c.height;
    if (size > FONTX_MAX_FILE)
        return fail(f.path, "glyphs of " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                                " dots make a font of " + grouped(size) + " bytes, more than the " +
                                std::to_string(FONTX_MAX_FILE >> 20) + " MiB that fontx reads");
    return -1;
}

// FONT's header and block table as they are, for glyphs of the last cell.
void header_of(const S_FONT_VIEW &f, const S_TRANSFORM &t, S_FONT_BUILDER *b)
{
    const S_LAYOUT &l = f.layout;
    builder_header(f, b);
    b->width = static_cast<int>(t.cells.back().width);
    b->height = static_cast<int>(t.cells.back().height);
    b->blocks_given = true;
    if (!l.single_byte)
        for (long i = 0; i < l.nblocks; i++)
            b->blocks.push_back({layout_block_start(f.image(), l, i), layout_block_end(f.image(), l, i)});
}

// The glyphs of a font through the steps, as the writer asks for them.
struct S_MAKING {
    const S_FONT_VIEW *font;
    S_TRANSFORM t;
};

void make_glyphs(long first, long n, unsigned char *out, void *context)
{
    S_MAKING *m = static_cast<S_MAKING *>(context);
    std::size_t out_bytes = transform_out_bytes(m->t);
    for (long i = 0; i < n; i++)
        transform_glyph(&m->t, m->font->image() + layout_glyph_offset(m->font->layout, first + i), out + out_bytes * i);
}

} // namespace

int verb_transform(int argc, char *argv[])
{
    // The arguments: the steps, in order, each checked before the font is read.
    S_TRANSFORM_ARGS a;
    S_OPTIONS options = {
        {list_row(ROTATE_OPTION, "turn each glyph clockwise; at 90 and 270 the cell's\nwidth and height swap",
                  &a.steps, STEP_ROTATE, OPTION_GROUPED),
         list_row(FLIP_OPTION, "mirror: h left to right, v top to bottom", &a.steps, STEP_FLIP, OPTION_GROUPED),
         list_row(SCALE_OPTION, "make each dot N x N dots, N from 2 to 8", &a.steps, STEP_SCALE, OPTION_GROUPED),
         list_row(BOLD_OPTION, "set each dot whose left neighbour is set; the cell\nstays as wide", &a.steps,
                  STEP_BOLD, OPTION_GROUPED),
         list_row(INVERT_OPTION, "flip every dot of the cell", &a.steps, STEP_INVERT, OPTION_GROUPED),
         list_row(CELL_OPTION, "put each glyph in a new cell of W x H dots, its top\nleft dot at the cell's own",
                  &a.steps, STEP_CELL, OPTION_GROUPED),
         list_row(OFFSET_OPTION, "right after --cell: the old top left dot at (X, Y)\nof the new cell, X and Y "
                                 "negative too; dots that\nfall outside are cut, and said",
                  &a.steps, OFFSET, OPTION_GROUPED)},
        "FONT OUT", 2, 2, HELP, HELP_END};
    int status = parse_verb_args(argc, argv, options, &a.operands);
    if (status >= 0)
        return status;
    std::vector<S_STEP> steps;
    if ((status = parse_steps(a.steps, &steps)) >= 0)
        return status;
    const std::string &font = a.operands[0], &out = a.operands[1];
    if ((status = refuse_out(font, out, true, "OUT is the font file itself; not replaced by its transform")) >= 0)
        return status;

    // The font, and what the steps make of it, before any glyph.
    S_FONT_VIEW f;
    if ((status = open_font_file(font, &f)) != 0)
        return status;
    const S_LAYOUT &l = f.layout;
    if (l.width == 0 || l.height == 0)
        return fail(font, "glyphs of " + std::to_string(l.width) + " x " + std::to_string(l.height) +
                              " dots: nothing to transform");
    if ((status = refuse_result(f, steps)) >= 0)
        return status;

    // Each glyph of the file through the steps as the writer lays the file
    // out, in place only once it is whole; those the file ends before are
    // written blank, as the writer fills a table's glyphs it lacks. Then
    // what was cut and lost.
    S_MAKING m = {&f, S_TRANSFORM()};
    transform_begin(&m.t, steps, {l.width, l.height});
    S_FONT_BUILDER b;
    header_of(f, m.t, &b);
    long in_file = static_cast<long>(std::min<int64_t>(glyphs_in_file(l), l.nglyphs));
    b.make = make_glyphs;
    b.make_context = &m;
    b.made = in_file;
    const S_TRANSFORM &t = m.t;
    S_BLOCK_PLAN plan;
    bool write_fault;
    std::string err, named = out == "-" ? "standard output" : out;
    if (!write_font(out, b, &plan, &write_fault, &err))
        return fail(write_fault ? named : font, err);
    for (std::size_t i = 0; i < steps.size(); i++)
        if (t.cut_dots[i] != 0)
            say(named, step_words(steps[i]) + " cuts " + grouped(t.cut_dots[i]) + plural(t.cut_dots[i], " dot", " dots") +
                           " off " + grouped(t.cut_glyphs[i]) + plural(t.cut_glyphs[i], " glyph", " glyphs") +
                           ": they fall outside the cell");
    if (in_file < l.nglyphs) {
        say(font, "the file ends before " + grouped(l.nglyphs - in_file) + " of its " + grouped(l.nglyphs) +
                      plural(l.nglyphs, " glyph", " glyphs") + ", from code " +
                      code_text(l, code_of_ordinal(f.image(), l, in_file)) + " (ordinal " + std::to_string(in_file) +
                      ") on: written blank");
        return 1;
    }
    return 0;
}
