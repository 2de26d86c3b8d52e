// fontx diff [--encoding NAME]... [-q] [--padding] A B: two fonts compared
// by code, as diff(1) compares two files: what differs in their headers,
// the codes only one holds and the glyphs that differ, each drawn, then
// one line that counts them. Status 0 where every code has the same glyph
// in both, 1 where not, 2 on trouble.
#include "verbs.h"

#include "code_table.h"
#include "codes.h"
#include "diff_drawing.h"
#include "encoding.h"
#include "file_io.h"
#include "font_diff.h"
#include "glyph_frames.h"
#include "pieces.h"

#include <clocale>
#include <string>
#include <vector>

namespace {

const char *const HELP =
    "Compares font A with font B code by code, as diff(1) compares files: first what\n"
    "differs in their names, cells, code types and encodings, then the codes only\n"
    "in A, the codes only in B and the glyphs that differ, each drawn in half\n"
    "blocks (A's glyph left of B's), then one line that counts them.\n";
const char *const HELP_END =
    "Glyphs of different cells are laid over one another at their top left\n"
    "corners, each blank beyond its own cell. Codes are compared as numbers, each\n"
    "shown with its character in its own font's encoding.\n"
    "Status 0 where every code has the same glyph in both fonts, 1 where not, 2 on\n"
    "trouble (a file that cannot be read, is not a font, or ends before a glyph).\n\n"
    "See fontx(1).\n";

struct S_DIFF_ARGS {
    std::vector<S_VALUE> encodings;    // --encoding NAME, each for the fonts after it
    bool quiet = false;                // -q
    bool padding = false;              // --padding
    std::vector<std::string> operands; // A B
};

// One of the two fonts: its view, the encoding of its characters, and
// the characters of the codes drawn.
struct S_SIDE {
    const char *letter; // "A" or "B"
    S_FONT_VIEW view;
    S_CODEC codec;
    S_CODE_TABLE faces;
};

// "WHAT: X in A, Y in B", where x and y differ.
void differing(const char *what, const std::string &x, const std::string &y, const char *so, std::string *out)
{
    if (x != y)
        *out += std::string(what) + ": " + x + " in A, " + y + " in B" + so + "\n";
}

// What differs in the fonts' headers and encodings, a line each.
std::string header_differences(const S_SIDE &a, const S_SIDE &b)
{
    const S_LAYOUT &la = a.view.layout, &lb = b.view.layout;
    auto cell = [](const S_LAYOUT &l) { return std::to_string(l.width) + " x " + std::to_string(l.height); };
    auto type = [](const S_LAYOUT &l) { return std::string(l.single_byte ? "single-byte" : "double-byte"); };
    std::string out;
    differing("name", "\"" + escaped(name_field(a.view.image()), true) + "\"",
              "\"" + escaped(name_field(b.view.image()), true) + "\"", "", &out);
    differing("cell", cell(la), cell(lb), "; glyphs compared at their top left corners",
              &out);
    differing("code type", type(la), type(lb), "; 0x41 is compared with 0x0041", &out);
    differing("encoding", a.codec.name, b.codec.name, "; codes compared as numbers", &out);
    return out;
}

// The glyph of code in one font, labelled "A 0x8260 Ａ".
S_DIFF_GLYPH side_glyph(const S_SIDE &s, const S_CODE_GLYPHS &g, unsigned code)
{
    const S_LAYOUT &l = s.view.layout;
    std::string label = std::string(s.letter) + " " + code_text(l, code);
    int width = static_cast<int>(label.size());
    std::string face(table_face(s.faces, code));
    int face_columns = face.empty() ? -1 : columns_of(face);
    if (face_columns >= 0) {
        label += " " + face;
        width += 1 + face_columns;
    }
    const unsigned char *glyph = s.view.image() + layout_glyph_offset(l, g.index[code]);
    return {label, width, glyph, l.width, l.height, l.row_size};
}

// The characters of the codes that are drawn, in each font's encoding.
void make_faces(S_SIDE *a, S_SIDE *b, const S_FONT_DIFF &d)
{
    std::vector<bool> in_a(0x10000, false), in_b(0x10000, false);
    for (unsigned code : d.only_a)
        in_a[code] = true;
    for (unsigned code : d.only_b)
        in_b[code] = true;
    for (unsigned code : d.differ)
        in_a[code] = in_b[code] = true;
    make_code_table(&a->codec, in_a, &a->faces);
    make_code_table(&b->codec, in_b, &b->faces);
}

// The sections of the differences: a heading, then the glyphs drawn.
void draw_differences(const S_SIDE &a, const S_SIDE &b, const S_FONT_DIFF &d, bool said, S_PIECES *out)
{
    int columns = terminal_columns(80);
    struct {
        const std::vector<unsigned> *codes;
        const char *one, *many;
    } sections[] = {{&d.only_a, "code only in A:", "codes only in A:"},
                    {&d.only_b, "code only in B:", "codes only in B:"},
                    {&d.differ, "glyph differs:", "glyphs differ:"}};
    for (const auto &section : sections) {
        const std::vector<unsigned> &codes = *section.codes;
        if (codes.empty())
            continue;
        out->put((said ? "\n" : "") + grouped(codes.size()) + " " + plural(codes.size(), section.one, section.many) +
                 "\n");
        said = true;
        std::vector<S_DIFF_ENTRY> entries;
        entries.reserve(codes.size());
        for (unsigned code : codes) {
            S_DIFF_ENTRY e;
            if (section.codes != &d.only_b)
                e.push_back(side_glyph(a, d.a, code));
            if (section.codes != &d.only_a)
                e.push_back(side_glyph(b, d.b, code));
            entries.push_back(e);
        }
        draw_entries(entries, columns, out);
    }
}

std::string summary(const S_FONT_DIFF &d)
{
    return grouped(d.only_a.size()) + " " + plural(d.only_a.size(), "code", "codes") + " only in A, " +
           grouped(d.only_b.size()) + " only in B, " + grouped(d.differ.size()) + " " +
           plural(d.differ.size(), "glyph differs", "glyphs differ") + ", " + grouped(d.same) + " the same\n";
}

// Says where a file ends before glyphs that codes have; whether it does.
bool said_missing(const S_SIDE &s, const S_CODE_GLYPHS &g)
{
    if (g.missing == 0)
        return false;
    say(s.view.path, "the file ends before glyph " + std::to_string(g.first_missing) + ": the glyphs of " +
                         grouped(g.missing) + " " + plural(g.missing, "code are", "codes are") +
                         " missing, and those codes are taken as not in the font");
    return true;
}

} // namespace

