// fontx: a toolbox for FONTX bitmap font files, read as the format defines
// them: by code type, the whole file, an overflowed block count repaired.
// The verbs are in one table (verbs.cpp); each has a file of its own.
#include "file_io.h"
#include "verbs.h"

#include <cstdio>
#include <cstring>
#include <string>

#ifndef FONTX_VERSION
#define FONTX_VERSION "unknown"
#endif

// Help and version are written like any output: a full disk is an error,
// with the status of every output that could not be written.
static int finish()
{
    std::string err;
    if (finish_stdout(&err))
        return 0;
    std::fprintf(stderr, "fontx: standard output: %s\n", err.c_str());
    return 1;
}

int main(int argc, char *argv[])
{
    // Help and version first: they need no verb. fontx alone names no verb,
    // which is a usage error, so that a script that forgot one stops.
    if (argc == 1) {
        std::fputs("fontx: no verb given\n\n", stderr);
        print_usage(stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        print_usage(stdout);
        return finish();
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("fontx %s\n", FONTX_VERSION);
        return finish();
    }

    // Then the verb, which does the rest.
    const S_VERB *verb = find_verb(argv[1]);
    if (verb == nullptr) {
        std::fprintf(stderr, "fontx: unknown verb '%s'\n\n", argv[1]);
        print_usage(stderr);
        return 2;
    }
    return run_verb(verb, argc - 1, argv + 1);
}
