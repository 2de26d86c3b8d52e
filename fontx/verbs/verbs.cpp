/*
 * Holds the table of verbs, runs the one chosen, and gives the verbs a shared way to read
 * arguments, open fonts, refuse outputs and report failures. run_verb comes first: it sets the
 * verb that say() names in its messages, and parse_verb_args then fills the usage line that
 * usage_error prints. Functions that check arguments return -1 to go on, while those that open
 * fonts return 0 for success, so a caller has to test each kind in its own way. Both pieces of
 * running state are statics of this file, so one verb runs at a time.
 */
#include "verbs.h"

#include "charsets.h"
#include "codes.h"
#include "encoding.h"
#include "file_io.h"
#include "findings.h"
#include "font_set.h"
#include "items.h"
#include "read_file.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

// The order here is the order of the usage text. A const at namespace scope is local to its file
// in C++; the extern declaration in verbs.h is what lets other files link to this table and to
// NVERBS.
const S_VERB VERBS[] = {
    {"check", verb_check, "report what is wrong with font files"},
    {"find", verb_find, "print the glyph ordinals of codes and characters"},
    {"list", verb_list, "list every glyph: ordinal, code, character, offset"},
    {"show", verb_show, "draw glyphs on a UTF-8 terminal"},
    {"diff", verb_diff, "compare two fonts glyph by glyph"},
    {"text", verb_text, "write a font as text that fontx make reads"},
    {"make", verb_make, "build a font file from its text"},
    {"chart", verb_chart, "draw a code chart as a PNG"},
    {"subset", verb_subset, "keep only the glyphs of some characters and codes"},
    {"merge", verb_merge, "put the glyphs of several fonts into one"},
    {"export", verb_export, "write a font as BDF, or as a C array for firmware"},
    {"render", verb_render, "draw text in its fonts, on a terminal or as a PNG"},
    {"import", verb_import, "make a font file from a TrueType, OpenType, BDF or PCF font"},
    {"transform", verb_transform, "rotate, flip, scale, embolden, invert or re-cell every glyph"},
    {"edit", verb_edit, "edit glyphs in the browser, served on this machine"},
};
const int NVERBS = sizeof VERBS / sizeof VERBS[0];

const S_VERB *find_verb(const char *name)
{
    // The match is exact and minds case: "Check" or "che" finds nothing.
    for (const S_VERB &v : VERBS)
        if (std::strcmp(v.name, name) == 0)
            return &v;
    return nullptr;
}

void print_usage(std::FILE *to)
{
    std::fputs("usage: fontx VERB [ARGS...]\n"
               "       fontx VERB --help | fontx --help | fontx --version\n\n"
               "Reads FONTX bitmap font files as the format defines them.\n\n",
               to);
    // The summaries in a column after the longest name.
    int names = 0;
    // A first pass finds the width and a second prints with it. The %-*s below takes its width as
    // an int, hence the cast. The longest name now is "transform", 9 characters, so "check" is
    // padded with 4 blanks.
    for (const S_VERB &v : VERBS)
        names = std::max(names, static_cast<int>(std::strlen(v.name)));
    for (const S_VERB &v : VERBS)
        std::fprintf(to, "  %-*s %s\n", names, v.name, v.summary);
    std::fputs("\nSee fontx(1).\n", to);
}

// The verb that runs, which messages name, and its usage line once its
// arguments are read.
static const S_VERB *running = nullptr;
// Empty until parse_verb_args builds it, so a usage_error before that prints its reason alone. It
// ends in its own line feed.
static std::string running_usage;

int run_verb(const S_VERB *verb, int argc, char *argv[])
{
    running = verb;
    running_usage.clear();
    // A font or a text too large for the memory there is: said, and the
    // output file in the making removed on the way out, as for any failure.
    try {
        // Only a failed allocation is caught here; another exception would pass through to the
        // caller. Catching it unwinds the verb's stack, which is what runs the destructors of its
        // local objects.
        return verb->run(argc, argv);
    } catch (const std::bad_alloc &) {
        say("out of memory");
        return 1;
    }
}

void say(const std::string &what, const std::string &message)
{
    say(what + ": " + message);
}

void say(const std::string &message)
{
    // Needs running to be set, as it is read without a test. The message is passed as an argument
    // of %s, so a percent sign in a file name is printed as it is and not read as a format.
    std::fprintf(stderr, "fontx %s: %s\n", running->name, message.c_str());
}

int fail(const std::string &what, const std::string &message)
{
    say(what, message);
    return 1;
}

int usage_error(const std::string &why)
{
    say(why);
    std::fputs(running_usage.c_str(), stderr);
    return 2;
}

