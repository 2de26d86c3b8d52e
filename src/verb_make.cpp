// fontx make: builds a FONTX file from its text form. The file is written
// through a temporary file beside OUT and renamed into place, so a failed
// run leaves no half-written file; OUT is never the source.
#include "file_io.h"
#include "font.h"
#include "fontx_verbs.h"
#include "text_form.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct S_TEXT_SOURCE {
    S_TEXT_READER reader;
    int line = 0;      // where the source went wrong
    std::string error; // and how, or ""
};

bool take_piece(const char *piece, std::size_t size, void *context)
{
    S_TEXT_SOURCE *s = static_cast<S_TEXT_SOURCE *>(context);
    return text_reader_take(&s->reader, piece, size, &s->line, &s->error);
}

// 0 when the arguments are good, else the status to end with (-1: help).
int parse_args(int argc, char *argv[], std::vector<std::string> *paths, const S_VERB *verb)
{
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            print_verb_usage(verb, stdout);
            return -1;
        }
        if (arg[0] == '-' && arg != "-") {
            std::fprintf(stderr, "fontx make: unknown option '%s'\n", arg.c_str());
            print_verb_usage(verb, stderr);
            return 2;
        }
        paths->push_back(arg);
    }
    if (paths->size() != 2) {
        print_verb_usage(verb, stderr);
        return 2;
    }
    return 0;
}

// Whether out names the same file as source (through a link, too).
bool same_file(const std::string &source, const std::string &out)
{
    struct stat a, b;
    if (source == "-" || out == "-")
        return false;
    return stat(source.c_str(), &a) == 0 && stat(out.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

} // namespace

int verb_make(int argc, char *argv[])
{
    // The arguments.
    std::vector<std::string> paths;
    int status = parse_args(argc, argv, &paths, find_verb("make"));
    if (status != 0)
        return status < 0 ? 0 : status;
    const std::string &source = paths[0], &out = paths[1];
    if (same_file(source, out)) {
        std::fprintf(stderr, "fontx make: %s: OUT is the source\n", out.c_str());
        return 2;
    }
    // Only a file can be replaced by a rename: not a folder, nor a device
    // or a pipe (and /dev/null must not be).
    struct stat st;
    if (out != "-" && stat(out.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "fontx make: %s: %s\n", out.c_str(),
                     S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file (- writes to standard output)");
        return 2;
    }

    // The font the source describes, read a piece at a time, or the line
    // where it goes wrong.
    S_TEXT_SOURCE src;
    std::string err, file;
    bool read = read_lines(source, take_piece, &src, &err);
    if (!read && src.error.empty()) {
        std::fprintf(stderr, "fontx make: %s: %s\n", source.c_str(), err.c_str());
        return 2;
    }
    if (!read || !text_reader_finish(&src.reader, &file, &src.line, &src.error)) {
        std::fprintf(stderr, "%s:%d: %s\n", source == "-" ? "<stdin>" : source.c_str(), src.line, src.error.c_str());
        return 1;
    }

    // The file, in place only once it is whole.
    if (!write_replacing(out, file, &err)) {
        std::fprintf(stderr, "fontx make: %s: %s\n", out == "-" ? "standard output" : out.c_str(), err.c_str());
        return 1;
    }
    return 0;
}
