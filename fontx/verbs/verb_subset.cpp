// fontx subset: a font that keeps only the glyphs of the characters and
// codes given, byte for byte, in the smallest file that holds them; of a
// pair or more of fonts, each character in the first that holds it, as
// render takes it (see font_set.h), and the codes in each. The characters
// are looked up as find looks them up; the files are made by the one
// builder and writer, so a double-byte font gets its blocks anew.
#include "verbs.h"

#include "charsets.h"
#include "codes.h"
#include "encoding.h"
#include "font_set.h"
#include "font_writer.h"
#include "items.h"
#include "read_file.h"
#include "subset.h"

#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

const char *const HELP =
    "Writes to OUT a font that holds only the glyphs of the characters and codes\n"
    "given, byte for byte, with FONT's name, size and code type: a double-byte font\n"
    "in the fewest blocks, a single-byte one with its 256 glyphs, the others blank.\n"
    "Of several FONT OUT pairs, each character goes to the first FONT that has it,\n"
    "as render takes it, and --codes to every FONT. Each OUT is written through a\n"
    "temporary file; - is standard output.\n";
const char *const HELP_END =
    "Each may be given many times. A character in no FONT is said on standard\n"
    "error, and the files are still written, with status 1; of a --charset, how\n"
    "many of its characters were kept, with status 0.\n\n"
    "See fontx(1).\n";

// What is to be kept, in the order given: the kinds of its list.
enum { KEEP_CHARS, KEEP_CHARS_FROM, KEEP_CODES, KEEP_CHARSET };

struct S_SUBSET_ARGS {
    std::vector<S_VALUE> encodings;    // --encoding NAME, each for the FONTs after it
    std::vector<S_VALUE> keep;         // --chars TEXT, --chars-from FILE, --codes FIRST-LAST, --charset NAME
    std::vector<std::string> operands; // FONT OUT [FONT OUT]...
};

// What is kept so far in each font, and what was said.
struct S_KEEPING {
    std::vector<S_SET_FONT> fonts;
    std::vector<std::vector<bool>> kept;                           // of each font, by code
    std::vector<bool> done = std::vector<bool>(0x110000, false); // characters kept or said, by code point
    std::set<std::string> said;                                    // text that is not UTF-8, each said once
    bool missing = false;                                          // something given is in no font
};

// The first font that holds the one character utf8, whose glyph is then
// kept, or -1. A glyph past the end of a short file is looked for in the
// next font; where said_short is given, it is said, a fault, and
// *said_short set.
int keep_in_first(S_KEEPING *k, const std::string &utf8, bool *said_short)
{
    for (std::size_t i = 0; i < k->fonts.size(); i++) {
        S_SET_FONT &f = k->fonts[i];
        unsigned long code;
        int nbytes;
        if (set_font_code(&f, utf8, &code, &nbytes) != SET_CODE)
            continue;
        long n = set_font_ordinal(f, code);
        if (n < 0)
            continue;
        if (!glyph_in_file(f.view.layout, n)) {
            if (said_short != nullptr) {
                say(f.view.path, char_label(utf8) + ", code " + code_text(f.view.layout, code) +
                                     ", is missing: the file ends before its glyph, ordinal " + std::to_string(n));
                *said_short = true;
                k->missing = true;
            }
            continue;
        }
        k->kept[i][code] = true;
        return static_cast<int>(i);
    }
    return -1;
}

// Says why no font holds the character utf8: of one font, as find says
// it; of several, that none does, as render says it.
void say_not_kept(S_KEEPING *k, const std::string &utf8)
{
    std::string label = char_label(utf8);
    if (k->fonts.size() > 1) {
        say(label + " is in none of the fonts");
        return;
    }
    S_SET_FONT &f = k->fonts[0];
    const S_LAYOUT &l = f.view.layout;
    unsigned long code;
    int nbytes;
    E_SET_CODE holds = set_font_code(&f, utf8, &code, &nbytes);
    if (holds == SET_NO_CODE)
        say(f.view.path, label + " has no code in " + f.codec.name);
    else if (holds == SET_OTHER_SIZE && nbytes == 1)
        say(f.view.path, label + " has a one-byte code in " + f.codec.name + ", " + code_text(true, code) +
                             ", and a double-byte font's codes are of two");
    else
        say(f.view.path, label + ", code " + code_text(l, code) + ", is not in the font");
}

