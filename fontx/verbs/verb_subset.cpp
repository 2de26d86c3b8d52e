// fontx subset: a font that keeps only the glyphs of the characters and
// codes given, byte for byte, in the smallest file that holds them. The
// characters are looked up as find looks them up; the file is made by the
// one builder and writer, so a double-byte font gets its blocks anew.
#include "verbs.h"

#include "charsets.h"
#include "codes.h"
#include "encoding.h"
#include "font_writer.h"
#include "items.h"
#include "read_file.h"
#include "subset.h"

#include <set>
#include <string>
#include <vector>

namespace {

const char *const HELP =
    "Writes to OUT a font that holds only the glyphs of the characters and codes\n"
    "given, byte for byte, with FONT's name, size and code type: a double-byte font\n"
    "in the fewest blocks, a single-byte one with its 256 glyphs, the others blank.\n"
    "OUT is written through a temporary file; - is standard output.\n";
const char *const HELP_END =
    "Each may be given many times. A character not in the font is said on standard\n"
    "error, and the file is still written, with status 1; of a --charset, how many\n"
    "of its characters were kept, with status 0.\n\n"
    "See fontx(1).\n";

// What is to be kept, in the order given: the kinds of its list.
enum { KEEP_CHARS, KEEP_CHARS_FROM, KEEP_CODES, KEEP_CHARSET };

struct S_SUBSET_ARGS {
    S_VALUE encoding;                  // --encoding NAME, the characters'
    std::vector<S_VALUE> keep;         // --chars TEXT, --chars-from FILE, --codes FIRST-LAST, --charset NAME
    std::vector<std::string> operands; // FONT OUT
};

// What is kept so far, and what was said.
struct S_KEEPING {
    const S_FONT_VIEW *font;
    S_CODEC *codec;
    std::vector<long> index;
    std::vector<bool> kept = std::vector<bool>(0x10000, false);
    std::set<std::string> said; // items that have no glyph, each said once
    bool missing = false;       // some item has no glyph
};

void keep_items(S_KEEPING *k, const std::vector<S_ITEM> &items)
{
    for (const S_ITEM &item : items) {
        if (item.ok && item.code <= 0xFFFF && k->kept[item.code])
            continue;
        std::string key = item.utf8.empty() ? item.label + "\n" + item.error : item.utf8;
        if (k->said.count(key) != 0)
            continue;
        if (glyph_of_item(*k->font, k->index, item) < 0) {
            k->said.insert(key);
            k->missing = true;
            continue;
        }
        k->kept[item.code] = true;
    }
}

bool take_piece(const char *piece, std::size_t size, void *context)
{
    S_KEEPING *k = static_cast<S_KEEPING *>(context);
    std::vector<S_ITEM> items;
    items_of_lines(k->codec, std::string(piece, size), &items);
    keep_items(k, items);
    return true;
}

// The codes of a range that the font holds; says so where it holds none.
void keep_range(S_KEEPING *k, const std::string &range, unsigned first, unsigned last)
{
    bool any = false;
    for (unsigned long code = first; code <= last; code++) {
        if (k->index[code] < 0)
            continue;
        any = true;
        S_ITEM item{"", "", true, code, ""};
        if (glyph_of_item(*k->font, k->index, item) < 0)
            k->missing = true;
        else
            k->kept[code] = true;
    }
    if (!any) {
        say(k->font->path, "no code of " + range + " is in the font");
        k->missing = true;
    }
}

// The characters of a named set that the font holds, counted rather than
// said one by one: a set is a wish, its missing characters no fault.
bool keep_charset(S_KEEPING *k, const std::string &name)
{
    std::vector<unsigned long> cps;
    std::string err;
    if (!charset_chars(name, &cps, &err)) {
        say("--charset " + name + ": " + err);
        return false;
    }
    const S_LAYOUT &l = k->font->layout;
    unsigned long kept = 0, no_code = 0;
    for (unsigned long cp : cps) {
        unsigned long code;
        int nbytes;
        if (!code_of_char(k->codec, utf8_of(cp), &code, &nbytes) || code > 0xFFFF) {
            no_code++;
            continue;
        }
        long n = k->index[code];
        if (n < 0 || !glyph_in_file(l, n))
            continue;
        k->kept[code] = true;
        kept++;
    }
    unsigned long missing = cps.size() - kept - no_code;
    say(k->font->path, set_kept(name, kept, cps.size(),
                                {{no_code, "has no code in " + k->codec->name, "have no code in " + k->codec->name},
                                 {missing, "is not in the font", "are not in the font"}}));
    return true;
}

} // namespace

