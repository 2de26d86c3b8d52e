#include "verbs.h"

#include "codes.h"
#include "encoding.h"
#include "file_io.h"
#include "findings.h"
#include "items.h"
#include "read_file.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

const S_VERB VERBS[] = {
    {"check", verb_check, "[-v] FONT...", "report what is wrong with font files"},
    {"find", verb_find, "[--encoding NAME] FONT [ITEM...]", "print the glyph ordinals of codes and characters"},
    {"list", verb_list, "[--encoding NAME] FONT", "list every glyph: ordinal, code, character, offset"},
    {"show", verb_show, "[--encoding NAME] [--compact] FONT [ITEM...]", "draw glyphs on a UTF-8 terminal"},
    {"text", verb_text, "[--encoding NAME] FONT", "write a font as text that fontx make reads"},
    {"make", verb_make, "SOURCE OUT", "build a font file from its text"},
    {"chart", verb_chart, "[--scale N] [--codes FIRST-LAST] FONT OUT.png", "draw a code chart as a PNG"},
    {"subset", verb_subset, "[--encoding NAME] (--chars TEXT | --chars-from FILE | --codes FIRST-LAST)... FONT OUT",
     "keep only the glyphs of some characters and codes"},
    {"export", verb_export, "[--format bdf|c|h] [--encoding NAME] [--ascent A] [--name ID] FONT OUT",
     "write a font as BDF, or as a C array for firmware"},
    {"render", verb_render, "[--encoding NAME] [--text TEXT] [--wrap DOTS] [-o OUT.png] [--scale N] FONT...",
     "draw text in its fonts, on a terminal or as a PNG"},
    {"import", verb_import, "[--size PX] [OPTION...] SOURCE OUT",
     "make a font file from a TrueType, OpenType, BDF or PCF font"},
};
const int NVERBS = sizeof VERBS / sizeof VERBS[0];

const S_VERB *find_verb(const char *name)
{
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
    for (const S_VERB &v : VERBS)
        std::fprintf(to, "  %-7s %s\n", v.name, v.summary);
    std::fputs("\nSee fontx(1).\n", to);
}

void print_verb_usage(const S_VERB *verb, std::FILE *to)
{
    std::fprintf(to, "usage: fontx %s %s\n", verb->name, verb->synopsis);
}

// The verb that runs, which messages name; the dispatcher sets it.
static const S_VERB *running = nullptr;

int run_verb(const S_VERB *verb, int argc, char *argv[])
{
    running = verb;
    return verb->run(argc, argv);
}

void say(const std::string &what, const std::string &message)
{
    say(what + ": " + message);
}

void say(const std::string &message)
{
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
    print_verb_usage(running, stderr);
    return 2;
}

// The options that take a value: the letter a verb names them by, and
// what the value is, for the message when it is left out.
struct S_VALUE_OPTION {
    char letter;
    const char *name;
    const char *wants;
    std::string S_VERB_ARGS::*value;
};

static const S_VALUE_OPTION VALUE_OPTIONS[] = {
    {'e', "--encoding", "the name of an encoding", &S_VERB_ARGS::encoding},
    {'s', "--scale", "a number", &S_VERB_ARGS::scale},
    {'c', "--codes", "FIRST-LAST", &S_VERB_ARGS::codes},
    {'x', "--chars", "text", &S_VERB_ARGS::chars},
    {'f', "--chars-from", "a file of text", &S_VERB_ARGS::chars_from},
    {'F', "--format", "bdf, c or h", &S_VERB_ARGS::format},
    {'A', "--ascent", "a number of rows", &S_VERB_ARGS::ascent},
    {'n', "--name", "a name", &S_VERB_ARGS::name},
    {'t', "--text", "the text to draw", &S_VERB_ARGS::text},
    {'w', "--wrap", "a number of dots", &S_VERB_ARGS::wrap},
    {'o', "-o", "a file name", &S_VERB_ARGS::out},
    {'z', "--size", "a number of pixels", &S_VERB_ARGS::size},
    {'W', "--width", "a number of dots", &S_VERB_ARGS::width},
    {'H', "--height", "a number of dots", &S_VERB_ARGS::height},
};

// An empty text is a text: one that draws nothing.
static bool may_be_empty(const S_VALUE_OPTION &o) { return o.letter == 't'; }

// A short option takes its value as the next argument only.
static bool is_short(const S_VALUE_OPTION &o) { return o.name[1] != '-'; }

