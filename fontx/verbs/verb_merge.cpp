// fontx merge [--encoding NAME]... FONT FONT... OUT: the glyphs of several fonts
// of one cell and code type in one font, such as icons put into a text font
// at codes it leaves free. Where several fonts hold a code, the first one's
// glyph wins; a font in another encoding gives its glyphs by character. The
// file is made by the one builder and writer.
#include "verbs.h"

#include "codes.h"
#include "encoding.h"
#include "font_writer.h"
#include "items.h"
#include "merge_fonts.h"

#include <climits>
#include <string>
#include <vector>

namespace {

const char *const HELP =
    "Writes to OUT one font of the glyphs of two FONTs or more, of one cell and one\n"
    "code type: where several hold a code, the first one's glyph. OUT has the first\n"
    "FONT's name; a double-byte font gets its blocks anew. A FONT in another encoding\n"
    "than the first's gives its glyphs by character, at the first font's codes of\n"
    "their characters. A single-byte font holds the codes whose glyphs have a dot.\n"
    "OUT is written through a temporary file; - is standard output.\n";
const char *const HELP_END =
    "How many codes each later FONT gave, and lost, is said on standard error, with\n"
    "status 0 where it lost them only to glyphs before them at the same codes; a\n"
    "glyph that has no place in the first font's encoding, or past its file's end,\n"
    "with status 1. Codes given that have no character in the first font's\n"
    "encoding are said too, with status 0.\n\n"
    "See fontx(1).\n";

struct S_MERGE_ARGS {
    std::vector<S_VALUE> encodings;    // --encoding NAME, each for the fonts after it
    std::vector<std::string> operands; // FONT FONT... OUT
};

struct S_MERGE_FONT {
    S_FONT_VIEW view;
    S_CODEC codec;
};

std::string cell_text(const S_LAYOUT &l) { return size_text(l.width, l.height); }

std::string code_type_text(const S_LAYOUT &l)
{
    return l.single_byte ? "single-byte font (code type 0)" : "double-byte font (code type 1)";
}

// Whether two names of encodings are one name, in any case.
bool same_name(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); i++) {
        char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
        char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 'a' + 'A') : b[i];
        if (x != y)
            return false;
    }
    return true;
}

// Opens the fonts, each in its encoding, and refuses a cell or a code type
// other than the first font's. 0, or the status to exit with, having said why.
// An encoding named is opened before its font, so that a misspelt name fails
// at once; a font's own only once every font is found fit, so that a
// refusal is not preceded by notes on fonts that are not merged.
int open_fonts(const S_MERGE_ARGS &a, std::size_t nfonts, std::vector<S_MERGE_FONT> *fonts)
{
    *fonts = std::vector<S_MERGE_FONT>(nfonts);
    for (std::size_t i = 0; i < nfonts; i++) {
        S_MERGE_FONT &f = (*fonts)[i];
        std::string path = input_name(a.operands[i]), err;
        const S_VALUE &encoding = encoding_for(a.encodings, static_cast<int>(i));
        if (encoding.given && !codec_open(&f.codec, encoding.typed, &err)) {
            say(err);
            return 2;
        }
        int status = open_font_file(a.operands[i], &f.view);
        if (status != 0)
            return status;
        const S_LAYOUT &l = f.view.layout, &first = (*fonts)[0].view.layout;
        std::string first_path = input_name(a.operands[0]);
        if (l.single_byte != first.single_byte) {
            say(path, "a " + code_type_text(l) + ", where " + first_path + " is a " + code_type_text(first) +
                          ": a merge is of fonts of one code type");
            return 2;
        }
        if (l.width != first.width || l.height != first.height) {
            std::string cell = std::to_string(first.width) + "x" + std::to_string(first.height);
            say(path, "glyphs of " + cell_text(l) + " dots, where " + first_path + " has " + cell_text(first) +
                          ": a merge is of fonts of one cell; fontx transform --cell " + cell +
                          " --offset X,Y puts its glyphs in that cell");
            return 2;
        }
    }
    for (std::size_t i = 0; i < nfonts; i++)
        if (!encoding_for(a.encodings, static_cast<int>(i)).given) {
            int status = open_own_codec((*fonts)[i].view, &(*fonts)[i].codec);
            if (status != 0)
                return status;
        }
    return 0;
}

// How a message names a code the font lost: its character, where it went
// by character and has one, else its code.
std::string lost_name(S_MERGE_FONT &f, bool by_character, unsigned code)
{
    std::string c = by_character ? char_of_code(&f.codec, code) : "";
    return c.empty() ? code_text(f.view.layout, code) : char_label(c);
}

