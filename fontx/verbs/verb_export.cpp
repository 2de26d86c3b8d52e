// fontx export: a font handed on, as BDF for other tools or as C source
// for firmware. The format comes from OUT's extension, or --format.
#include "verbs.h"

#include "bdf_text.h"
#include "c_array.h"
#include "codes.h"
#include "encoding.h"
#include "file_io.h"
#include "findings.h"

#include <string>
#include <vector>

namespace {

const char *const HELP =
    "Writes FONT to OUT as BDF 2.1 (.bdf), or as its bytes in a C array for\n"
    "firmware (.c, or .h with static definitions in an include guard). OUT is\n"
    "written through a temporary file; - is standard output.\n\n"
    "  --format bdf|c|h  the format, for - or an OUT of another extension\n"
    "  --encoding NAME   BDF: the characters of the codes in NAME, not the font's own\n"
    "  --ascent A        BDF: A rows above the baseline; by default the row under\n"
    "                    the lowest dot of the digits and capital letters\n"
    "  --name ID         C: the array ID and ID_len; by default as xxd -i names them\n\n"
    "See fontx(1).\n";

// The format of OUT: --format's, else its extension's; "" where neither names one.
std::string format_of(const S_VERB_ARGS &a, const std::string &out)
{
    if (a.given.find('F') != std::string::npos)
        return a.format == "bdf" || a.format == "c" || a.format == "h" ? a.format : "";
    std::size_t slash = out.find_last_of('/'), dot = out.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string ext;
    for (char c : out.substr(dot + 1))
        ext += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return ext == "bdf" || ext == "c" || ext == "h" ? ext : "";
}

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

} // namespace

int verb_export(int argc, char *argv[])
{
    // The arguments, and the format with the options that belong to it.
    S_VERB_ARGS a;
    a.help = HELP;
    int status = parse_verb_args(argc, argv, "eFAn", 2, 2, &a);
    if (status >= 0)
        return status;
    const std::string &font = a.operands[0], &out = a.operands[1];
    std::string format = format_of(a, out);
    if (format.empty() && a.given.find('F') != std::string::npos)
        return usage_error("--format wants bdf, c or h, not '" + a.format + "'");
    if (format.empty() && out == "-")
        return usage_error("OUT - wants --format bdf, c or h");
    if (format.empty())
        return usage_error(out + ": no format known by that extension (.bdf, .c, .h): give --format bdf, c or h");
    bool bdf = format == "bdf";
    if (!bdf && a.given.find('A') != std::string::npos)
        return usage_error("--ascent is for BDF: a C array holds the file's bytes as they are");
    if (!bdf && a.given.find('e') != std::string::npos)
        return usage_error("--encoding is for BDF: a C array holds the file's bytes as they are");
    if (bdf && a.given.find('n') != std::string::npos)
        return usage_error("--name is for a C array: BDF takes the font's own name");
    int ascent = -1;
    if (a.given.find('A') != std::string::npos) {
        unsigned long n = 0;
        bool digits = a.ascent.find_first_not_of("0123456789") == std::string::npos;
        for (std::size_t i = 0; digits && i < a.ascent.size() && n <= 255; i++)
            n = n * 10 + (a.ascent[i] - '0');
        if (!digits || n > 255)
            return usage_error("--ascent wants a number of rows from 0 to the font's height, not '" + a.ascent + "'");
        ascent = static_cast<int>(n);
    }
    std::string name = a.name;
    if (!bdf && a.given.find('n') != std::string::npos) {
        std::string why = not_a_c_name(name);
        if (!why.empty())
            return usage_error("--name '" + escaped(name, true) + "' cannot name the array: " + why);
    } else if (!bdf) {
        if (font == "-")
            return usage_error("FONT - has no file name to name the array after: give --name ID");
        name = xxd_name(font);
        std::string why = not_a_c_name(name);
        if (!why.empty())
            return usage_error("the array would be " + name + ", as xxd -i names it, and " + why +
                               ": give --name ID");
    }
    if (same_file(font, out)) {
        say(out, "OUT is the font file itself; not replaced by its export");
        return 2;
    }
    if (out_unreplaceable(out))
        return 1;

    // The font, and its text in the format, written into OUT as it is made.
    S_FONT_VIEW f;
    S_OUT_FILE file;
    if (bdf) {
        S_CODEC codec;
        if ((status = open_codec_and_font(a, &codec, &f)) != 0)
            return status;
        int width = f.image()[WIDTH_OFFSET], height = f.image()[HEIGHT_OFFSET];
        if (width == 0 || height == 0) {
            codec_close(&codec);
            return fail(font, std::string("the ") + (width == 0 ? "width" : "height") +
                                  " is 0 dots: the glyphs hold nothing for BDF");
        }
        if (ascent > height) {
            codec_close(&codec);
            return usage_error("--ascent " + a.ascent + " is more than the font's height of " +
                               std::to_string(height) + " dots");
        }
        if (ascent < 0)
            ascent = default_ascent(f, &codec);
        say_faults(f);
        S_BDF_NOTES notes;
        out_open(&file, out);
        font_to_bdf(f, &codec, ascent, out_sink, &file, &notes);
        std::string in = " in " + codec.name;
        codec_close(&codec);
        const S_LAYOUT &l = f.layout;
        if (notes.no_character > 0)
            say(font, "warning: " + counted(notes.no_character, "code has", "codes have") + " no character" + in +
                          ", written as ENCODING -1 CODE: the first, code " + code_text(l, notes.first_no_character));
        if (notes.shared > 0)
            say(font, "warning: " + counted(notes.shared, "code has", "codes have") + " the character of an earlier code" + in +
                          ", written as ENCODING -1 CODE: the first, code " + code_text(l, notes.first_shared));
        if (notes.padding > 0)
            say(font, "warning: " + counted(notes.padding, "glyph has", "glyphs have") + " padding bits set beyond the width of " +
                          std::to_string(width) + " dots, which BDF has no room for: written without them");
    } else {
        if ((status = open_font_file(font, &f)) != 0)
            return status;
        say_faults(f);
        out_open(&file, out);
        font_to_c(f, name, format == "h", out_sink, &file);
    }

    // The file, in place only once it is whole.
    std::string err;
    if (!out_finish(&file, &err))
        return fail(out == "-" ? "standard output" : out, err);
    return 0;
}
