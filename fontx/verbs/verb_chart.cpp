// fontx chart: the whole font at a glance, as a PNG code chart.
#include "chart.h"
#include "codes.h"
#include "file_io.h"
#include "verbs.h"
#include "png_write.h"

#include <cstdio>
#include <string>
#include <utility>

namespace {

struct S_CHART_ARGS {
    S_VALUE scale_option;   // --scale N, as typed
    S_VALUE codes_option;   // --codes FIRST-LAST, as typed
    int scale = 0;          // 0: the default, glyphs 16 pixels high or more
    unsigned first = 0;     // --codes FIRST-LAST
    unsigned last = 0xFFFF;
    bool codes = false;     // whether --codes was given
    std::string font, out;
};

const char *const HELP = "Draws every glyph of FONT in a code chart: 16 columns for the low hex digit\n"
                         "of the code, a row for every 16 codes that hold a glyph, codes the font\n"
                         "lacks shaded. OUT.png is written through a temporary file; - is standard\n"
                         "output.\n";

// The arguments, or the status to exit with: 2 after a usage error, 0
// after --help.
int parse_args(int argc, char *argv[], S_CHART_ARGS *a)
{
    S_OPTIONS options = {
        {value_row(SCALE_OPTION, "pixels a dot (1 to 100); the default makes glyphs\n16 pixels high or more",
                   &a->scale_option),
         value_row(CODES_OPTION, "chart only these codes, in hexadecimal (8140-84BE)", &a->codes_option)},
        "FONT OUT.png", 2, 2, HELP, "See fontx(1).\n"};
    std::vector<std::string> operands;
    int status = parse_verb_args(argc, argv, options, &operands);
    if (status >= 0)
        return status;
    if ((status = parse_scale_option(a->scale_option, &a->scale)) >= 0 ||
        (status = parse_codes_option(a->codes_option, &a->first, &a->last)) >= 0)
        return status;
    a->codes = a->codes_option.given;
    a->font = operands[0];
    a->out = operands[1];
    return -1;
}

std::string hex(unsigned code, int digits = 1) { return hex_digits(code, digits, true); }

} // namespace

int verb_chart(int argc, char *argv[])
{
    // Read the arguments.
    S_CHART_ARGS a;
    int status = parse_args(argc, argv, &a);
    if (status >= 0)
        return status;
    if (same_file(a.font, a.out)) {
        say(a.out, "is the font file itself; not replaced by its chart");
        return 2;
    }
    if (png_name_refused(a.out, "OUT.png"))
        return 2;
    if (out_is_terminal(a.out, "OUT.png"))
        return 1;
    if (out_unreplaceable(a.out))
        return 1;

    // Read the font as the other verbs do, saying what of the reading
    // affects the chart.
    S_FONT_VIEW font;
    if ((status = open_font_file(a.font, &font)) != 0)
        return status;
    std::string err, why = undrawable(font);
    if (!why.empty())
        return fail(a.font, why);

    // Plan the chart, and refuse one that holds nothing or is far too large.
    S_CHART_PLAN plan = plan_chart(font, a.scale, a.first, a.last);
    if (plan.rows.empty())
        return fail(a.font, a.codes ? "no glyph in codes " + hex(a.first) + "-" + hex(a.last) : "no glyph to draw");
    if (plan.width * plan.height > PNG_MAX_PIXELS)
        return fail(a.font, "the chart would be " + std::to_string(plan.width) + " x " + std::to_string(plan.height) +
                                " pixels, more than " + std::to_string(PNG_MAX_PIXELS / 1000000) + " million; try " +
                                (plan.scale > 1 ? "--scale 1, or " : "") + "part of the font with --codes FIRST-LAST");
    if (plan.missing > 0)
        say(a.font, counted(plan.missing, "glyph") + " missing, from code " + code_text(font.layout, plan.first_missing) +
                    " on: the file is too short; drawn as missing");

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
