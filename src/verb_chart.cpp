// fontx chart: the whole font at a glance, as a PNG code chart.
#include "chart.h"
#include "file_io.h"
#include "fontx_verbs.h"
#include "png_write.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The same limit is written out as 1 to 100 in HELP, so a change here needs one there too.
constexpr int SCALE_MAX = 100;

// What parse_args collects. The default codes span 0 to FFFF, the full range parse_code can yield,
// so without --codes nothing is narrowed; the codes flag merely chooses the wording when the plan
// comes out empty.
struct S_CHART_ARGS {
    int scale = 0;          // 0: the default, glyphs 16 pixels high or more
    unsigned first = 0;     // --codes FIRST-LAST
    unsigned last = 0xFFFF;
    bool codes = false;     // whether --codes was given
    std::string font, out;
};

const char *const HELP = "Draws every glyph of FONT in a code chart: 16 columns for the low hex digit\n"
                         "of the code, a row for every 16 codes that hold a glyph, codes the font\n"
                         "lacks shaded. OUT.png is written through a temporary file; - is standard\n"
                         "output.\n\n"
                         "  --scale N           pixels a dot (1 to 100); the default makes glyphs\n"
                         "                      16 pixels high or more\n"
                         "  --codes FIRST-LAST  chart only these codes, in hexadecimal (8140-84BE)\n\n"
                         "See fontx(1).\n";

// Returns the status 2 so that parse_args can report and leave in one statement.
int usage_error(const char *name, const std::string &message)
{
    std::fprintf(stderr, "fontx %s: %s\n", name, message.c_str());
    print_verb_usage(find_verb(name), stderr);
    return 2;
}

bool parse_scale(const char *s, int *scale)
{
    char *end;
    errno = 0;
    long n = std::strtol(s, &end, 10);
    // strtol would skip leading spaces and accept a sign, so the first character must be a digit;
    // this also turns away an empty string. The test on end rejects trailing text such as 2x.
    if (*s < '0' || *s > '9' || *end != '\0' || errno != 0 || n < 1 || n > SCALE_MAX)
        return false;
    *scale = static_cast<int>(n);
    return true;
}

// Takes one to four hex digits, with or without 0x. The four-digit cap keeps the result at FFFF or
// below, so strtoul cannot overflow.
bool parse_code(const std::string &s, unsigned *code)
{
    // The prefix is cut just when something follows it: 0x8140 becomes 8140, while a bare 0x stays
    // whole and fails on its x.
    std::string digits = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X') ? s.substr(2) : s;
    if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    *code = static_cast<unsigned>(std::strtoul(digits.c_str(), nullptr, 16));
    return true;
}

bool parse_codes(const std::string &s, unsigned *first, unsigned *last)
{
    // Splits at the first dash, so 8140-84BE gives 0x8140 and 0x84BE. A second dash would land in
    // the last code and be refused there as no hex digit.
    std::size_t dash = s.find('-');
    return dash != std::string::npos && parse_code(s.substr(0, dash), first) && parse_code(s.substr(dash + 1), last);
}

// The arguments, or a usage error's status (2), or 0 after --help.
int parse_args(int argc, char *argv[], S_CHART_ARGS *a)
{
    const char *name = argv[0];
    std::vector<std::string> operands;
    bool options = true;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        // A lone - is an operand, standing for a standard stream, and so is an empty argument,
        // whose arg[0] is the terminating NUL. After -- everything is an operand.
        if (!options || arg == "-" || arg[0] != '-') {
            operands.push_back(arg);
            continue;
        }
        std::string value;
        bool has_value = false;
        std::size_t eq = arg.find('=');
        // Lets --scale=2 work like --scale 2: arg keeps the name for the comparisons below and
        // value gets the rest.
        if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            has_value = true;
        }
        if (arg == "--") {
            options = false;
        } else if (arg == "--help" || arg == "-h") {
            print_verb_usage(find_verb(name), stdout);
            std::fputs(HELP, stdout);
            return 0;
        } else if (arg == "--scale" || arg == "--codes") {
            if (!has_value) {
                if (i + 1 == argc)
                    return usage_error(name, arg + " wants a value");
                // The next argument is taken whatever it looks like, and i moves past it so that
                // it is not read again as an operand.
                value = argv[++i];
            }
            if (arg == "--scale" && !parse_scale(value.c_str(), &a->scale))
                return usage_error(name, "--scale wants a whole number from 1 to " + std::to_string(SCALE_MAX) +
                                             ", not '" + value + "'");
            if (arg == "--codes") {
                if (!parse_codes(value, &a->first, &a->last))
                    return usage_error(name, "--codes wants FIRST-LAST, two codes of up to 4 hex digits "
                                             "(8140-84BE), not '" + value + "'");
                // Equal codes pass, which charts the row of a single code.
                if (a->first > a->last)
                    return usage_error(name, "--codes " + value + ": the first code is above the last");
                a->codes = true;
            }
        } else {
            // Quotes argv[i] because arg may have lost its =value part above.
            return usage_error(name, "unknown option '" + std::string(argv[i]) + "'");
        }
    }
    if (operands.size() != 2)
        return usage_error(name, operands.size() < 2 ? "wants a FONT and an OUT.png" : "too many arguments");
    a->font = operands[0];
    a->out = operands[1];
    // Negative means go on; verb_chart ends with any status of 0 or more.
    return -1;
}

int fail(const std::string &what, const std::string &message)
{
    std::fprintf(stderr, "fontx chart: %s: %s\n", what.c_str(), message.c_str());
    return 1;
}

// Pads with zeros to at least the given digits and never cuts: 0x41 with 4 digits gives 0041, and
// 0x8140 with the default gives 8140.
std::string hex(unsigned code, int digits = 1)
{
    char s[16];
    std::snprintf(s, sizeof s, "%0*X", digits, code);
    return s;
}

