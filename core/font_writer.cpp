#include "font_writer.h"

#include "file_io.h"

bool write_font(const std::string &path, const S_FONT_BUILDER &b, S_BLOCK_PLAN *plan, bool *write_fault,
                std::string *err)
{
    // Into OUT as it is laid out: a font that cannot be written writes no
    // byte, and its temporary file goes with out.
    S_OUT_FILE out;
    out_open(&out, path);
    *write_fault = false;
    if (!font_file(b, out_sink, &out, plan, err))
        return false;
    *write_fault = !out_finish(&out, err);
    return !*write_fault;
}
