/*
 * Keeps fontx's verbs in one table and answers from it, both for lookup by name and for the usage
 * texts, so a new row is found and listed without other changes here.
 */
#include "fontx_verbs.h"

#include <cstring>

// Row order is the order of the usage text. The table has no end marker, so code that sees only
// the extern declaration needs NVERBS.
const S_VERB VERBS[] = {
    {"check", verb_check, "[-v] FONT...", "report what is wrong with font files"},
    {"find", verb_find, "[--encoding NAME] FONT [ITEM...]", "print the glyph ordinals of codes and characters"},
    {"list", verb_list, "[--encoding NAME] FONT", "list every glyph: ordinal, code, character, offset"},
    {"show", verb_show, "[--encoding NAME] FONT ITEM...", "draw glyphs on a UTF-8 terminal"},
    {"text", verb_text, "[--encoding NAME] FONT", "write a font as text that fontx make reads"},
    {"make", verb_make, "SOURCE OUT", "build a font file from its text"},
    {"chart", verb_chart, "[--scale N] [--codes FIRST-LAST] FONT OUT.png", "draw a code chart as a PNG"},
};
const int NVERBS = sizeof VERBS / sizeof VERBS[0];

const S_VERB *find_verb(const char *name)
{
    // Names must match whole and in the same case.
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
    // The summaries line up only while names have at most 7 characters.
    for (const S_VERB &v : VERBS)
        std::fprintf(to, "  %-7s %s\n", v.name, v.summary);
    std::fputs("\nSee fontx(1).\n", to);
}

void print_verb_usage(const S_VERB *verb, std::FILE *to)
{
    std::fprintf(to, "usage: fontx %s %s\n", verb->name, verb->synopsis);
}