// Whether path names the font file itself, which the chart must not replace.
bool same_file(const std::string &font, const std::string &path)
{
    struct stat a, b;
    // stat follows links, so device and inode also match when one path is a link to the other. An
    // output that does not exist yet fails its stat and counts as different.
    return font != "-" && path != "-" && stat(font.c_str(), &a) == 0 && stat(path.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Why the file cannot be charted, or "": the faults after which nothing of
// the file can be trusted, in the words of fontx check, and empty glyphs.
std::string unchartable(const S_FONT_VIEW &font, std::size_t size)
{
    // The order of the tests matters: each length test comes before the reads that depend on it,
    // and the first fault found is the one reported.
    const unsigned char *image = font.image.data();
    const S_LAYOUT &l = font.layout;
    auto n = [](std::size_t v) { return std::to_string(v); };
    if (size == 0)
        return "the file is empty: not a FONTX file";
    if (size < 6 || std::memcmp(image, "FONTX2", 6) != 0)
        return "no FONTX2 signature: not a FONTX file";
    if (size <= CODE_TYPE_OFFSET)
        return "the file ends inside its header, after " + n(size) + " of " + n(CODE_TYPE_OFFSET + 1) + " bytes";
    int code_type = image[CODE_TYPE_OFFSET];
    if (code_type != CODE_TYPE_SINGLE && code_type != CODE_TYPE_DOUBLE)
        return "unknown code type " + n(code_type) + " (0 is single-byte, 1 double-byte)";
    if (!l.single_byte && size <= TNUM_OFFSET)
        return "the file ends before its block count, after " + n(size) + " bytes";
    // A block takes 4 bytes, so the division counts the whole blocks present: 10 bytes after
    // BLOCKS_OFFSET make 2.
    if (!l.single_byte && size < l.start_offset)
        return "the file ends inside its block table, after " + n((size - BLOCKS_OFFSET) / 4) + " of its " +
               n(l.nblocks) + (l.nblocks == 1 ? " block" : " blocks");
    if (image[WIDTH_OFFSET] == 0)
        return "the width is 0 dots: the glyphs hold nothing to draw";
    if (image[HEIGHT_OFFSET] == 0)
        return "the height is 0 dots: the glyphs hold nothing to draw";
    return "";
}

} // namespace

// Returns 0 on success or after help, 2 for bad usage and 1 for other failures. The output is
// written last, once the whole PNG is in memory, so an earlier failure leaves OUT.png untouched.
int verb_chart(int argc, char *argv[])
{
    // Read the arguments.
    S_CHART_ARGS a;
    int status = parse_args(argc, argv, &a);
    if (status >= 0)
        return status;
    if (a.out == "-" && isatty(1))
        return fail("standard output", "is a terminal; give OUT.png a file name, or redirect");
    if (same_file(a.font, a.out))
        return fail(a.out, "is the font file itself; not replaced by its chart");

    // Read the font, and say what of the reading affects the chart.
    S_FONT_VIEW font;
    std::size_t size = 0;
    std::string err;
    if (!load_font(a.font, &font.image, &size, &err))
        return fail(a.font, err);
    font.layout = take_layout(font.image.data(), size, READ_BY_CODE_TYPE);
    // Must come before plan_chart, which gets a layout taken from these same bytes.
    std::string why = unchartable(font, size);
    if (!why.empty())
        return fail(a.font, why);
    // Notices go to standard error, since standard output may be carrying the PNG.
    if (font.layout.count_repaired)
        std::fprintf(stderr, "fontx chart: %s: reading %ld blocks, not the %d the block count says: the count "
                     "overflowed its one byte, and %ld blocks fit the file exactly\n", a.font.c_str(),
                     font.layout.nblocks, font.layout.tnum, font.layout.nblocks);

    // Plan the chart, and refuse one that holds nothing or is far too large.
    S_CHART_PLAN plan = plan_chart(font, a.scale, a.first, a.last);
    if (plan.rows.empty())
        return fail(a.font, a.codes ? "no glyph in codes " + hex(a.first) + "-" + hex(a.last) : "no glyph to draw");
    // Checked before draw_chart fills the pixel buffer. Scale 1 is suggested just where the plan's
    // scale is larger.
    if (plan.width * plan.height > CHART_MAX_PIXELS)
        return fail(a.font, "the chart would be " + std::to_string(plan.width) + " x " + std::to_string(plan.height) +
                                " pixels, more than " + std::to_string(CHART_MAX_PIXELS / 1000000) + " million; try " +
                                (plan.scale > 1 ? "--scale 1, or " : "") + "part of the font with --codes FIRST-LAST");
    // Missing glyphs do not stop the chart, and the status can still be 0.
    if (plan.missing > 0)
        std::fprintf(stderr, "fontx chart: %s: %ld glyph%s missing, from code 0x%s on: the file is too short; "
                     "drawn as missing\n", a.font.c_str(), plan.missing, plan.missing == 1 ? "" : "s",
                     hex(plan.first_missing, font.layout.single_byte ? 2 : 4).c_str());

    // Draw it, and write the PNG file.
    S_FONT_VIEW labels;
    if (!load_label_font(&labels, &err))
        return fail("the label font", err);
    std::vector<unsigned char> pixels;
    draw_chart(plan, font, labels, &pixels);
    std::string png;
    if (!png_of_pixels(pixels.data(), plan.width, plan.height, CHART_GREYS, CHART_INKS, &png, &err))
        return fail(a.out, err);
    if (!write_replacing(a.out, png, &err))
        return fail(a.out == "-" ? "standard output" : a.out, err);
    return 0;
}
