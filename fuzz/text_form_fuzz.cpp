// A libFuzzer target for the text form: any input read as a source, and a
// source that builds written back and built again, which must give the same
// bytes; any input read as a font file and written as text.
#include "font_builder.h"
#include "font_view.h"
#include "text_reader.h"
#include "text_writer.h"

#include <string>

namespace {

// A source built into the bytes of its file, as fontx make writes them.
bool file_of_text(const std::string &text, std::string *file)
{
    S_FONT_BUILDER font;
    S_BLOCK_PLAN plan;
    long long line;
    std::string error;
    return font_from_text(text, &font, &line, &error) && font_file(font, file, &plan, &error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    std::string file, again;
    S_FONT_VIEW view;
    if (file_of_text(std::string(reinterpret_cast<const char *>(data), size), &file)) {
        view_of_bytes(file, READ_BY_CODE_TYPE, &view);
        std::string text;
        S_TEXT_LOSSES losses;
        if (text_form_refusal(view).empty()) {
            font_to_text(view, nullptr, &text, &losses);
            if (!losses.count_repaired && (!file_of_text(text, &again) || again != file))
                __builtin_trap(); // the round trip lost something
        }
    }
    view_of_bytes(std::string(reinterpret_cast<const char *>(data), size), READ_BY_CODE_TYPE, &view);
    if (text_form_refusal(view).empty()) {
        std::string text;
        S_TEXT_LOSSES losses;
        font_to_text(view, nullptr, &text, &losses);
    }
    return 0;
}