// "gave 5 codes, lost 2 already held: 0x8260, 0x8261", each loss with its
// count and its first codes; the losses of the first font alone. Returns
// whether the font lost a glyph for more than a glyph before it, its own
// or an earlier font's, of the same code.
bool say_count(S_MERGE_FONT &f, const std::string &path, bool by_character, const std::string &target,
               const S_MERGE_COUNT &count, bool first)
{
    const char *single = f.view.layout.single_byte ? "one byte" : "two bytes";
    const std::string why[MERGE_LOSSES] = {
        "already held",
        "that it holds twice",
        "with no code of " + std::string(single) + " in " + target,
        "with no character in " + f.codec.name,
        "below 0x8140, which would make the codes read as Unicode",
        "past the end of the file",
    };
    std::vector<std::string> losses;
    long lost = 0;
    for (int k = 0; k < MERGE_LOSSES; k++) {
        if (count.lost[k] == 0)
            continue;
        lost += count.lost[k];
        std::string list;
        for (unsigned code : count.first[k])
            list += (list.empty() ? "" : ", ") + lost_name(f, by_character, code);
        losses.push_back(grouped(count.lost[k]) + " " + why[k] +
                         (count.lost[k] > static_cast<long>(count.first[k].size()) ? ", the first " : ": ") + list);
    }
    if (first && lost == 0 && count.no_char == 0)
        return false;
    std::string line = "gave " + grouped(count.gave) + plural(count.gave, " code", " codes") + ", lost ";
    if (losses.empty())
        line += "none";
    else if (losses.size() == 1)
        line += losses[0];
    else
        for (std::size_t k = 0; k < losses.size(); k++)
            line += (k == 0 ? grouped(lost) + ": " : "; ") + losses[k];
    if (count.no_char > 0) {
        // Given, but at codes that no text reaches in that encoding: most
        // often a font whose codes are Unicode, read as CP932.
        std::string list;
        for (unsigned code : count.first_no_char)
            list += (list.empty() ? "" : ", ") + code_text(f.view.layout, code);
        line += "; " + grouped(count.no_char) + " of them " + plural(count.no_char, "has", "have") +
                " no character in " + target + ", which no text reaches" +
                (count.no_char > static_cast<long>(count.first_no_char.size()) ? ", the first " : ": ") + list +
                " (give --encoding UCS-2BE before a font whose codes are Unicode)";
    }
    say(path, line);
    return lost > count.lost[LOSS_HELD] + count.lost[LOSS_TWICE];
}

} // namespace

int verb_merge(int argc, char *argv[])
{
    // The arguments: no --encoding after the last font, standard input
    // once, OUT none of the fonts.
    S_MERGE_ARGS a;
    S_OPTIONS options = {{list_row(ENCODING_OPTION, ENCODING_LIST_HELP, &a.encodings, 0)}, "FONT FONT... OUT", 3,
                         INT_MAX, HELP, HELP_END};
    int status = parse_verb_args(argc, argv, options, &a.operands);
    if (status >= 0)
        return status;
    std::size_t nfonts = a.operands.size() - 1;
    const std::string &out = a.operands[nfonts];
    if ((status = encodings_before_fonts(a.encodings, static_cast<int>(nfonts) - 1)) >= 0)
        return status;
    int from_stdin = 0;
    for (std::size_t i = 0; i < nfonts; i++)
        from_stdin += a.operands[i] == "-";
    if (from_stdin > 1)
        return usage_error("standard input (-) holds one font: give it once");
    for (std::size_t i = 0; i < nfonts; i++)
        if ((status = refuse_out(a.operands[i], out, true, "OUT is one of the fonts; not replaced by the merge")) >= 0)
            return status;

    // The fonts; which code of the merge comes from which font.
    std::vector<S_MERGE_FONT> fonts;
    if ((status = open_fonts(a, nfonts, &fonts)) != 0)
        return status;
    std::vector<S_MERGE_SOURCE> sources;
    for (S_MERGE_FONT &f : fonts)
        sources.push_back({&f.view, &f.codec, !same_name(f.codec.name, fonts[0].codec.name)});
    // A double-byte font read as CP932 reads as Unicode by a code below
    // 0x8140: one added would change the character of every code. Where
    // the first font is Unicode, or read in an encoding named for it,
    // there is no such reading to keep.
    const S_FONT_VIEW &first = fonts[0].view;
    bool keep_reading = !first.layout.single_byte && !first.unicode_coded && same_name(fonts[0].codec.name, "CP932");
    std::vector<S_MERGE_GLYPH> plan;
    std::vector<S_MERGE_COUNT> counts;
    plan_merge(sources, keep_reading, &plan, &counts);
    std::string named = out == "-" ? "standard output" : out;
    unsigned long long size = merge_file_size(sources, plan);
    if (size > FONTX_MAX_FILE)
        return fail(named, "the merge would be " + grouped(size) + " bytes, more than the " +
                               std::to_string(FONTX_MAX_FILE >> 20) + " MiB that fontx reads");

    // The file, in place only once it is whole; what each font gave and
    // lost, and what merging blocks cost.
    S_FONT_BUILDER b;
    merge_builder(sources, plan, &b);
    S_BLOCK_PLAN blocks;
    bool write_fault;
    std::string err;
    if (!write_font(out, b, &blocks, &write_fault, &err))
        return fail(named, err);
    for (std::size_t i = 0; i < nfonts; i++)
        if (say_count(fonts[i], input_name(a.operands[i]), sources[i].by_character, fonts[0].codec.name, counts[i],
                      i == 0))
            status = 1;
    std::string cost = plan_cost(blocks, builder_glyph_bytes(b));
    if (!cost.empty())
        say(named, cost);
    return status;
}
