// fontx check [-v] FONT...: one line per finding, "FONT: message"; nothing
// for a clean file. -v adds a summary line per file and notes on what
// glyphpeek makes of it, which do not change the status.
#include "verbs.h"

#include "findings.h"
#include "font_view.h"

#include <algorithm>
#include <climits>

// The lines of one file, and its status: 0 clean, 1 findings, 2 unreadable.
static int check_one(const std::string &path, bool verbose, std::string *out)
{
    // A repaired block count is one of the findings, so the reading's notes
    // are not said again here.
    S_FONT_VIEW font;
    std::string err;
    if (!open_font(path, READ_BY_CODE_TYPE, &font, &err)) {
        say(path, err);
        return 2;
    }
    if (verbose)
        *out += path + ": " + font_summary(font) + "\n";
    // The reading of the codes, which the other verbs say only where it is
    // in doubt.
    if (verbose && font.unicode_coded)
        *out += path + ": note: " + unicode_notice(font) + "\n";
    int status = 0;
    for (const S_FINDING &f : font_findings(font)) {
        bool note = f.kind == FINDING_NOTE || f.kind == FINDING_NOTE_BEYOND;
        if (note && !verbose)
            continue;
        *out += path + (note ? ": note: " : ": ") + f.message + "\n";
        if (!note)
            status = 1;
    }
    return status;
}

namespace {

struct S_CHECK_ARGS {
    bool verbose = false;           // -v
    std::vector<std::string> fonts;
};

} // namespace

int verb_check(int argc, char *argv[])
{
    // Options and files first; then each file in turn, its lines written
    // before the next is read, so that messages and lines keep their order.
    S_CHECK_ARGS a;
    S_OPTIONS options = {{flag_row("-v", nullptr, &a.verbose)}, "FONT...", 1, INT_MAX, nullptr, nullptr};
    int status = parse_verb_args(argc, argv, options, &a.fonts);
    if (status >= 0)
        return status;
    status = 0;
    for (const std::string &path : a.fonts) {
        std::string out;
        status = std::max(status, check_one(path, a.verbose, &out));
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
    }
    return write_and_finish("", status);
}