void keep_items(S_KEEPING *k, const std::vector<S_ITEM> &items)
{
    for (const S_ITEM &item : items) {
        if (item.utf8.empty()) {
            // Text that is not UTF-8: said where it stands, once.
            std::string key = item.label + "\n" + item.error;
            if (k->said.insert(key).second) {
                if (k->fonts.size() == 1)
                    say(k->fonts[0].view.path, item.label + " " + item.error);
                else
                    say(item.label + " " + item.error);
            }
            k->missing = true;
            continue;
        }
        unsigned long cp = code_point_of(item.utf8);
        if (k->done[cp])
            continue;
        k->done[cp] = true;
        bool said_short = false;
        if (keep_in_first(k, item.utf8, &said_short) >= 0)
            continue;
        k->missing = true;
        if (!said_short || k->fonts.size() > 1)
            say_not_kept(k, item.utf8);
    }
}

// The characters of text; the text is split as items are, in the first
// font's encoding, each character then looked up in every font.
void keep_text(S_KEEPING *k, const std::string &text)
{
    std::vector<S_ITEM> items;
    items_of_lines(&k->fonts[0].codec, text, &items);
    keep_items(k, items);
}

bool take_piece(const char *piece, std::size_t size, void *context)
{
    keep_text(static_cast<S_KEEPING *>(context), std::string(piece, size));
    return true;
}

// The codes of a range that each font holds; says so where no font holds
// any of them.
void keep_range(S_KEEPING *k, const std::string &range, unsigned first, unsigned last)
{
    bool any = false;
    for (std::size_t i = 0; i < k->fonts.size(); i++) {
        const S_SET_FONT &f = k->fonts[i];
        for (unsigned long code = first; code <= last; code++) {
            if (f.index[code] < 0)
                continue;
            any = true;
            S_ITEM item{"", "", true, code, ""};
            if (glyph_of_item(f.view, f.index, item) < 0)
                k->missing = true;
            else
                k->kept[i][code] = true;
        }
    }
    if (!any) {
        if (k->fonts.size() == 1)
            say(k->fonts[0].view.path, "no code of " + range + " is in the font");
        else
            say("no code of " + range + " is in any of the fonts");
        k->missing = true;
    }
}

// The characters of a named set that the fonts hold, counted rather than
// said one by one: a set is a wish, its missing characters no fault.
bool keep_charset(S_KEEPING *k, const std::string &name)
{
    std::vector<unsigned long> cps;
    std::string err;
    if (!charset_chars(name, &cps, &err)) {
        say("--charset " + name + ": " + err);
        return false;
    }
    unsigned long kept = 0, no_code = 0;
    for (unsigned long cp : cps) {
        std::string utf8 = utf8_of(cp);
        if (keep_in_first(k, utf8, nullptr) >= 0) {
            kept++;
            continue;
        }
        unsigned long code;
        int nbytes;
        no_code += k->fonts.size() == 1 && set_font_code(&k->fonts[0], utf8, &code, &nbytes) == SET_NO_CODE;
    }
    unsigned long rest = cps.size() - kept;
    if (k->fonts.size() > 1) {
        say(set_kept(name, kept, cps.size(), {{rest, "is in none of the fonts", "are in none of the fonts"}}));
        return true;
    }
    const S_SET_FONT &f = k->fonts[0];
    say(f.view.path, set_kept(name, kept, cps.size(),
                              {{no_code, "has no code in " + f.codec.name, "have no code in " + f.codec.name},
                               {rest - no_code, "is not in the font", "are not in the font"}}));
    return true;
}

// A path as the file system finds it, that of a file yet to be made by
// its folder's: two names of one OUT are one file.
std::string resolved(const std::string &path)
{
    std::string folder = ".", base = path;
    std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos) {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        base = path.substr(slash + 1);
    }
    char *real = realpath(path.c_str(), nullptr);
    if (real == nullptr && base != "." && base != ".." && !base.empty())
        if ((real = realpath(folder.c_str(), nullptr)) != nullptr) {
            std::string whole = std::string(real) + (real[1] == '\0' ? "" : "/") + base;
            std::free(real);
            return whole;
        }
    std::string whole = real != nullptr ? real : path;
    std::free(real);
    return whole;
}

