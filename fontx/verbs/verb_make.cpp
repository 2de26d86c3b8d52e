// fontx make: builds a FONTX file from its text form. The file is written
// through a temporary file beside OUT and renamed into place, so a failed
// run leaves no half-written file; OUT is never the source.
#include "font_writer.h"
#include "read_file.h"
#include "text_reader.h"
#include "verbs.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct S_TEXT_SOURCE {
    S_TEXT_READER reader;
    long long line = 0; // where the source went wrong
    std::string error; // and how, or ""
};

bool take_piece(const char *piece, std::size_t size, void *context)
{
    S_TEXT_SOURCE *s = static_cast<S_TEXT_SOURCE *>(context);
    return text_reader_take(&s->reader, piece, size, &s->line, &s->error);
}

} // namespace

int verb_make(int argc, char *argv[])
{
    // The arguments.
    std::vector<std::string> operands;
    int status = parse_verb_args(argc, argv, {{}, "SOURCE OUT", 2, 2, nullptr, nullptr}, &operands);
    if (status >= 0)
        return status;
    const std::string &source = operands[0], &out = operands[1];
    if ((status = refuse_out(source, out, true, "OUT is the source")) >= 0)
        return status;

    // The font the source describes, read a piece at a time, or the line
    // where it goes wrong.
    S_TEXT_SOURCE src;
    std::string err;
    bool read = read_lines(source, take_piece, &src, &err);
    if (!read && src.error.empty()) {
        say(input_name(source), err);
        return 2;
    }
    if (!read || !text_reader_finish(&src.reader, &src.line, &src.error)) {
        // As compilers do, so that an editor can jump to the line.
        std::fprintf(stderr, "%s:%lld: %s\n", (source == "-" ? "<stdin>" : source).c_str(), src.line,
                     src.error.c_str());
        return 1;
    }

    // The file, in place only once it is whole; what merging blocks cost.
    S_BLOCK_PLAN plan;
    bool write_fault;
    if (!write_font(out, src.reader.font, &plan, &write_fault, &err)) {
        if (write_fault)
            say(out == "-" ? "standard output" : out, err);
        else
            std::fprintf(stderr, "%s: %s\n", (source == "-" ? "<stdin>" : source).c_str(), err.c_str());
        return 1;
    }
    std::string cost = plan_cost(plan, builder_glyph_bytes(src.reader.font));
    if (!cost.empty())
        say(out == "-" ? "standard output" : out, cost);
    return 0;
}