int parse_verb_args(int argc, char *argv[], const S_OPTIONS &options, std::vector<std::string> *operands)
{
    // Built before the arguments are read, because a refusal by read_options goes to usage_error,
    // which prints this line.
    running_usage = std::string("usage: fontx ") + running->name + " " + options_synopsis(options) + "\n";
    std::string why;
    switch (read_options(argc, argv, options, operands, &why)) {
    case OPTIONS_READ:
        return -1;
    case OPTIONS_HELP:
        // The help can end in status 1 as well: write_and_finish raises the 0 when standard output
        // cannot be written.
        return write_and_finish(running_usage + options_help(options), 0);
    case OPTIONS_REFUSED:
        break;
    }
    return usage_error(why);
}

const S_OPTION_WORDS ENCODING_OPTION = {"--encoding", "NAME", "the name of an encoding"};
const char *const ENCODING_LIST_HELP = "the encoding of the FONTs after it, up to the next --encoding\n"
                                       "(default: each font's own, CP932, or UCS-2BE for a font\n"
                                       "whose codes are Unicode)";
const S_OPTION_WORDS SCALE_OPTION = {"--scale", "N", "a number"};
const S_OPTION_WORDS CODES_OPTION = {"--codes", "FIRST-LAST", "FIRST-LAST"};
const S_OPTION_WORDS CHARS_OPTION = {"--chars", "TEXT", "text"};
const S_OPTION_WORDS CHARS_FROM_OPTION = {"--chars-from", "FILE", "a file of text"};
const S_OPTION_WORDS ASCENT_OPTION = {"--ascent", "A", "a number of rows"};
const S_OPTION_WORDS CHARSET_OPTION = {"--charset", "NAME", "the name of a set of characters"};