// The refusals of the OUTs before any work: each as refuse_out refuses it,
// then one that is another input of the run or another OUT. -1 to go on,
// else the status, having said why.
int refuse_outs(const S_SUBSET_ARGS &a)
{
    const std::vector<std::string> &ops = a.operands;
    for (std::size_t i = 1; i < ops.size(); i += 2) {
        const std::string &out = ops[i];
        int status = refuse_out(ops[i - 1], out, true, "OUT is the font file itself; not replaced by its subset");
        if (status >= 0)
            return status;
        for (std::size_t j = 0; j < ops.size(); j += 2)
            if (j != i - 1 && same_file(ops[j], out)) {
                say(out, "OUT is " + escaped(ops[j], false) + ", another of the fonts; not replaced by a subset");
                return 2;
            }
        for (const S_VALUE &v : a.keep)
            if (v.kind == KEEP_CHARS_FROM && same_file(v.typed, out)) {
                say(out, "OUT is the file of --chars-from; not replaced by a subset");
                return 2;
            }
        for (std::size_t j = 1; j < i; j += 2)
            if (out == ops[j] || same_file(out, ops[j]) ||
                (out != "-" && ops[j] != "-" && resolved(out) == resolved(ops[j]))) {
                say(out == "-" ? "standard output" : out,
                    "is OUT of " + escaped(ops[j - 1], false) + " too: each FONT wants an OUT of its own");
                return 2;
            }
    }
    return -1;
}

// The arguments, each --codes and --charset checked before a font is read.
int check_args(const S_SUBSET_ARGS &a, bool *characters)
{
    int status;
    std::size_t n = a.operands.size();
    if (n % 2 != 0)
        return usage_error(a.operands[n - 1] + " has no OUT: FONT and OUT go in pairs");
    int stdin_users = 0;
    for (std::size_t i = 0; i < n; i += 2)
        stdin_users += a.operands[i] == "-";
    *characters = false;
    for (const S_VALUE &v : a.keep) {
        unsigned first, last;
        if (v.kind == KEEP_CODES && (status = parse_codes_option(v, &first, &last)) >= 0)
            return status;
        if (v.kind == KEEP_CHARSET && (status = charset_option(v)) >= 0)
            return status;
        stdin_users += v.kind == KEEP_CHARS_FROM && v.typed == "-";
        *characters = *characters || v.kind != KEEP_CODES;
    }
    if (a.keep.empty())
        return usage_error("nothing to keep: give --chars, --chars-from or --codes");
    if (!a.encodings.empty() && !*characters)
        return usage_error("--encoding is for --chars and --chars-from: --codes are the font's own");
    if ((status = encodings_before_fonts(a.encodings, static_cast<int>(n) - 2)) >= 0)
        return status;
    if (stdin_users > 1)
        return usage_error("standard input (-) can be read once: as FONT or one --chars-from");
    return refuse_outs(a);
}

// The codes kept of font i, ascending, and for a Unicode-coded font whose
// codes kept all lie at 0x8140 or above, code 0x0020 first: its codes are
// read as Unicode by a code below 0x8140, and would read as CP932 without.
std::vector<unsigned> codes_kept(const S_KEEPING &k, std::size_t i, bool *space_added)
{
    std::vector<unsigned> codes;
    for (unsigned code = 0; code < 0x10000; code++)
        if (k.kept[i][code])
            codes.push_back(code);
    *space_added = k.fonts[i].view.unicode_coded && (codes.empty() || codes.front() >= 0x8140);
    if (*space_added)
        codes.insert(codes.begin(), 0x20);
    return codes;
}

bool discard(const char *, std::size_t, void *) { return true; }

} // namespace

