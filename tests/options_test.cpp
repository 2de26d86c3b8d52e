// The reader of the verbs' options, on a table of a made-up verb's: what
// each command line puts where, what each refuses and why, and the usage
// line and help that the same table makes.
#include "options.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

enum { KEEP_CHARS = 1, KEEP_CODES = 2 };

// What the made-up verb is given.
struct S_TRY_ARGS {
    bool verbose = false, compact = false;
    S_VALUE encoding, text, out;
    std::vector<S_VALUE> keep;
    std::vector<std::string> operands;
};

S_OPTIONS try_options(S_TRY_ARGS *a, int min_operands, int max_operands)
{
    return {{flag_row("-v", "say more", &a->verbose),
             value_row({"--encoding", "NAME", "the name of an encoding"}, "the codes' encoding", &a->encoding),
             value_row({"--text", "TEXT", "the text to draw"}, "the text, which may be empty", &a->text,
                       OPTION_MAY_BE_EMPTY),
             value_row({"-o", "OUT", "a file name"}, "write OUT", &a->out),
             flag_row("--compact", "in half blocks", &a->compact),
             list_row({"--chars", "TEXT", "text"}, "keep these", &a->keep, KEEP_CHARS, OPTION_GROUPED),
             list_row({"--codes", "FIRST-LAST", "FIRST-LAST"}, "... and these", &a->keep, KEEP_CODES,
                      OPTION_GROUPED)},
            "FONT [OUT]", min_operands, max_operands, "Tries.\n", "See it.\n"};
}

// A value as the cases write it: TYPED@OPERANDS_BEFORE.
std::string shown(const S_VALUE &v)
{
    return v.typed + "@" + std::to_string(v.operands_before);
}

// What the reading gave, as the cases write it.
std::string read_with(std::vector<std::string> args, int min_operands = 1, int max_operands = 2)
{
    args.insert(args.begin(), "try");
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(&arg[0]);
    S_TRY_ARGS a;
    std::string why;
    switch (read_options(static_cast<int>(argv.size()), argv.data(), try_options(&a, min_operands, max_operands),
                         &a.operands, &why)) {
    case OPTIONS_HELP:
        return "help";
    case OPTIONS_REFUSED:
        return "refused: " + why;
    case OPTIONS_READ:
        break;
    }
    std::string s;
    if (a.verbose)
        s += "-v ";
    if (a.compact)
        s += "--compact ";
    for (const S_VALUE *v : {&a.encoding, &a.text, &a.out})
        if (v->given)
            s += std::string(v->name) + " " + shown(*v) + " ";
    for (const S_VALUE &v : a.keep)
        s += (v.kind == KEEP_CHARS ? "chars " : v.kind == KEEP_CODES ? "codes " : "? ") + shown(v) + " ";
    s += "|";
    for (const std::string &operand : a.operands)
        s += " " + operand;
    return s;
}

