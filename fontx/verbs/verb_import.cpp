// fontx import: a TrueType, OpenType, BDF or PCF font made into a FONTX
// file, through FreeType (see import_font.h), written by the one writer.
#include "charsets.h"
#include "encoding.h"
#include "font_writer.h"
#include "import_font.h"
#include "items.h"
#include "read_file.h"
#include "verbs.h"

#include <cstdio>
#include <string>

namespace {

const char *const HELP =
    "Makes a FONTX font from any font FreeType reads: TrueType, OpenType, BDF,\n"
    "PCF, gzipped or not. OUT is written through a temporary file; - is\n"
    "standard output.\n";

// The font's name field, of 8 bytes: not export's --name, a C array's.
const S_OPTION_WORDS NAME_FIELD_OPTION = {"--name", "NAME", "a name"};

// Holds the options as typed, and only while parse_args runs: what the import needs is checked
// first, then copied into S_IMPORT_OPTIONS.
struct S_IMPORT_ARGS {
    S_VALUE size;                      // --size PX
    bool single_byte = false;          // --single-byte
    bool double_byte = false;          // --double-byte
    S_VALUE encoding;                  // --encoding NAME, of the font's codes
    S_VALUE chars;                     // --chars TEXT
    S_VALUE chars_from;                // --chars-from FILE
    S_VALUE codes;                     // --codes FIRST-LAST
    std::vector<S_VALUE> charsets;     // --charset NAME, each time given
    S_VALUE width, height, ascent;     // --width W, --height H, --ascent A
    bool fit = false;                  // --fit
    S_VALUE name_field;                // --name NAME
    std::vector<std::string> operands; // SOURCE OUT
};

// at is the offset first_not_utf8 returned, so call this only once that is known not to be npos.
std::string not_utf8(const std::string &s, std::size_t at) { return "not valid UTF-8: " + stray_byte(s, at); }

// A number option, where given, from min to 255; -1, or the usage error's status.
int number_option(const S_VALUE &v, long min, int *value)
{
    // Starts from the value already in *value, so an option that was not given leaves the default
    // of S_IMPORT_OPTIONS standing. The upper bound of 255 makes the cast back to int lossless.
    long n = *value;
    int status = parse_whole_option(v, min, 255, "a whole number from " + std::to_string(min) + " to 255", &n);
    *value = static_cast<int>(n);
    return status;
}

// The options, or the status to exit with: 2 after a usage error, 0 after
// --help.
int parse_args(int argc, char *argv[], S_IMPORT_OPTIONS *o, std::string *chars_from, std::string *out)
{
    S_IMPORT_ARGS a;
    // The option row takes a bare pointer into this string, so it needs a name and must outlive
    // the parse_verb_args call below.
    std::string charset_help = charset_option_help("only the codes of the characters of a set:");
    S_OPTIONS options = {
        {value_row({"--size", "PX", "a number of pixels"},
                   "the pixel size: needed for a scalable font; for a\n"
                   "bitmap font of several strikes, the strike's height",
                   &a.size),
         flag_row("--single-byte",
                  "a single-byte font (code type 0), codes 00-FF: the\n"
                  "default for a source of a single-byte charset",
                  &a.single_byte, OPTION_UNLISTED),
         flag_row("--double-byte", "a double-byte font (code type 1) all the same", &a.double_byte, OPTION_UNLISTED),
         value_row(ENCODING_OPTION,
                   "the encoding of the font's codes (default CP932, or\n"
                   "for a single-byte font the source's own charset);\n"
                   "UCS-2BE gives a Unicode-coded font",
                   &a.encoding, OPTION_UNLISTED),
         value_row(CHARS_OPTION, "only the codes of these characters", &a.chars, OPTION_UNLISTED),
         value_row(CHARS_FROM_OPTION, "only the codes of the characters in FILE (UTF-8)", &a.chars_from,
                   OPTION_UNLISTED),
         list_row(CHARSET_OPTION, charset_help.c_str(), &a.charsets, 0, OPTION_UNLISTED),
         value_row(CODES_OPTION, "only these codes, in hexadecimal (8140-84BE)", &a.codes, OPTION_UNLISTED),
         value_row({"--width", "W", "a number of dots"}, nullptr, &a.width, OPTION_UNLISTED),
         value_row({"--height", "H", "a number of dots"}, nullptr, &a.height, OPTION_UNLISTED),
         value_row(ASCENT_OPTION,
                   "the cell's width and height, and its baseline's row\n"
                   "from the top, in dots, instead of the font's",
                   &a.ascent, OPTION_UNLISTED),
         flag_row("--fit",
                  "the cell's height and baseline from the glyphs' dots,\n"
                  "from the top of the highest to the bottom of the\n"
                  "lowest, wider too where a glyph's dots are: no dot\n"
                  "is lost (not with --height and --ascent)",
                  &a.fit, OPTION_UNLISTED),
         value_row(NAME_FIELD_OPTION, "the name field (default: the family name)", &a.name_field, OPTION_UNLISTED)},
        "SOURCE OUT", 2, 2, HELP, "See fontx(1).\n"};
    // Fills a through the pointers in the rows above. The bounds 2, 2 mean that operands[0] and
    // operands[1] both exist in all that follows.
    int status = parse_verb_args(argc, argv, options, &a.operands);
    if (status >= 0)
        return status;
    // A status of -1 means go on, so the chain stops at the first option in error and its status
    // is returned. Only --ascent may be 0: --width 0 is refused, --ascent 0 is taken.
    if ((status = number_option(a.size, 1, &o->size)) >= 0 || (status = number_option(a.width, 1, &o->width)) >= 0 ||
        (status = number_option(a.height, 1, &o->height)) >= 0 ||
        (status = number_option(a.ascent, 0, &o->ascent)) >= 0 ||
        (status = parse_codes_option(a.codes, &o->first, &o->last)) >= 0)
        return status;
    o->codes_given = a.codes.given;
    // --width is left out on purpose: --fit settles the rows, and may still widen a cell whose
    // width was given.
    for (const S_VALUE *v : {&a.height, &a.ascent})
        if (a.fit && v->given)
            return usage_error(std::string("--fit and ") + v->name +
                               " cannot both be given: --fit chooses the cell's rows");
    o->fit = a.fit;
    if (a.name_field.given) {
        const std::string &name = a.name_field.typed;
        // Counts bytes, not characters: three kana typed in UTF-8 are 9 bytes and are refused,
        // while eight ASCII letters fit.
        if (name.size() > NAME_LEN)
            return usage_error("--name wants at most 8 bytes, not the " + std::to_string(name.size()) + " of '" +
                               name + "'");
        o->name = name;
    }
    std::size_t at;
    if (a.chars.given) {
        if ((at = first_not_utf8(a.chars.typed)) != std::string::npos)
            return usage_error("--chars: " + not_utf8(a.chars.typed, at));
        o->chars = a.chars.typed;
        // Set because the option was given, not because it holds text, so an empty --chars still
        // counts as given.
        o->chars_given = true;
    }
    // Only the file's name is taken here; verb_import reads it later, once all the arguments have
    // passed.
    if (a.chars_from.given) {
        *chars_from = a.chars_from.typed;
        o->chars_given = true;
    }
    for (const S_VALUE &v : a.charsets) {
        if ((status = charset_option(v)) >= 0)
            return status;
        // Adds the set with its name alone. Its characters stay empty until verb_import has
        // charset_chars fill them, which must happen before import_font.
        o->sets.push_back({v.typed, {}});
        o->chars_given = true;
    }
    if (a.encoding.given)
        o->encoding = a.encoding.typed;
    if (a.single_byte && a.double_byte)
        return usage_error("--single-byte and --double-byte cannot both be given");
    o->single_byte = a.single_byte;
    o->double_byte = a.double_byte;
    o->source = a.operands[0];
    *out = a.operands[1];
    // Standard input can be read through only once, so it cannot supply both the font and the
    // characters. chars_from is empty where the option was not given.
    if (o->source == "-" && *chars_from == "-")
        return usage_error("SOURCE and --chars-from cannot both be standard input");
    // Tells verb_import to go on; 0 would end the run as a success, as after --help.
    return -1;
}

} // namespace

