// fontx import: a TrueType, OpenType, BDF or PCF font made into a FONTX
// file, through FreeType (see import_font.h), written by the one writer.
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
    "standard output.\n\n"
    "  --size PX           the pixel size: needed for a scalable font; for a\n"
    "                      bitmap font of several strikes, the strike's height\n"
    "  --single-byte       a single-byte font (code type 0), codes 00-FF: the\n"
    "                      default for a source of a single-byte charset\n"
    "  --double-byte       a double-byte font (code type 1) all the same\n"
    "  --encoding NAME     the encoding of the font's codes (default CP932, or\n"
    "                      for a single-byte font the source's own charset);\n"
    "                      UCS-2BE gives a Unicode-coded font\n"
    "  --chars TEXT        only the codes of these characters\n"
    "  --chars-from FILE   only the codes of the characters in FILE (UTF-8)\n"
    "  --codes FIRST-LAST  only these codes, in hexadecimal (8140-84BE)\n"
    "  --width W, --height H, --ascent A\n"
    "                      the cell's width and height, and its baseline's row\n"
    "                      from the top, in dots, instead of the font's\n"
    "  --name NAME         the name field (default: the family name)\n\n"
    "See fontx(1).\n";

std::string not_utf8(const std::string &s, std::size_t at) { return "not valid UTF-8: " + stray_byte(s, at); }

// A number option given as typed, or the usage error's status.
int number_option(const S_VERB_ARGS &v, char letter, const char *option, const std::string &typed, long min,
                  int *value)
{
    if (v.given.find(letter) == std::string::npos)
        return -1;
    long n;
    if (!parse_whole(typed, min, 255, &n))
        return usage_error(std::string(option) + " wants a whole number from " + std::to_string(min) +
                           " to 255, not '" + typed + "'");
    *value = static_cast<int>(n);
    return -1;
}

// The options, or the status to exit with: 2 after a usage error, 0 after
// --help.
int parse_args(int argc, char *argv[], S_IMPORT_OPTIONS *o, std::string *chars_from, std::string *out)
{
    S_VERB_ARGS v;
    v.help = HELP;
    int status = parse_verb_args(argc, argv, "ezbxfcWHAn", 2, 2, &v);
    if (status >= 0)
        return status;
    if ((status = number_option(v, 'z', "--size", v.size, 1, &o->size)) >= 0 ||
        (status = number_option(v, 'W', "--width", v.width, 1, &o->width)) >= 0 ||
        (status = number_option(v, 'H', "--height", v.height, 1, &o->height)) >= 0 ||
        (status = number_option(v, 'A', "--ascent", v.ascent, 0, &o->ascent)) >= 0)
        return status;
    if (v.given.find('c') != std::string::npos) {
        if (!parse_code_range(v.codes, &o->first, &o->last))
            return usage_error("--codes wants FIRST-LAST, two 16-bit codes in hexadecimal (8140-84BE), not '" +
                               v.codes + "'");
        if (o->first > o->last)
            return usage_error("--codes " + v.codes + ": the first code is above the last");
        o->codes_given = true;
    }
    if (v.given.find('n') != std::string::npos) {
        if (v.name.size() > NAME_LEN)
            return usage_error("--name wants at most 8 bytes, not the " + std::to_string(v.name.size()) + " of '" +
                               v.name + "'");
        o->name = v.name;
    }
    std::size_t at;
    if (v.given.find('x') != std::string::npos) {
        if ((at = first_not_utf8(v.chars)) != std::string::npos)
            return usage_error("--chars: " + not_utf8(v.chars, at));
        o->chars = v.chars;
        o->chars_given = true;
    }
    if (v.given.find('f') != std::string::npos) {
        *chars_from = v.chars_from;
        o->chars_given = true;
    }
    if (v.given.find('e') != std::string::npos)
        o->encoding = v.encoding;
    if (v.single_byte && v.double_byte)
        return usage_error("--single-byte and --double-byte cannot both be given");
    o->single_byte = v.single_byte;
    o->double_byte = v.double_byte;
    o->source = v.operands[0];
    *out = v.operands[1];
    if (o->source == "-" && *chars_from == "-")
        return usage_error("SOURCE and --chars-from cannot both be standard input");
    return -1;
}

} // namespace

int verb_import(int argc, char *argv[])
{
    S_IMPORT_OPTIONS o;
    std::string chars_from, out;
    int status = parse_args(argc, argv, &o, &chars_from, &out);
    if (status >= 0)
        return status;
    const std::string source = o.source;
    std::string out_name = out == "-" ? "standard output" : out;
    if (out_is_terminal(out, "OUT"))
        return 1;
    if (same_file(source, out)) {
        say(out, "OUT is the source");
        return 2;
    }
    if (out_unreplaceable(out))
        return 1;

    // The characters asked for, and the source's bytes.
    std::string err;
    if (!chars_from.empty()) {
        S_BYTES text;
        std::string name = chars_from == "-" ? "standard input" : chars_from;
        if (!read_whole(chars_from, ITEMS_TEXT_MAX, 0, &text, &err)) {
            say(name, err);
            return 2;
        }
        std::string chars(reinterpret_cast<const char *>(text.data), text.size);
        std::size_t at = first_not_utf8(chars);
        if (at != std::string::npos) {
            say(name, not_utf8(chars, at));
            return 2;
        }
        o.chars += (o.chars.empty() ? "" : "\n") + chars;
    }
    S_BYTES bytes;
    if (!read_whole(source, IMPORT_SOURCE_MAX, 0, &bytes, &err)) {
        say(source == "-" ? "standard input" : source, err);
        return 2;
    }
    if (source == "-")
        o.source = "standard input";

    // The font, and what there is to say about it.
    S_IMPORT r;
    import_font(bytes.data, bytes.size, o, &r);
    for (std::size_t i = 0; i < r.messages.size(); i++) {
        if (r.usage && i + 1 == r.messages.size())
            return usage_error(r.messages[i]);
        say(r.messages[i]);
    }
    if (!r.made)
        return r.status;

    // The file, in place only once it is whole; what merging blocks cost.
    S_BLOCK_PLAN plan;
    bool write_fault;
    if (!write_font(out, r.font, &plan, &write_fault, &err)) {
        say(out_name, err);
        return 1;
    }
    std::string cost = plan_cost(plan, builder_glyph_bytes(r.font));
    if (!cost.empty())
        say(out_name, cost);
    // fontx reads a double-byte font as Unicode only where a code is below
    // the lowest Shift_JIS code; one made in Unicode of higher codes alone
    // would be read back in CP932 without a word.
    if (r.font.code_type == CODE_TYPE_DOUBLE && !r.font.codes.empty() && r.font.codes.front() >= 0x8140 &&
        r.unicode)
        say(out_name, "its codes are all 0x8140 or above, so fontx reads them in CP932 unless --encoding " +
                          r.encoding + " is given");
    // fontx reads a single-byte font in CP932; one in the source's own
    // charset wants its name.
    if (r.read_with_encoding)
        say(out_name, "a single-byte font, its codes in " + r.encoding + ": read it with --encoding " + r.encoding);
    return r.status;
}