TEST(ReadOptions, PutsEachValueInItsPlace)
{
    struct {
        std::vector<std::string> args;
        const char *read;
    } cases[] = {
        {{"F"}, "| F"},
        {{"F", "O"}, "| F O"},
        {{"-v", "--compact", "F"}, "-v --compact | F"},
        // A long option's value as the next argument or after =, which
        // may hold = itself; a short one's as the next argument only.
        {{"--encoding", "KOI8-R", "F"}, "--encoding KOI8-R@0 | F"},
        {{"--encoding=KOI8-R", "F"}, "--encoding KOI8-R@0 | F"},
        {{"--text=a=b", "F"}, "--text a=b@0 | F"},
        {{"-o", "x.png", "F"}, "-o x.png@0 | F"},
        // The next argument is the value, whatever it looks like.
        {{"--encoding", "--", "F"}, "--encoding --@0 | F"},
        {{"-o", "-v", "F"}, "-o -v@0 | F"},
        // Options among the operands, each value knowing how many came before it.
        {{"F", "--encoding", "A", "O"}, "--encoding A@1 | F O"},
        {{"F", "O", "-o", "x"}, "-o x@2 | F O"},
        // Given again: the last value, and where it stands.
        {{"--encoding=A", "F", "--encoding", "B"}, "--encoding B@1 | F"},
        // A repeatable option keeps every value, in order among the rows that share its list.
        {{"--chars", "a", "F", "--codes", "1-2", "--chars=b", "O", "--codes=3-4"},
         "chars a@0 codes 1-2@1 chars b@1 codes 3-4@2 | F O"},
        // An empty text is a text.
        {{"--text=", "F"}, "--text @0 | F"},
        {{"--text", "", "F"}, "--text @0 | F"},
        // Operands: -, and after -- whatever they look like.
        {{"-", "F"}, "| - F"},
        {{"--", "-v", "--help"}, "| -v --help"},
        {{"F", "--", "--"}, "| F --"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(read_with(c.args), c.read) << ::testing::PrintToString(c.args);
}

TEST(ReadOptions, RefusesWhatIsWrongAndStopsAtHelp)
{
    struct {
        std::vector<std::string> args;
        const char *read;
    } cases[] = {
        {{"--bogus", "F"}, "refused: unknown option '--bogus'"},
        {{"--enc", "X", "F"}, "refused: unknown option '--enc'"},
        {{"-x", "F"}, "refused: unknown option '-x'"},
        {{"--=x", "F"}, "refused: unknown option '--=x'"},
        {{"--help=1"}, "refused: unknown option '--help=1'"},
        // A short option's value is never in the same argument; a flag takes none.
        {{"-o=x", "F"}, "refused: unknown option '-o=x'"},
        {{"-ox", "F"}, "refused: unknown option '-ox'"},
        {{"--compact=yes", "F"}, "refused: unknown option '--compact=yes'"},
        {{"-v=1", "F"}, "refused: unknown option '-v=1'"},
        // A value missing, or empty where an empty one means nothing.
        {{"F", "--encoding"}, "refused: --encoding wants the name of an encoding"},
        {{"--encoding=", "F"}, "refused: --encoding wants the name of an encoding"},
        {{"--encoding", "", "F"}, "refused: --encoding wants the name of an encoding"},
        {{"F", "--text"}, "refused: --text wants the text to draw"},
        {{"F", "-o"}, "refused: -o wants a file name"},
        {{"--chars=", "F"}, "refused: --chars wants text"},
        // Operands too few or too many, once the options are read.
        {{}, "refused: no font file given"},
        {{"-v"}, "refused: no font file given"},
        {{"F", "O", "X"}, "refused: too many arguments"},
        {{"--bogus"}, "refused: unknown option '--bogus'"},
        // Help, wherever it stands, unless something before it is wrong.
        {{"--help"}, "help"},
        {{"-h", "--bogus", "F", "O", "X"}, "help"},
        {{"F", "O", "X", "-h"}, "help"},
        {{"--bogus", "--help"}, "refused: unknown option '--bogus'"},
        // --help as a value is a value.
        {{"--encoding", "--help"}, "refused: no font file given"},
        {{"--encoding", "--help", "-h"}, "help"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(read_with(c.args), c.read) << ::testing::PrintToString(c.args);
    // Where one operand is wanted, its absence is said as a font's.
    EXPECT_EQ(read_with({"F"}, 2, 2), "refused: too few arguments");
    EXPECT_EQ(read_with({"F", "O"}, 2, 2), "| F O");
    EXPECT_EQ(read_with({"F", "O", "X", "Y"}, 0, INT_MAX), "| F O X Y");
}

// A flag of a list takes its place among the values of the other rows
// that fill it, in order, typed empty; like any flag it takes no value.
TEST(ReadOptions, AFlagOfAListKeepsItsPlaceInIt)
{
    enum { TURN = 1, BOLD = 2 };
    std::vector<S_VALUE> steps;
    S_OPTIONS options = {{list_row({"--turn", "DEG", "degrees"}, "turn", &steps, TURN, OPTION_GROUPED),
                          list_row({"--bold", nullptr, nullptr}, "bold", &steps, BOLD, OPTION_GROUPED)},
                         "FONT", 1, 1, nullptr, nullptr};
    EXPECT_EQ(options_synopsis(options), "(--turn DEG | --bold)... FONT");
    auto read = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "try");
        std::vector<char *> argv;
        for (std::string &arg : args)
            argv.push_back(&arg[0]);
        steps.clear();
        std::vector<std::string> operands;
        std::string why, s;
        if (read_options(static_cast<int>(argv.size()), argv.data(), options, &operands, &why) != OPTIONS_READ)
            return "refused: " + why;
        for (const S_VALUE &v : steps)
            s += (v.kind == BOLD ? "bold " : "turn ") + shown(v) + " ";
        return s + "|";
    };
    EXPECT_EQ(read({"--bold", "--turn", "90", "F", "--bold"}), "bold @0 turn 90@0 bold @1 |");
    EXPECT_EQ(read({"--bold=1", "F"}), "refused: unknown option '--bold=1'");
}

TEST(OptionsSynopsis, ListedThenUnlistedThenTheGroupThenTheOperands)
{
    S_TRY_ARGS a;
    EXPECT_EQ(options_synopsis(try_options(&a, 1, 2)),
              "[-v] [--encoding NAME] [--text TEXT] [-o OUT] [--compact] (--chars TEXT | --codes FIRST-LAST)... "
              "FONT [OUT]");

    S_VALUE size, name;
    bool single = false;
    S_OPTIONS unlisted = {{value_row({"--size", "PX", "a number"}, "the size", &size),
                           flag_row("--single", "one byte", &single, OPTION_UNLISTED),
                           value_row({"--name", "NAME", "a name"}, "the name", &name, OPTION_UNLISTED)},
                          "SOURCE OUT", 2, 2, nullptr, nullptr};
    EXPECT_EQ(options_synopsis(unlisted), "[--size PX] [OPTION...] SOURCE OUT");
    EXPECT_EQ(options_synopsis({{}, "SOURCE OUT", 2, 2, nullptr, nullptr}), "SOURCE OUT");
}

TEST(OptionsHelp, AColumnAfterTheWidestOptionOfARowOfItsOwn)
{
    S_TRY_ARGS a;
    EXPECT_EQ(options_help(try_options(&a, 1, 2)), "Tries.\n"
                                                   "\n"
                                                   "  -v                  say more\n"
                                                   "  --encoding NAME     the codes' encoding\n"
                                                   "  --text TEXT         the text, which may be empty\n"
                                                   "  -o OUT              write OUT\n"
                                                   "  --compact           in half blocks\n"
                                                   "  --chars TEXT        keep these\n"
                                                   "  --codes FIRST-LAST  ... and these\n"
                                                   "\n"
                                                   "See it.\n");

    // Rows described together share a line, or where wider than the
    // column, stand on their own above their text; a text goes on over
    // lines in the same column.
    S_VALUE width, height, ascent, name;
    S_OPTIONS joined = {{value_row({"--width", "W", "a number"}, nullptr, &width),
                         value_row({"--height", "H", "a number"}, nullptr, &height),
                         value_row({"--ascent", "A", "a number"}, "the cell\nin dots", &ascent),
                         value_row({"--name", "NAME", "a name"}, "the name", &name)},
                        "SOURCE OUT", 2, 2, "Makes.\n", "End.\n"};
    EXPECT_EQ(options_help(joined), "Makes.\n"
                                    "\n"
                                    "  --width W, --height H, --ascent A\n"
                                    "               the cell\n"
                                    "               in dots\n"
                                    "  --name NAME  the name\n"
                                    "\n"
                                    "End.\n");
    S_OPTIONS short_joined = {{value_row({"-x", "X", "a number"}, nullptr, &width),
                               value_row({"-y", "Y", "a number"}, "where", &height),
                               value_row({"--name", "NAME", "a name"}, "the name", &name)},
                              "FONT", 1, 1, "Draws.\n", "End.\n"};
    EXPECT_EQ(options_help(short_joined), "Draws.\n\n  -x X, -y Y   where\n  --name NAME  the name\n\nEnd.\n");

    // Without an intro, --help gives the usage line alone.
    EXPECT_EQ(options_help({{flag_row("-v", "say more", &a.verbose)}, "FONT...", 1, INT_MAX, nullptr, nullptr}), "");
}

} // namespace
