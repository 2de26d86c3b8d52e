// fontx export: a font handed on, as BDF for other tools or as C source
// for firmware, or its map from characters to codes for firmware that gets
// UTF-8. The format comes from OUT's extension, or --format; each format
// is a row of the table below, with the options that are its own.
#include "verbs.h"

#include "bdf_text.h"
#include "c_array.h"
#include "c_map.h"
#include "codes.h"
#include "encoding.h"
#include "file_io.h"
#include "findings.h"
#include "map_bin.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char *const HELP =
    "Writes FONT to OUT as BDF 2.1 (.bdf), or as its bytes in a C array for\n"
    "firmware (.c, or .h with static definitions in an include guard). OUT is\n"
    "written through a temporary file; - is standard output.\n"
    "--format map writes the font's map from characters to its codes as a C\n"
    "header, with a lookup and a UTF-8 decoder; map-bin the same map as a flat\n"
    "file. Only --format chooses them: an OUT.h stays a C array.\n";

// The name of the C array, which BDF has no use for.
const S_OPTION_WORDS C_NAME_OPTION = {"--name", "ID", "a name"};

struct S_EXPORT_ARGS {
    S_VALUE format;                    // --format bdf|c|h|map|map-bin
    S_VALUE encoding;                  // --encoding NAME, of BDF's and the maps' characters
    S_VALUE ascent;                    // --ascent A, BDF's rows above the baseline
    S_VALUE c_name;                    // --name ID, the C array's
    std::vector<std::string> operands; // FONT OUT
    int ascent_rows = -1;              // --ascent's rows; -1 for the default
    std::string array_name;            // the C array's: --name's, else as xxd -i names it
};

// A format export writes.
struct S_EXPORT_FORMAT {
    const char *name;                   // as --format names it
    const char *extensions[2];          // OUT's that choose it, in lower case; nullptr after the last (for
                                        // the maps, which only --format chooses, the first too)
    const char *title;                  // how messages name what it makes: "--ascent is for BDF"
    const char *without;                // why another's options are not for it: "--ascent is for BDF: WITHOUT"
    S_VALUE S_EXPORT_ARGS::*options[2]; // the options that are its own, in the order checked; nullptr after the last
    int (*check)(S_EXPORT_ARGS *a);     // its options' values, before a file is read: -1 to go on, else the status
    int (*write)(const S_EXPORT_ARGS &a, S_OUT_FILE *file); // FONT into OUT, opening file: 0, else the status
};

// One line on what check finds wrong with the font, which is exported
// as it is all the same.
void say_faults(const S_FONT_VIEW &f)
{
    std::vector<std::string> faults;
    for (const S_FINDING &finding : font_findings(f))
        if (finding.kind == FINDING_FAULT)
            faults.push_back(finding.message);
    if (faults.size() == 1)
        say(f.path, "warning: exported as it is, with a fault (see fontx check): " + faults[0]);
    else if (faults.size() > 1)
        say(f.path, "warning: exported as it is, with " + std::to_string(faults.size()) +
                        " faults (see fontx check), the first: " + faults[0]);
}

// BDF's --ascent, where given: 0 to 255 rows now, at most the font's
// height once it is read.
int check_bdf(S_EXPORT_ARGS *a)
{
    long rows = -1;
    int status = parse_whole_option(a->ascent, 0, 255, "a number of rows from 0 to the font's height", &rows);
    a->ascent_rows = static_cast<int>(rows);
    return status;
}

// BDF: the characters of the codes in --encoding, else the font's own.
int write_bdf(const S_EXPORT_ARGS &a, S_OUT_FILE *file)
{
    const std::string &font = a.operands[0];
    S_FONT_VIEW f;
    int status, ascent = a.ascent_rows;
    S_CODEC codec;
    if ((status = open_codec_and_font(font, a.encoding, &codec, &f)) != 0)
        return status;
    int width = f.layout.width, height = f.layout.height;
    if (width == 0 || height == 0)
        return fail(font, std::string("the ") + (width == 0 ? "width" : "height") +
                              " is 0 dots: the glyphs hold nothing for BDF");
    if (ascent > height)
        return usage_error("--ascent " + a.ascent.typed + " is more than the font's height of " +
                           std::to_string(height) + " dots");
    if (ascent < 0)
        ascent = default_ascent(f, &codec);
    // bdftopcf refuses a BDF font of no glyph.
    const S_LAYOUT &l = f.layout;
    if (std::min<int64_t>(l.nglyphs, glyphs_in_file(l)) == 0)
        return fail(font, "the file holds no glyph, and a BDF font needs one: no file written");
    say_faults(f);
    S_BDF_NOTES notes;
    out_open(file, a.operands[1]);
    font_to_bdf(f, &codec, ascent, out_sink, file, &notes);
    std::string in = " in " + codec.name, where = ", written in the Private Use Area (see fontx(1)): the first, code ";
    auto at = [](unsigned long point) { return " at U+" + hex_digits(point, 4, true); };
    // Codes of no character that hold filler alone, blank or one mark, as
    // a single-byte CP932 font's lead bytes do, are no news.
    if (notes.no_character > 0 && !notes.no_character_filler)
        say(font, "warning: " + counted(notes.no_character, "code has", "codes have") + " no character" + in + where +
                      code_text(l, notes.first_no_character) + at(notes.first_no_character_at));
    if (notes.shared > 0)
        say(font, "warning: " + counted(notes.shared, "code has", "codes have") + " the character of another code" +
                      in + where + code_text(l, notes.first_shared) + at(notes.first_shared_at));
    if (notes.beyond_bmp > 0)
        say(font, "warning: " + counted(notes.beyond_bmp, "code goes", "codes go") +
                      " past the Private Use Area of the BMP, at U+F0000 and up, which bdftopcf cannot keep: the "
                      "first, code " + code_text(l, notes.first_beyond_bmp));
    if (notes.padding > 0)
        say(font, "warning: " + counted(notes.padding, "glyph has", "glyphs have") + " padding bits set beyond the width of " +
                      std::to_string(width) + " dots, which BDF has no room for: written without them");
    return 0;
}