std::string charset_option_help(const char *first)
{
    // The names split at their blanks, each but the last with its comma.
    std::string help = first, names = charset_names(), line;
    // After the last name find gives npos, which min brings down to the size; at then becomes size
    // + 1 and the loop ends.
    for (std::size_t at = 0; at < names.size();) {
        std::size_t end = std::min(names.find(' ', at), names.size());
        std::string word = names.substr(at, end - at);
        at = end + 1;
        // The 1 is the blank that would join the word to the line. A line of 42 characters takes a
        // word of 5 (42 + 1 + 5 = 48), but a word of 6 starts a new line. A word longer than 48
        // gets a line of its own, uncut, since an empty line is never broken.
        if (!line.empty() && line.size() + 1 + word.size() > 48) {
            help += "\n" + line;
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // The last line is still held in line when the loop ends, so it is added here.
    return help + "\n" + line;
}

int charset_option(const S_VALUE &charset)
{
    if (!charset.given || is_charset(charset.typed))
        return -1;
    return usage_error("--charset wants one of " + charset_names() + ", not '" + charset.typed + "'");
}

bool parse_whole(const std::string &text, long min, long max, long *n)
{
    char *end;
    // strtol sets errno on overflow but does not clear it on success, so an older error would
    // otherwise make a good number fail.
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    // The whole string, a NUL in it too, not the C string before the NUL.
    bool whole = end == text.c_str() + text.size();
    // strtol itself would take leading blanks and a sign, so the test of the first character is
    // what refuses " 5", "+5" and "-5". Leading zeros pass: "007" is 7. On a refusal *n is left as
    // it was.
    if (text.empty() || text[0] < '0' || text[0] > '9' || !whole || errno != 0 || v < min || v > max)
        return false;
    *n = v;
    return true;
}

int parse_whole_option(const S_VALUE &v, long min, long max, const std::string &wanted, long *n)
{
    // An option that is not given leaves *n alone, so the caller puts its default there
    // beforehand.
    if (v.given && !parse_whole(v.typed, min, max, n))
        return usage_error(std::string(v.name) + " wants " + wanted + ", not '" + escaped(v.typed, false) + "'");
    return -1;
}

bool parse_size(const std::string &s, long max, long *width, long *height)
{
    // The split is at the first x, so "16x16x2" fails: its second part, "16x2", is not digits
    // alone. The width is stored before the height is parsed, so after a false return *width may
    // already have changed.
    std::size_t at = s.find_first_of("xX");
    return at != std::string::npos && parse_whole(s.substr(0, at), 1, max, width) &&
           parse_whole(s.substr(at + 1), 1, max, height);
}

int parse_scale_option(const S_VALUE &scale_option, int *scale)
{
    // Starts from the caller's value, so that the default comes back unchanged where --scale is
    // absent or refused. SCALE_MAX bounds a parsed number, so narrowing it to int loses nothing.
    long n = *scale;
    int status = parse_whole_option(scale_option, 1, SCALE_MAX, "a whole number from 1 to " + std::to_string(SCALE_MAX), &n);
    *scale = static_cast<int>(n);
    return status;
}

std::string blocks_overflow(const S_LAYOUT &l)
{
    // Only a double-byte font is held to the limit; a single-byte one passes whatever its nblocks
    // says.
    if (l.single_byte || l.nblocks <= MAX_BLOCKS)
        return "";
    return "its " + grouped(l.nblocks) + " blocks are more than the 255 that a file's count holds: "
           "fontx subset --codes 0000-ffff makes them anew";
}

std::string undrawable(const S_FONT_VIEW &font)
{
    // The width is tested first, so a font of 0 x 0 dots is reported for its width alone.
    if (font.layout.width == 0)
        return "the width is 0 dots: the glyphs hold nothing to draw";
    if (font.layout.height == 0)
        return "the height is 0 dots: the glyphs hold nothing to draw";
    return "";
}

bool parse_code_range(const std::string &s, unsigned *first, unsigned *last)
{
    std::size_t dash = s.find('-');
    unsigned long a, b;
    // Both halves are parsed into locals first, so *first and *last change together or not at all.
    // The limit of 0xFFFF makes the casts to unsigned lossless.
    if (dash == std::string::npos || parse_hex(s.substr(0, dash), 0xFFFF, true, &a) != HEX_OK ||
        parse_hex(s.substr(dash + 1), 0xFFFF, true, &b) != HEX_OK)
        return false;
    *first = static_cast<unsigned>(a);
    *last = static_cast<unsigned>(b);
    return true;
}

int parse_codes_option(const S_VALUE &codes, unsigned *first, unsigned *last)
{
    if (!codes.given)
        return -1;
    if (!parse_code_range(codes.typed, first, last))
        return usage_error("--codes wants FIRST-LAST, two 16-bit codes in hexadecimal (8140-84BE), not '" +
                           codes.typed + "'");
    // 84BE-8140 parses and is refused here, by which time *first and *last hold it. Equal ends
    // pass, as a range of one code.
    if (*first > *last)
        return usage_error("--codes " + codes.typed + ": the first code is above the last");
    return -1;
}

int open_font_file(const std::string &path, S_FONT_VIEW *f)
{
    std::string err;
    if (!open_font(path, READ_BY_CODE_TYPE, f, &err)) {
        say(path, err);
        return 2;
    }
    std::string fatal = not_a_font(*f);
    if (!fatal.empty()) {
        say(path, fatal);
        return 1;
    }
    // Notes are said only once the font is accepted, so a file that is refused gives its one
    // reason. They do not change the status.
    for (const std::string &note : f->notes)
        say(path, note);
    return 0;
}

int open_codec_and_font(const std::string &path, const S_VALUE &encoding, S_CODEC *codec, S_FONT_VIEW *f)
{
    // An encoding named is checked before the font is read, so that a
    // misspelt name fails at once.
    bool named = encoding.given;
    std::string err;
    if (named && !codec_open(codec, encoding.typed, &err)) {
        say(err);
        return 2;
    }
    int status = open_font_file(path, f);
    if (status != 0)
        return status;
    // A font's own encoding is chosen from what was read of it, so this can only follow
    // open_font_file.
    return named ? 0 : open_own_codec(*f, codec);
}

int open_own_codec(const S_FONT_VIEW &f, S_CODEC *codec)
{
    std::string err;
    if (!codec_open(codec, default_encoding(f), &err)) {
        say(err);
        return 2;
    }
    // Said only where the codes could as well be another encoding's:
    // where each block (a filler block aside) keeps to one lead byte and
    // every code in it is two bytes of 0x21 to 0x7E, as JIS X 0208's are.
    // A code below 0x100 rules that out.
    if (f.unicode_in_doubt)
        say(f.path, unicode_notice(f));
    return 0;
}

// Only the bare "-" is special; a file of that name can be given as ./-.
std::string input_name(const std::string &path) { return path == "-" ? "standard input" : path; }

std::string size_text(long long width, long long height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

int open_set_font(const std::string &path, const S_VALUE &encoding, S_SET_FONT *f)
{
    int status = open_codec_and_font(path, encoding, &f->codec, &f->view);
    // The status is tested first, so the view is not consulted after a failed open and the flag is
    // then false. Naming an encoding turns code points off even for a font whose codes are
    // Unicode.
    f->by_code_point = status == 0 && f->view.unicode_coded && !encoding.given;
    return status;
}

const S_VALUE NO_ENCODING;

const S_VALUE &encoding_for(const std::vector<S_VALUE> &encodings, int operand)
{
    // The result refers either to NO_ENCODING, which lives as long as the program, or into the
    // caller's vector, which must then outlive it unchanged.
    const S_VALUE *v = &NO_ENCODING;
    // There is no break: the last entry that qualifies wins, which relies on the list being in
    // command-line order. For "A --encoding X B --encoding Y C" the counts are 1 and 2, so operand
    // 0 gets NO_ENCODING, 1 gets X and 2 gets Y.
    for (const S_VALUE &e : encodings)
        if (e.operands_before <= operand)
            v = &e;
    return *v;
}

int encodings_before_fonts(const std::vector<S_VALUE> &encodings, int last_font)
{
    for (std::size_t i = 0; i < encodings.size(); i++) {
        const S_VALUE &e = encodings[i];
        // operands_before is a count and last_font an index: with two fonts last_font is 1, and an
        // --encoding after both has a count of 2.
        if (e.operands_before > last_font)
            return usage_error("--encoding " + escaped(e.typed, false) +
                               " follows the last font: it applies to the fonts after it, so give it before them");
        // Equal counts mean that no operand stands between the two, so encoding_for would always
        // pick the later one and the earlier would be ignored without a word.
        if (i + 1 < encodings.size() && encodings[i + 1].operands_before == e.operands_before)
            return usage_error("--encoding " + escaped(e.typed, false) + " applies to no font: --encoding " +
                               escaped(encodings[i + 1].typed, false) + " follows it before any font");
    }
    return -1;
}

int write_and_finish(const std::string &out, int status)
{
    // Written by length, so a NUL in binary output goes through. The result is not looked at here;
    // finish_stdout decides whether the writing failed.
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::string err;
    if (!finish_stdout(&err)) {
        say("standard output", err);
        // A worse status is kept: 0 and 1 become 1, while 2 stays 2.
        return status > 1 ? status : 1;
    }
    return status;
}

int terminal_columns(int otherwise)
{
    struct winsize ws;
    // A terminal may answer the request with 0 columns when it does not know its size, and then
    // the fallback is used.
    if (isatty(1) && ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0)
        return ws.ws_col;
    return otherwise;
}

bool out_is_terminal(const std::string &out, const char *out_word)
{
    if (out != "-" || !isatty(1))
        return false;
    say("standard output", std::string("is a terminal; give ") + out_word + " a file name, or redirect");
    return true;
}

bool png_name_refused(const std::string &out, const char *out_word)
{
    std::size_t slash = out.find_last_of('/'), dot = out.find_last_of('.');
    // A dot before the last slash belongs to a directory: in "out.d/pic" the dot is at 3 and the
    // slash at 5, so the name has no extension. The name - has no dot and passes here too.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    std::string ext = out.substr(dot);
    // Lowers the letters A to Z by hand, so the result does not depend on the locale.
    for (char &c : ext)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (ext == ".png")
        return false;
    // The status that usage_error returns is dropped; the caller learns of the refusal from true
    // and supplies the status itself.
    usage_error(std::string(out_word) + " '" + escaped(out, false) +
                "' is not a .png name: the picture is a PNG file; give a name ending in .png, or - for standard output");
    return true;
}

int refuse_out(const std::string &in, const std::string &out, bool binary, const std::string &is_input)
{
    if (binary && out_is_terminal(out, "OUT"))
        return 1;
    if (same_file(in, out)) {
        say(out, is_input);
        return 2;
    }
    return out_unreplaceable(out) ? 1 : -1;
}

bool out_unreplaceable(const std::string &out)
{
    std::string why = unreplaceable(out);
    if (why.empty())
        return false;
    say(out, why);
    return true;
}

namespace {

// What must last from one piece of the text to the next. take and context are those of
// read_chars_from's caller; the struct itself travels as the context of take_chars_piece.
struct S_CHARS_FROM {
    void (*take)(const std::string &text, void *context);
    void *context;
    std::size_t lines = 0;   // line feeds before the piece
    bool first = true;       // the first piece, which may open with a byte-order mark
    std::string stray;       // "line 3: byte 0xFF at 1", where one is found
};

bool take_chars_piece(const char *piece, std::size_t size, void *context)
{
    S_CHARS_FROM *c = static_cast<S_CHARS_FROM *>(context);
    std::string text(piece, size);
    // The mark is dropped before the check and the counting, so positions on the first line do not
    // include its 3 bytes. In a later piece the same bytes are kept as text.
    if (c->first && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    c->first = false;
    std::size_t at = first_not_utf8(text);
    if (at != std::string::npos) {
        std::size_t line_start = text.rfind('\n', at);
        line_start = line_start == std::string::npos ? 0 : line_start + 1;
        std::size_t line = c->lines + std::count(text.begin(), text.begin() + at, '\n') + 1;
        c->stray = "line " + std::to_string(line) + ": " +
                   stray_byte(text.substr(line_start, at - line_start + 1), at - line_start);
        // Returning false stops the reading. Pieces before this one have already gone to take, so
        // a caller that gets false from read_chars_from may hold part of the text.
        return false;
    }
    // Counted only after the check, as the line number above needs the line feeds of earlier
    // pieces alone.
    c->lines += std::count(text.begin(), text.end(), '\n');
    c->take(text, c->context);
    return true;
}

} // namespace

bool read_chars_from(const std::string &path, void (*take)(const std::string &text, void *context), void *context)
{
    S_CHARS_FROM c;
    c.take = take;
    c.context = context;
    std::string err, name = path == "-" ? "standard input" : path;
    // read_lines also returns false when take_chars_piece stops it. An empty err tells that case
    // apart, and stray then holds the reason.
    if (!read_lines(path, take_chars_piece, &c, &err) && !err.empty()) {
        say(name, err);
        return false;
    }
    if (!c.stray.empty()) {
        say(name, c.stray + " is not valid UTF-8");
        return false;
    }
    return true;
}

bool same_file(const std::string &a, const std::string &b)
{
    struct stat sa, sb;
    // Device and inode together identify a file, and stat follows symbolic links. An output that
    // does not exist yet fails its stat, so it counts as a different file.
    return a != "-" && b != "-" && stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool find_items(S_CODEC *codec, const std::vector<std::string> &operands, std::vector<S_ITEM> *items, int *status)
{
    // Memory touched costs more than the work on it: room for the items
    // of the operands at once (text makes more).
    items->reserve(operands.size());
    // Operand 0 is the font, so the items start at 1.
    for (std::size_t i = 1; i < operands.size(); i++)
        items_of(codec, operands[i], items);
    if (operands.size() > 1)
        return true;
    S_BYTES text;
    std::string err;
    // Each character becomes an item of its own: a text far longer than
    // anyone looks up would take memory and time beyond all proportion.
    if (!read_whole("-", ITEMS_TEXT_MAX, 0, &text, &err)) {
        // Advice is added only where the text was over the limit, told by the first 12 characters
        // of read_whole's message; this test depends on that wording.
        say("standard input", err.compare(0, 12, "larger than ") == 0 ? err + ": give less text at a time" : err);
        *status = 2;
        return false;
    }
    items_of_lines(codec, std::string(reinterpret_cast<const char *>(text.data), text.size), items);
    return true;
}

// The product is taken in double so that it cannot overflow. The threshold is 1,048,576 steps:
// 1,000 items on 100 blocks make 100,000 and are walked, 20,000 items make 2,000,000 and get the
// index. Clearing matters, since glyph_of_item takes an empty vector as the sign to walk, and a
// reused one could hold another font's ordinals.
void index_for(const S_FONT_VIEW &f, std::size_t items, std::vector<long> *index)
{
    // The index costs 65,536 entries; a walk of the blocks costs their number.
    if (static_cast<double>(items) * f.layout.nblocks > 1 << 20)
        index_codes(f.image(), f.layout, index);
    else
        index->clear();
}

std::string item_name(const S_FONT_VIEW &f, const S_ITEM &item)
{
    std::string code = code_text(f.layout, item.code);
    return item.utf8.empty() ? "code " + code : item.label + ", code " + code + ",";
}

long glyph_of_item(const S_FONT_VIEW &f, const std::vector<long> &index, const S_ITEM &item)
{
    // An invalid item is settled first, before its code is used for a name or a lookup.
    if (!item.ok) {
        say(f.path, item.label + " " + item.error);
        return -1;
    }
    std::string named = item_name(f, item);
    // The range is tested before the index is touched, as that has entries for 16-bit codes only.
    // A code above 0xFFFF thus becomes -1 and is reported below like one that no block holds.
    long n = item.code > 0xFFFF ? -1
             : index.empty()    ? ordinal_of_code(f.image(), f.layout, static_cast<unsigned>(item.code))
                                : index[item.code];
    if (n < 0) {
        say(f.path, named + " is not in the font");
        return -1;
    }
    // Having an ordinal only means that the block table covers the code; in a file cut short the
    // glyph's bytes may still be absent, so this is checked before the ordinal is returned.
    if (!glyph_in_file(f.layout, n)) {
        say(f.path, named + " is missing: the file ends before its glyph, ordinal " + std::to_string(n));
        return -1;
    }
    return n;
}
