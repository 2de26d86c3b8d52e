// fontx's verbs, in one table: the dispatcher finds a verb here and the
// usage text is made from it. Each verb is a function of its own file,
// called with argv[0] the verb's name; it returns the exit status.
#ifndef GLYPHPEEK_FONTX_VERBS_H
#define GLYPHPEEK_FONTX_VERBS_H

#include <cstdio>

struct S_VERB {
    const char *name;                    // as typed: fontx NAME ...
    int (*run)(int argc, char *argv[]);  // argv[0] is the name
    const char *synopsis;                // the arguments, for the usage text
    const char *summary;                 // one line: what it does
};

extern const S_VERB VERBS[];
extern const int NVERBS;

// The verb of that name, or nullptr.
const S_VERB *find_verb(const char *name);

// The usage text of fontx: one line per verb.
void print_usage(std::FILE *to);

// The usage line of one verb, "usage: fontx NAME SYNOPSIS".
void print_verb_usage(const S_VERB *verb, std::FILE *to);

int verb_check(int argc, char *argv[]);
int verb_find(int argc, char *argv[]);
int verb_list(int argc, char *argv[]);
int verb_show(int argc, char *argv[]);
int verb_text(int argc, char *argv[]);
int verb_make(int argc, char *argv[]);
int verb_chart(int argc, char *argv[]);

#endif