// The C array's name: --name's, else the one xxd -i gives FONT's.
int check_c(S_EXPORT_ARGS *a)
{
    const std::string &font = a->operands[0];
    std::string &name = a->array_name;
    if (a->c_name.given) {
        name = a->c_name.typed;
        std::string why = not_a_c_name(name);
        if (!why.empty())
            return usage_error("--name '" + escaped(name, true) + "' cannot name the array: " + why);
        return -1;
    }
    if (font == "-")
        return usage_error("FONT - has no file name to name the array after: give --name ID");
    name = xxd_name(font);
    std::string why = not_a_c_name(name);
    if (!why.empty())
        return usage_error("the array would be " + name + ", as xxd -i names it, and " + why + ": give --name ID");
    return -1;
}

// The file's bytes as they are, in a .c file or a header.
int write_c_array(const S_EXPORT_ARGS &a, bool header, S_OUT_FILE *file)
{
    S_FONT_VIEW f;
    int status;
    if ((status = open_font_file(a.operands[0], &f)) != 0)
        return status;
    say_faults(f);
    out_open(file, a.operands[1]);
    font_to_c(f, a.array_name, header, out_sink, file);
    return 0;
}

int write_c(const S_EXPORT_ARGS &a, S_OUT_FILE *file) { return write_c_array(a, false, file); }

int write_h(const S_EXPORT_ARGS &a, S_OUT_FILE *file) { return write_c_array(a, true, file); }

// The map of the font's characters to its codes, in --encoding or the
// font's own encoding; a font none of whose codes is a character has none.
int open_map(const S_EXPORT_ARGS &a, S_FONT_VIEW *f, std::vector<S_MAP_ENTRY> *map, std::string *encoding)
{
    const std::string &font = a.operands[0];
    S_CODEC codec;
    int status;
    if ((status = open_codec_and_font(font, a.encoding, &codec, f)) != 0)
        return status;
    say_faults(*f);
    font_char_map(&codec, *f, map);
    if (map->empty())
        return fail(font, "no code of the font is a character in " + codec.name + ": no map to write");
    *encoding = codec.name;
    return 0;
}

// The map as a C header.
int write_map(const S_EXPORT_ARGS &a, S_OUT_FILE *file)
{
    S_FONT_VIEW f;
    std::vector<S_MAP_ENTRY> map;
    std::string encoding;
    int status;
    if ((status = open_map(a, &f, &map, &encoding)) != 0)
        return status;
    out_open(file, a.operands[1]);
    map_to_c(f, encoding, map, a.array_name, out_sink, file);
    return 0;
}

// The map as a flat file, whose bytes are no use on a terminal.
int write_map_bin(const S_EXPORT_ARGS &a, S_OUT_FILE *file)
{
    S_FONT_VIEW f;
    std::vector<S_MAP_ENTRY> map;
    std::string encoding;
    int status;
    if (out_is_terminal(a.operands[1], "OUT"))
        return 1;
    if ((status = open_map(a, &f, &map, &encoding)) != 0)
        return status;
    out_open(file, a.operands[1]);
    map_to_bin(map, out_sink, file);
    return 0;
}

int check_nothing(S_EXPORT_ARGS *) { return -1; }

const S_EXPORT_FORMAT EXPORT_FORMATS[] = {
    {"bdf", {"bdf"}, "BDF", "BDF takes the font's own name", {&S_EXPORT_ARGS::ascent, &S_EXPORT_ARGS::encoding},
     check_bdf, write_bdf},
    {"c", {"c"}, "a C array", "a C array holds the file's bytes as they are", {&S_EXPORT_ARGS::c_name}, check_c,
     write_c},
    {"h", {"h"}, "a C array", "a C array holds the file's bytes as they are", {&S_EXPORT_ARGS::c_name}, check_c,
     write_h},
    {"map", {nullptr}, "a map", "a map holds characters and codes, no glyphs",
     {&S_EXPORT_ARGS::c_name, &S_EXPORT_ARGS::encoding}, check_c, write_map},
    {"map-bin", {nullptr}, "a map", "a binary map holds characters and codes alone", {&S_EXPORT_ARGS::encoding},
     check_nothing, write_map_bin},
};

