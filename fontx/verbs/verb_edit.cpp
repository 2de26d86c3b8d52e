// fontx edit [--port N] [--no-browser] [--encoding NAME]... FONT...: a glyph
// editor in the browser, served by fontx-edit on the loopback interface.
// The fonts are read as every verb reads them, edited in memory, and
// written back only when saved, through the one writer.
#include "verbs.h"

#include "edit_fonts.h"
#include "edit_server.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char *const HELP =
    "Serves a page on 127.0.0.1 (and ::1) that edits the glyphs of the FONTs, and\n"
    "prints its address, with a fresh token, as the first line of standard output:\n"
    "  fontx edit: http://127.0.0.1:PORT/?token=TOKEN\n"
    "It opens the address in the desktop's browser (xdg-open) where there is one.\n"
    "The preview draws its text in all the FONTs, each character from the first\n"
    "that has it. Edits are kept in memory until saved; a save writes the FONT in\n"
    "place, through a temporary file.\n";
const char *const HELP_END =
    "It runs until SIGINT (Ctrl-C), SIGTERM or the page's Quit, then names on\n"
    "standard error each FONT with edits not saved, with status 1 where there is\n"
    "one.\n\n"
    "See fontx(1).\n";

struct S_EDIT_ARGS {
    std::vector<S_VALUE> encodings; // --encoding NAME, each for the fonts after it
    S_VALUE port;                   // --port N
    bool no_browser = false;        // --no-browser
    std::vector<std::string> operands;
};

// Opens the fonts, each with its codec, as edited fonts; 0, or the status
// to exit with, having said why.
int open_fonts(const S_EDIT_ARGS &a, std::vector<S_EDIT_FONT> *fonts)
{
    fonts->reserve(a.operands.size());
    for (std::size_t i = 0; i < a.operands.size(); i++) {
        const std::string &path = a.operands[i];
        const S_VALUE &encoding = encoding_for(a.encodings, static_cast<int>(i));
        S_SET_FONT set;
        int status = open_set_font(path, encoding, &set);
        if (status != 0)
            return status;
        std::string why = undrawable(set.view);
        fonts->emplace_back();
        if (!why.empty() || !take_font(path, &set, &fonts->back(), &why))
            return fail(path, why);
    }
    return 0;
}

} // namespace

int verb_edit(int argc, char *argv[])
{
    // The arguments.
    S_EDIT_ARGS a;
    S_OPTIONS options = {
        {value_row({"--port", "N", "a port number"}, "the port to listen on (default: a free one)", &a.port),
         flag_row("--no-browser", "print the address, but open no browser", &a.no_browser),
         list_row(ENCODING_OPTION, ENCODING_LIST_HELP, &a.encodings, 0)},
        "FONT...", 1, INT_MAX, HELP, HELP_END};
    int status = parse_verb_args(argc, argv, options, &a.operands);
    if (status >= 0)
        return status;
    if ((status = encodings_before_fonts(a.encodings, static_cast<int>(a.operands.size()) - 1)) >= 0)
        return status;
    long port = 0;
    if ((status = parse_whole_option(a.port, 1, 65535, "a port number from 1 to 65535", &port)) >= 0)
        return status;
    for (std::size_t i = 0; i < a.operands.size(); i++) {
        if (a.operands[i] == "-")
            return usage_error("a font is saved where it was read: standard input (-) cannot be one");
        for (std::size_t k = 0; k < i; k++)
            if (same_file(a.operands[k], a.operands[i]))
                return usage_error(a.operands[i] + " is given twice: give each font once");
    }

    // The fonts, then the server until it is stopped.
    std::vector<S_EDIT_FONT> fonts;
    if ((status = open_fonts(a, &fonts)) != 0)
        return status;
    bool desktop = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    return serve_fonts(fonts, static_cast<int>(port), desktop && !a.no_browser);
}