int parse_verb_args(int argc, char *argv[], const char *options, int min_operands, int max_operands,
                    S_VERB_ARGS *a)
{
    bool options_end = false;
    a->operands.reserve(argc);
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (options_end || arg.size() < 2 || arg[0] != '-') {
            a->operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_end = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            print_verb_usage(running, stdout);
            if (a->help != nullptr)
                std::fputs(a->help, stdout);
            return write_and_finish("", 0);
        }
        if (arg == "-v" && std::strchr(options, 'v') != nullptr) {
            a->verbose = true;
            a->given += 'v';
            continue;
        }
        if (arg == "--compact" && std::strchr(options, 'C') != nullptr) {
            a->compact = true;
            a->given += 'C';
            continue;
        }
        if ((arg == "--single-byte" || arg == "--double-byte") && std::strchr(options, 'b') != nullptr) {
            (arg == "--single-byte" ? a->single_byte : a->double_byte) = true;
            a->given += 'b';
            continue;
        }
        const S_VALUE_OPTION *option = nullptr;
        for (const S_VALUE_OPTION &o : VALUE_OPTIONS) {
            std::size_t len = std::strlen(o.name);
            if (std::strchr(options, o.letter) == nullptr || arg.compare(0, len, o.name) != 0)
                continue;
            if (arg.size() == len) {
                if (++i == argc)
                    return usage_error(std::string(o.name) + " wants " + o.wants);
                a->*o.value = argv[i];
                option = &o;
            } else if (arg[len] == '=' && !is_short(o)) {
                a->*o.value = arg.substr(len + 1);
                option = &o;
            }
            if (option != nullptr) {
                // An empty value is no value: iconv would take "" for the
                // locale's own encoding, without a word.
                if ((a->*o.value).empty() && !may_be_empty(o))
                    return usage_error(std::string(o.name) + " wants " + o.wants);
                a->given += o.letter;
                a->values.emplace_back(o.letter, a->*o.value);
                break;
            }
        }
        if (option == nullptr)
            return usage_error("unknown option '" + arg + "'");
    }
    int n = static_cast<int>(a->operands.size());
    if (n < min_operands)
        return usage_error(min_operands == 1 ? "no font file given" : "too few arguments");
    if (n > max_operands)
        return usage_error("too many arguments");
    return -1;
}

bool parse_whole(const std::string &text, long min, long max, long *n)
{
    char *end;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || text[0] < '0' || text[0] > '9' || *end != '\0' || errno != 0 || v < min || v > max)
        return false;
    *n = v;
    return true;
}

int parse_scale_option(const S_VERB_ARGS &a, int *scale)
{
    long n;
    if (a.given.find('s') == std::string::npos)
        return -1;
    if (!parse_whole(a.scale, 1, SCALE_MAX, &n))
        return usage_error("--scale wants a whole number from 1 to " + std::to_string(SCALE_MAX) + ", not '" +
                           a.scale + "'");
    *scale = static_cast<int>(n);
    return -1;
}

std::string undrawable(const S_FONT_VIEW &font)
{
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
    if (dash == std::string::npos || parse_hex(s.substr(0, dash), 0xFFFF, true, &a) != HEX_OK ||
        parse_hex(s.substr(dash + 1), 0xFFFF, true, &b) != HEX_OK)
        return false;
    *first = static_cast<unsigned>(a);
    *last = static_cast<unsigned>(b);
    return true;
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
    for (const std::string &note : f->notes)
        say(path, note);
    return 0;
}

int open_codec_and_font(const S_VERB_ARGS &a, S_CODEC *codec, S_FONT_VIEW *f)
{
    // An encoding named is checked before the font is read, so that a
    // misspelt name fails at once.
    bool named = a.given.find('e') != std::string::npos;
    std::string err;
    if (named && !codec_open(codec, a.encoding, &err)) {
        say(err);
        return 2;
    }
    int status = open_font_file(a.operands[0], f);
    if (status != 0)
        return status;
    if (!named) {
        if (!codec_open(codec, default_encoding(*f), &err)) {
            say(err);
            return 2;
        }
        if (f->unicode_coded)
            say(f->path, unicode_notice());
    }
    return 0;
}

int write_and_finish(const std::string &out, int status)
{
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::string err;
    if (!finish_stdout(&err)) {
        say("standard output", err);
        return status > 1 ? status : 1;
    }
    return status;
}

int terminal_columns(int otherwise)
{
    struct winsize ws;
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

bool out_unreplaceable(const std::string &out)
{
    std::string why = unreplaceable(out);
    if (why.empty())
        return false;
    say(out, why);
    return true;
}

bool same_file(const std::string &a, const std::string &b)
{
    struct stat sa, sb;
    return a != "-" && b != "-" && stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool find_items(S_CODEC *codec, const std::vector<std::string> &operands, std::vector<S_ITEM> *items, int *status)
{
    // Memory touched costs more than the work on it: room for the items
    // of the operands at once (text makes more).
    items->reserve(operands.size());
    for (std::size_t i = 1; i < operands.size(); i++)
        items_of(codec, operands[i], items);
    if (operands.size() > 1)
        return true;
    S_BYTES text;
    std::string err;
    // Each character becomes an item of its own: a text far longer than
    // anyone looks up would take memory and time beyond all proportion.
    if (!read_whole("-", ITEMS_TEXT_MAX, 0, &text, &err)) {
        say("standard input", err.compare(0, 12, "larger than ") == 0 ? err + ": give less text at a time" : err);
        *status = 2;
        return false;
    }
    items_of_lines(codec, std::string(reinterpret_cast<const char *>(text.data), text.size), items);
    return true;
}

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
    if (!item.ok) {
        say(f.path, item.label + " " + item.error);
        return -1;
    }
    std::string named = item_name(f, item);
    long n = item.code > 0xFFFF ? -1
             : index.empty()    ? ordinal_of_code(f.image(), f.layout, static_cast<unsigned>(item.code))
                                : index[item.code];
    if (n < 0) {
        say(f.path, named + " is not in the font");
        return -1;
    }
    if (!glyph_in_file(f.layout, n)) {
        say(f.path, named + " is missing: the file ends before its glyph, ordinal " + std::to_string(n));
        return -1;
    }
    return n;
}