int verb_subset(int argc, char *argv[])
{
    // The arguments: what to keep, and the OUTs, before a font is read.
    S_SUBSET_ARGS a;
    std::string charset_help = charset_option_help("... of the characters of a named set:");
    S_OPTIONS options = {
        {list_row(CHARS_OPTION, "keep the glyphs of these characters", &a.keep, KEEP_CHARS, OPTION_GROUPED),
         list_row(CHARS_FROM_OPTION, "... of the characters of a UTF-8 text file (- standard input)", &a.keep,
                  KEEP_CHARS_FROM, OPTION_GROUPED),
         list_row(CODES_OPTION, "... of the font's codes from FIRST to LAST, in hexadecimal", &a.keep, KEEP_CODES,
                  OPTION_GROUPED),
         list_row(CHARSET_OPTION, charset_help.c_str(), &a.keep, KEEP_CHARSET, OPTION_GROUPED),
         list_row(ENCODING_OPTION,
                  "the characters become codes in NAME, not the font's own, in\n"
                  "the FONTs after it, up to the next --encoding",
                  &a.encodings, 0)},
        "FONT OUT [FONT OUT]...", 2, INT_MAX, HELP, HELP_END};
    int status = parse_verb_args(argc, argv, options, &a.operands);
    if (status >= 0)
        return status;
    bool characters = false;
    if ((status = check_args(a, &characters)) >= 0)
        return status;

    // The fonts and, where characters are looked up, their encodings; then
    // what is kept, in the order given.
    S_KEEPING k;
    std::size_t nfonts = a.operands.size() / 2;
    k.fonts.reserve(nfonts);
    for (std::size_t i = 0; i < nfonts; i++) {
        const std::string &font = a.operands[2 * i];
        k.fonts.emplace_back();
        S_SET_FONT &f = k.fonts.back();
        status = characters ? open_set_font(font, encoding_for(a.encodings, static_cast<int>(2 * i)), &f)
                            : open_font_file(font, &f.view);
        if (status != 0)
            return status;
        index_codes(f.view.image(), f.view.layout, &f.index);
        k.kept.emplace_back(0x10000, false);
    }
    for (const S_VALUE &v : a.keep) {
        if (v.kind == KEEP_CHARS) {
            keep_text(&k, v.typed);
        } else if (v.kind == KEEP_CHARS_FROM) {
            std::string err;
            if (!read_lines(v.typed, take_piece, &k, &err)) {
                say(input_name(v.typed), err);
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

    // The fonts, each made whole before the first is written, so that one
    // that cannot be made leaves every OUT as it was.
    std::vector<S_FONT_BUILDER> builders(nfonts);
    std::vector<bool> space_added(nfonts);
    std::vector<std::size_t> kept(nfonts);
    std::size_t kept_all = 0;
    for (std::size_t i = 0; i < nfonts; i++) {
        bool added;
        std::vector<unsigned> codes = codes_kept(k, i, &added);
        space_added[i] = added;
        kept[i] = codes.size() - added;
        kept_all += kept[i];
        subset_builder(k.fonts[i].view, k.fonts[i].index, codes, &builders[i]);
    }
    if (kept_all == 0 && nfonts == 1)
        return fail(a.operands[0], "none of the characters and codes given is in the font: no file written");
    if (kept_all == 0)
        return fail("none of the characters and codes given is in the fonts", "no file written");
    S_BLOCK_PLAN plan;
    std::string err;
    for (std::size_t i = 0; i < nfonts && nfonts > 1; i++)
        if (!font_file(builders[i], discard, nullptr, &plan, &err))
            return fail(a.operands[2 * i], err + ": no file written");

    // The files, in place each once it is whole; what each kept of several
    // fonts, and what merging blocks cost.
    for (std::size_t i = 0; i < nfonts; i++) {
        const S_SET_FONT &f = k.fonts[i];
        const std::string &font = a.operands[2 * i], &out = a.operands[2 * i + 1];
        std::string named = out == "-" ? "standard output" : out;
        bool write_fault;
        if (!write_font(out, builders[i], &plan, &write_fault, &err))
            return fail(write_fault ? named : font, err);
        if (nfonts > 1)
            say(named, "kept " + std::to_string(kept[i]) + (kept[i] == 1 ? " glyph of " : " glyphs of ") + font);
        if (space_added[i])
            say(named, std::string("kept code 0x0020 (U+0020) too") +
                           (f.index[0x20] < 0 || !glyph_in_file(f.view.layout, f.index[0x20]) ? ", blank," : ",") +
                           " so that its codes still read as Unicode");
        std::string cost = plan_cost(plan, builder_glyph_bytes(builders[i]));
        if (!cost.empty())
            say(named, cost);
    }
    return k.missing ? 1 : 0;
}
