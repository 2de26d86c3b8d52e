// The command line of a fontx verb: each verb declares its options in a
// table of rows, which one reader takes the arguments by and which also
// makes the verb's usage line and its --help. The reader neither prints
// nor exits; the verbs say what it found (see parse_verb_args).
//
// Every verb reads its options the same way: --NAME VALUE or --NAME=VALUE
// for a long option, -X VALUE only for a short one; -h or --help asks for
// help; options may stand among the operands, and -- ends them.
#ifndef GLYPHPEEK_FONTX_OPTIONS_H
#define GLYPHPEEK_FONTX_OPTIONS_H

#include <string>
#include <vector>

// A value given to an option.
struct S_VALUE {
    bool given = false;           // whether the option was given
    const char *name = nullptr;   // its name, for messages: "--codes"
    std::string typed;            // as typed; the last one where it was given again
    int operands_before = 0;      // the operands before it on the command line, for an option of those after it
    int kind = 0;                 // in a list that several rows fill, the kind of the row that gave it
};

// How an option is written, and what its value is: the same in every
// verb that has it.
struct S_OPTION_WORDS {
    const char *name;  // "--encoding"; a short one ("-o") takes its value as the next argument only
    const char *value; // the value in the usage line ("NAME"); nullptr for a flag, which takes none
    const char *wants; // what the value is, for "--encoding wants the name of an encoding"
};

// How a row stands in the usage line and what it takes.
enum {
    OPTION_MAY_BE_EMPTY = 1, // an empty value is a value, not a missing one
    OPTION_GROUPED = 2,      // one of the options of which one at least is given: (A | B)... in the usage line
    OPTION_UNLISTED = 4,     // left out of the usage line, which says [OPTION...] for all such
};

// One row of a verb's table: an option, its help, and where what is
// given goes. Made by flag_row, value_row and list_row; a list_row of
// words with no value is a flag whose every use takes its place in the
// list, typed empty, as steps given in order are.
struct S_OPTION {
    S_OPTION_WORDS words;
    const char *help;              // its text in --help, lines split by \n; nullptr where the next row's text describes it too
    unsigned shape;                // OPTION_MAY_BE_EMPTY, OPTION_GROUPED, OPTION_UNLISTED
    bool *flag;                    // a flag: set where given
    S_VALUE *value;                // a value that keeps the last one given
    std::vector<S_VALUE> *values;  // or a list: every value given, in order, among those of other rows that fill it
    int kind;                      // what the list marks this row's values with
};

S_OPTION flag_row(const char *name, const char *help, bool *to, unsigned shape = 0);
S_OPTION value_row(const S_OPTION_WORDS &words, const char *help, S_VALUE *to, unsigned shape = 0);
S_OPTION list_row(const S_OPTION_WORDS &words, const char *help, std::vector<S_VALUE> *to, int kind,
                  unsigned shape = 0);

// A verb's command line: its rows, its operands and its help.
struct S_OPTIONS {
    std::vector<S_OPTION> rows; // in the order of --help and of the usage line
    const char *operands;       // as the usage line names them: "FONT OUT"
    int min_operands, max_operands;
    const char *intro;          // --help's text before the rows; nullptr where --help gives the usage line alone
    const char *closing;        // its text after them
};

// What read_options made of the arguments.
enum E_OPTIONS_READ {
    OPTIONS_READ,    // every value is in its place, the operands in order
    OPTIONS_HELP,    // -h or --help was given
    OPTIONS_REFUSED, // a usage error: why says it
};

// Reads argv[1] to argv[argc - 1] by the rows of options: each value into
// its place, each operand into operands, in order. A value of a
// repeatable option is added to its list, any other replaces what an
// earlier one gave. Refuses an unknown option, a value missing or empty
// (but where OPTION_MAY_BE_EMPTY), a flag given a value, and operands
// fewer or more than options wants.
E_OPTIONS_READ read_options(int argc, char *argv[], const S_OPTIONS &options, std::vector<std::string> *operands,
                            std::string *why);

// The arguments for the usage line: each listed option in brackets, then
// [OPTION...] where some are not listed, then the group, then the
// operands: "[--scale N] [--codes FIRST-LAST] FONT OUT.png".
std::string options_synopsis(const S_OPTIONS &options);

// What --help gives after the usage line: the intro, each row's help
// under the option as written, in a column after the widest of them,
// then the closing; "" where options has no intro.
std::string options_help(const S_OPTIONS &options);

#endif