int verb_subset(int argc, char *argv[])
{
    // The arguments: what to keep, each --codes checked before the font is read.
    S_SUBSET_ARGS a;
    std::string charset_help = charset_option_help("... of the characters of a named set:");
    S_OPTIONS options = {
        {list_row(CHARS_OPTION, "keep the glyphs of these characters", &a.keep, KEEP_CHARS, OPTION_GROUPED),
         list_row(CHARS_FROM_OPTION, "... of the characters of a UTF-8 text file (- standard input)", &a.keep,
                  KEEP_CHARS_FROM, OPTION_GROUPED),
         list_row(CODES_OPTION, "... of the font's codes from FIRST to LAST, in hexadecimal", &a.keep, KEEP_CODES,
                  OPTION_GROUPED),
         list_row(CHARSET_OPTION, charset_help.c_str(), &a.keep, KEEP_CHARSET, OPTION_GROUPED),
         value_row(ENCODING_OPTION, "characters become codes in NAME, not the font's own", &a.encoding)},
        "FONT OUT", 2, 2, HELP, HELP_END};
    int status = parse_verb_args(argc, argv, options, &a.operands);
    if (status >= 0)
        return status;
    const std::string &font = a.operands[0], &out = a.operands[1];
    int stdin_users = font == "-";
    bool characters = false;
    for (const S_VALUE &v : a.keep) {
        unsigned first, last;
        if (v.kind == KEEP_CODES && (status = parse_codes_option(v, &first, &last)) >= 0)
            return status;
        if (v.kind == KEEP_CHARSET && (status = charset_option(v)) >= 0)
            return status;
        stdin_users += v.kind == KEEP_CHARS_FROM && v.typed == "-";
        characters = characters || v.kind != KEEP_CODES;
    }
    if (a.keep.empty())
        return usage_error("nothing to keep: give --chars, --chars-from or --codes");
    if (a.encoding.given && !characters)
        return usage_error("--encoding is for --chars and --chars-from: --codes are the font's own");
    if (stdin_users > 1)
        return usage_error("standard input (-) can be read once: as FONT or one --chars-from");
    if ((status = refuse_out(font, out, true, "OUT is the font file itself; not replaced by its subset")) >= 0)
        return status;

    // The font and, where characters are looked up, its encoding; then
    // what is kept, in the order given.
    S_CODEC codec;
    S_FONT_VIEW f;
    if ((status = characters ? open_codec_and_font(font, a.encoding, &codec, &f) : open_font_file(font, &f)) != 0)
        return status;
    S_KEEPING k;
    k.font = &f;
    k.codec = &codec;
    index_codes(f.image(), f.layout, &k.index);
    for (const S_VALUE &v : a.keep) {
        if (v.kind == KEEP_CHARS) {
            std::vector<S_ITEM> items;
            items_of_lines(&codec, v.typed, &items);
            keep_items(&k, items);
        } else if (v.kind == KEEP_CHARS_FROM) {
            std::string err;
            if (!read_lines(v.typed, take_piece, &k, &err)) {
                say(v.typed == "-" ? "standard input" : v.typed, err);
                return 2;
            }
        } else if (v.kind == KEEP_CHARSET) {
            if (!keep_charset(&k, v.typed))
                return 2;
        } else {
            unsigned first, last;
            parse_code_range(v.typed, &first, &last);
            keep_range(&k, v.typed, first, last);
        }
    }
    std::vector<unsigned> codes;
    for (unsigned code = 0; code < 0x10000; code++)
        if (k.kept[code])
            codes.push_back(code);
    if (codes.empty())
        return fail(font, "none of the characters and codes given is in the font: no file written");
    // A font's codes read as Unicode by a code below 0x8140: a subset of a
    // Unicode-coded font that kept only higher ones would read as CP932.
    bool space_added = f.unicode_coded && codes.front() >= 0x8140;
    if (space_added)
        codes.insert(codes.begin(), 0x20);

    // The file, in place only once it is whole; what merging blocks cost.
    S_FONT_BUILDER b;
    subset_builder(f, k.index, codes, &b);
    S_BLOCK_PLAN plan;
    bool write_fault;
    std::string err, named = out == "-" ? "standard output" : out;
    if (!write_font(out, b, &plan, &write_fault, &err))
        return fail(write_fault ? named : font, err);
    if (space_added)
        say(named, std::string("kept code 0x0020 (U+0020) too") + (k.index[0x20] < 0 || !glyph_in_file(f.layout, k.index[0x20]) ? ", blank," : ",") +
                       " so that its codes still read as Unicode");
    std::string cost = plan_cost(plan, builder_glyph_bytes(b));
    if (!cost.empty())
        say(named, cost);
    return k.missing ? 1 : 0;
}
