#include "font_writer.h"

#include "file_io.h"

bool write_font(const std::string &path, const S_FONT_BUILDER &b, S_BLOCK_PLAN *plan, bool *write_fault,
                std::string *err)
{
    std::string file;
    *write_fault = false;
    if (!font_file(b, &file, plan, err))
        return false;
    *write_fault = !write_replacing(path, file, err);
    return !*write_fault;
}
