// A libFuzzer target for the text form: any input read as a source, and a
// source that builds written back and built again, which must give the same
// bytes; any input read as a font file and written as text.
#include "font.h"
#include "text_form.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> image_of(const unsigned char *bytes, std::size_t size)
{
    std::vector<unsigned char> image(bytes, bytes + size);
    image.resize(std::max(size, HEADER_MAX), 0);
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    std::string file, error, again;
    int line;
    if (font_from_text(reinterpret_cast<const char *>(data), size, &file, &line, &error)) {
        auto image = image_of(reinterpret_cast<const unsigned char *>(file.data()), file.size());
        S_LAYOUT l = take_layout(image.data(), file.size(), READ_BY_CODE_TYPE);
        std::string text;
        S_TEXT_LOSSES losses;
        if (text_form_refusal(image.data(), file.size(), l).empty()) {
            font_to_text(image.data(), l, nullptr, &text, &losses);
            if (!losses.count_repaired && (!font_from_text(text, &again, &line, &error) || again != file))
                __builtin_trap(); // the round trip lost something
        }
    }
    auto image = image_of(data, size);
    S_LAYOUT l = take_layout(image.data(), size, READ_BY_CODE_TYPE);
    if (text_form_refusal(image.data(), size, l).empty()) {
        std::string text;
        S_TEXT_LOSSES losses;
        font_to_text(image.data(), l, nullptr, &text, &losses);
    }
    return 0;
}
