/*
 * Prints a one-line notice to standard error and returns 2.
 */
#include "fontx_verbs.h"

int verb_check(int, char *argv[])
{
    std::fprintf(stderr, "fontx %s: not built yet\n", argv[0]);
    return 2;
}