// Returns 2 for bad usage or an input that cannot be read, 1 where OUT cannot be written, and
// otherwise the status import_font set. Every input is read before OUT is written.
int verb_import(int argc, char *argv[])
{
    S_IMPORT_OPTIONS o;
    std::string chars_from, out;
    int status = parse_args(argc, argv, &o, &chars_from, &out);
    if (status >= 0)
        return status;
    // A copy, not a reference: o.source is replaced by a display name further down, while the path
    // as typed is still needed to open the file.
    const std::string source = o.source;
    std::string out_name = out == "-" ? "standard output" : out;
    if ((status = refuse_out(source, out, true, "OUT is the source")) >= 0)
        return status;

    // The characters asked for, and the source's bytes.
    std::string err;
    if (!chars_from.empty()) {
        std::string chars;
        // Captures nothing: the string to append to arrives through context, which is the &chars
        // passed to read_chars_from.
        auto take = [](const std::string &text, void *context) { *static_cast<std::string *>(context) += text; };
        if (!read_chars_from(chars_from, take, &chars))
            return 2;
        // Adds to the text of --chars rather than replacing it, with a newline between: --chars AB
        // and a file holding CD give AB, newline, CD. With no --chars, no newline is put in front.
        o.chars += (o.chars.empty() ? "" : "\n") + chars;
    }
    for (S_NAMED_SET &set : o.sets)
        if (!charset_chars(set.name, &set.cps, &err)) {
            say("--charset " + set.name + ": " + err);
            return 2;
        }
    S_BYTES bytes;
    if (!read_whole(source, IMPORT_SOURCE_MAX, 0, &bytes, &err)) {
        say(input_name(source), err);
        return 2;
    }
    // From here on o.source is the name for messages, no longer a path to open.
    o.source = input_name(source);

    // The font, and what there is to say about it.
    S_IMPORT r;
    import_font(bytes.data, bytes.size, o, &r);
    // Where r.usage is set, the last message is the usage error and ends the run: of three
    // messages, two are said and the third goes to usage_error. Otherwise all are said.
    for (std::size_t i = 0; i < r.messages.size(); i++) {
        if (r.usage && i + 1 == r.messages.size())
            return usage_error(r.messages[i]);
        say(r.messages[i]);
    }
    // Leaves before write_font, so OUT is not touched when no font was made.
    if (!r.made)
        return r.status;

    // The file, in place only once it is whole; what merging blocks cost.
    S_BLOCK_PLAN plan;
    bool write_fault;
    // Also fills plan, which plan_cost reads below. The notes on the result come after this call,
    // so they are said only of a file that was written.
    if (!write_font(out, r.font, &plan, &write_fault, &err)) {
        say(out_name, err);
        return 1;
    }
    if (!r.fit_cell.empty())
        say(out_name, r.fit_cell);
    std::string cost = plan_cost(plan, builder_glyph_bytes(r.font));
    if (!cost.empty())
        say(out_name, cost);
    if (r.space_added)
        say(out_name, "kept code 0x0020 (U+0020) too, blank, so that its codes read as Unicode");
    // fontx reads a single-byte font in CP932; one in the source's own
    // charset wants its name.
    if (r.read_with_encoding)
        say(out_name, "a single-byte font, its codes in " + r.encoding + ": read it with --encoding " + r.encoding);
    // Not a plain 0: import_font can make a font and still set another status, which is passed on
    // though OUT was written.
    return r.status;
}
