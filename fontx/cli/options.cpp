/*
 * Turns a table of option rows into three things: the parsed command line, the one-line synopsis
 * and the help text. The row makers bind an option's words to a caller's variable, and
 * read_options stores through that pointer as it meets the option. Rows hold pointers only, so
 * their targets must outlive the reading. Both text builders walk the rows in table order, which
 * is therefore the order the user sees.
 */
#include "options.h"

#include <algorithm>

S_OPTION flag_row(const char *name, const char *help, bool *to, unsigned shape)
{
    // A null value word is what marks a flag, both for the parser and for the written form.
    return {{name, nullptr, nullptr}, help, shape, to, nullptr, nullptr, 0};
}

S_OPTION value_row(const S_OPTION_WORDS &words, const char *help, S_VALUE *to, unsigned shape)
{
    return {words, help, shape, nullptr, to, nullptr, 0};
}

S_OPTION list_row(const S_OPTION_WORDS &words, const char *help, std::vector<S_VALUE> *to, int kind, unsigned shape)
{
    // The kind is copied into each value, so rows sharing one list can be told apart there.
    return {words, help, shape, nullptr, nullptr, to, kind};
}

static E_OPTIONS_READ refuse(std::string *why, const std::string &what)
{
    *why = what;
    return OPTIONS_REFUSED;
}

// Stops at the first refusal or request for help; whatever earlier arguments stored stays stored.
E_OPTIONS_READ read_options(int argc, char *argv[], const S_OPTIONS &options, std::vector<std::string> *operands,
                            std::string *why)
{
    bool options_end = false;
    operands->reserve(argc);
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        // A lone - is shorter than two characters and so counts as an operand, as does an empty
        // argument.
        if (options_end || arg.size() < 2 || arg[0] != '-') {
            operands->push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_end = true;
            continue;
        }
        if (arg == "--help" || arg == "-h")
            return OPTIONS_HELP;

        // The row, by the name alone or by a long option's name before =.
        std::size_t equals = arg.compare(0, 2, "--") == 0 ? arg.find('=') : std::string::npos;
        // For --encoding=CP932, equals is 10: the name is --encoding and the value starts at 11.
        // Without = the whole argument is the name.
        std::string name = arg.substr(0, equals);
        const S_OPTION *row = nullptr;
        for (std::size_t r = 0; r < options.rows.size() && row == nullptr; r++)
            if (name == options.rows[r].words.name)
                row = &options.rows[r];
        bool is_flag = row != nullptr && row->words.value == nullptr;
        if (row == nullptr || (is_flag && equals != std::string::npos))
            return refuse(why, "unknown option '" + arg + "'");
        if (row->flag != nullptr) {
            *row->flag = true;
            continue;
        }

        // Its value, but for a flag of a list, which takes its place in
        // it typed empty. An empty value is no value: iconv would take ""
        // for the locale's own encoding, without a word.
        S_VALUE v;
        if (!is_flag) {
            if (equals != std::string::npos)
                v.typed = arg.substr(equals + 1);
            else if (++i < argc)
                v.typed = argv[i];
            // i reaches argc only when the option came last with no value after it. A following
            // argument is taken even if it begins with a dash.
            if (i == argc || (v.typed.empty() && (row->shape & OPTION_MAY_BE_EMPTY) == 0))
                return refuse(why, std::string(row->words.name) + " wants " + row->words.wants);
        }
        v.given = true;
        v.name = row->words.name;
        v.operands_before = static_cast<int>(operands->size());
        v.kind = row->kind;
        // A list keeps each occurrence in order; a single value is overwritten, so the last one
        // wins.
        if (row->values != nullptr)
            row->values->push_back(v);
        else
            *row->value = v;
    }
    int n = static_cast<int>(operands->size());
    if (n < options.min_operands)
        return refuse(why, options.min_operands == 1 ? "no font file given" : "too few arguments");
    if (n > options.max_operands)
        return refuse(why, "too many arguments");
    return OPTIONS_READ;
}

// "--encoding NAME", "-v".
static std::string written(const S_OPTION &row)
{
    return row.words.value == nullptr ? row.words.name : std::string(row.words.name) + " " + row.words.value;
}

std::string options_synopsis(const S_OPTIONS &options)
{
    std::string s, group;
    bool unlisted = false;
    for (const S_OPTION &row : options.rows) {
        // Tested first, so a row with both shapes goes into the group.
        if ((row.shape & OPTION_GROUPED) != 0)
            group += (group.empty() ? "(" : " | ") + written(row);
        else if ((row.shape & OPTION_UNLISTED) != 0)
            unlisted = true;
        else
            s += "[" + written(row) + "] ";
    }
    if (unlisted)
        s += "[OPTION...] ";
    if (!group.empty())
        s += group + ")... ";
    return s + options.operands;
}

std::string options_help(const S_OPTIONS &options)
{
    if (options.intro == nullptr)
        return "";
    // The column of the texts: two spaces after the widest option of a
    // row of its own. Rows described together are written together, and
    // where they are wider, their text begins on the next line.
    std::size_t column = 0;
    // Only a row that starts a label is measured, not one joined to a row without help before it.
    for (std::size_t i = 0; i < options.rows.size(); i++)
        if (options.rows[i].help != nullptr && (i == 0 || options.rows[i - 1].help != nullptr))
            column = std::max(column, 2 + written(options.rows[i]).size() + 2);
    std::string s = std::string(options.intro) + "\n", label;
    for (const S_OPTION &row : options.rows) {
        label += (label.empty() ? "" : ", ") + written(row);
        // The label carries over to the next row, so the last row needs a help text to be shown.
        if (row.help == nullptr)
            continue;
        s += "  " + label;
        // With --encoding NAME (15 characters) widest, column is 19 and -v gets 15 spaces. The
        // subtraction runs only where the label fits, so it cannot wrap.
        s += 2 + label.size() + 2 <= column ? std::string(column - 2 - label.size(), ' ') : "\n" + std::string(column, ' ');
        for (const char *c = row.help; *c != '\0'; c++)
            s += *c == '\n' ? "\n" + std::string(column, ' ') : std::string(1, *c);
        s += "\n";
        label.clear();
    }
    return s + "\n" + options.closing;
}