// The words, "a, b or c" with between ", " and last " or ".
std::string joined(const std::vector<std::string> &words, const char *between, const char *last)
{
    std::string s;
    for (std::size_t i = 0; i < words.size(); i++)
        s += (i == 0 ? "" : i + 1 < words.size() ? between : last) + words[i];
    return s;
}

// The formats' names, joined: "bdf, c or h".
std::string format_names(const char *between, const char *last)
{
    std::vector<std::string> names;
    for (const S_EXPORT_FORMAT &f : EXPORT_FORMATS)
        names.push_back(f.name);
    return joined(names, between, last);
}

// The extensions of OUT that choose a format: ".bdf, .c, .h".
std::string format_extensions()
{
    std::vector<std::string> extensions;
    for (const S_EXPORT_FORMAT &f : EXPORT_FORMATS)
        for (const char *e : f.extensions)
            if (e != nullptr)
                extensions.push_back(std::string(".") + e);
    return joined(extensions, ", ", ", ");
}

bool is_own(const S_EXPORT_FORMAT &format, S_VALUE S_EXPORT_ARGS::*option)
{
    return std::find(std::begin(format.options), std::end(format.options), option) != std::end(format.options);
}

// How a message names the formats an option is for: "BDF". The maps,
// which take the options of the formats beside them, are not named.
std::string owners(S_VALUE S_EXPORT_ARGS::*option)
{
    std::vector<std::string> titles;
    for (const S_EXPORT_FORMAT &f : EXPORT_FORMATS)
        if (f.extensions[0] != nullptr && is_own(f, option) && std::find(titles.begin(), titles.end(), f.title) == titles.end())
            titles.push_back(f.title);
    return joined(titles, ", ", " or ");
}

// The format of OUT: --format's, else its extension's; nullptr where
// neither names one.
const S_EXPORT_FORMAT *format_of(const S_EXPORT_ARGS &a, const std::string &out)
{
    std::string ext;
    if (!a.format.given) {
        std::size_t slash = out.find_last_of('/'), dot = out.find_last_of('.');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            return nullptr;
        for (char c : out.substr(dot + 1))
            ext += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    for (const S_EXPORT_FORMAT &f : EXPORT_FORMATS) {
        if (a.format.given && a.format.typed == f.name)
            return &f;
        for (const char *e : f.extensions)
            if (!a.format.given && e != nullptr && ext == e)
                return &f;
    }
    return nullptr;
}

} // namespace

int verb_export(int argc, char *argv[])
{
    // The arguments, and the format with the options that belong to it.
    S_EXPORT_ARGS a;
    std::string names = format_names(", ", " or "), choices = format_names("|", "|");
    S_OPTIONS options = {
        {value_row({"--format", choices.c_str(), names.c_str()}, "the format, for - or an OUT of another extension",
                   &a.format),
         value_row(ENCODING_OPTION, "BDF, map, map-bin: the characters of the codes in NAME,\nnot the font's own",
                   &a.encoding),
         value_row(ASCENT_OPTION,
                   "BDF: A rows above the baseline; by default the row under\n"
                   "the lowest dot of the digits and capital letters",
                   &a.ascent),
         value_row(C_NAME_OPTION,
                   "C: the array ID and ID_len; map: ID_map_chars, ID_code_of\n"
                   "and the rest; by default as xxd -i names the font",
                   &a.c_name)},
        "FONT OUT", 2, 2, HELP, "See fontx(1).\n"};
    int status = parse_verb_args(argc, argv, options, &a.operands);
    if (status >= 0)
        return status;
    const std::string &font = a.operands[0], &out = a.operands[1];
    const S_EXPORT_FORMAT *format = format_of(a, out);
    if (format == nullptr && a.format.given)
        return usage_error("--format wants " + names + ", not '" + a.format.typed + "'");
    if (format == nullptr && out == "-")
        return usage_error("OUT - wants --format " + names);
    if (format == nullptr)
        return usage_error(out + ": no format known by that extension (" + format_extensions() +
                           "): give --format " + names);
    for (const S_EXPORT_FORMAT &other : EXPORT_FORMATS)
        for (S_VALUE S_EXPORT_ARGS::*option : other.options)
            if (option != nullptr && (a.*option).given && !is_own(*format, option))
                return usage_error(std::string((a.*option).name) + " is for " + owners(option) + ": " +
                                   format->without);
    if ((status = format->check(&a)) >= 0)
        return status;
    if ((status = refuse_out(font, out, false, "OUT is the font file itself; not replaced by its export")) >= 0)
        return status;

    // The font, and its text in the format, written into OUT as it is made.
    S_OUT_FILE file;
    if ((status = format->write(a, &file)) != 0)
        return status;

    // The file, in place only once it is whole.
    std::string err;
    if (!out_finish(&file, &err))
        return fail(out == "-" ? "standard output" : out, err);
    return 0;
}