int verb_diff(int argc, char *argv[])
{
    // The arguments, then the two fonts, each with its encoding.
    S_DIFF_ARGS a;
    S_OPTIONS options = {
        {list_row(ENCODING_OPTION,
                  "the encoding of the fonts after it, up to the next\n"
                  "--encoding, that shows their codes as characters (default:\n"
                  "each font's own, CP932, or UCS-2BE for a font whose codes\n"
                  "are Unicode)",
                  &a.encodings, 0),
         flag_row("-q", "the summary line alone", &a.quiet),
         flag_row("--padding", "count the padding bits beyond the width as dots, so that\n"
                               "glyphs that differ only there differ",
                  &a.padding)},
        "A B", 2, 2, HELP, HELP_END};
    int status = parse_verb_args(argc, argv, options, &a.operands);
    if (status >= 0)
        return status;
    if ((status = encodings_before_fonts(a.encodings, 1)) >= 0)
        return status;
    if (a.operands[0] == "-" && a.operands[1] == "-")
        return usage_error("standard input (-) holds one font: give it once");
    S_SIDE sides[2];
    for (int i = 0; i < 2; i++) {
        sides[i].letter = i == 0 ? "A" : "B";
        // Every failure to read a font is trouble, as diff(1) has it.
        if (open_codec_and_font(a.operands[i], encoding_for(a.encodings, i), &sides[i].codec, &sides[i].view) != 0)
            return 2;
    }
    S_SIDE &sa = sides[0], &sb = sides[1];

    // The comparison, then what it found.
    S_FONT_DIFF d;
    diff_fonts(sa.view, sb.view, a.padding, &d);
    bool trouble = said_missing(sa, d.a);
    trouble = said_missing(sb, d.b) || trouble;
    S_PIECES out(stdout_sink, nullptr);
    bool said = false;
    if (!a.quiet) {
        std::string header = header_differences(sa, sb);
        out.put(header);
        said = !header.empty();
        // Widths as a UTF-8 terminal counts them, whatever the user's locale.
        if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr)
            std::setlocale(LC_CTYPE, "en_US.UTF-8");
        make_faces(&sa, &sb, d);
        draw_differences(sa, sb, d, said, &out);
        said = said || !d.only_a.empty() || !d.only_b.empty() || !d.differ.empty();
    }
    out.put((said ? "\n" : "") + summary(d));
    out.flush();
    // Output that could not be written is trouble too.
    bool differ = !d.only_a.empty() || !d.only_b.empty() || !d.differ.empty();
    return write_and_finish("", 0) != 0 || trouble ? 2 : differ ? 1 : 0;
}
