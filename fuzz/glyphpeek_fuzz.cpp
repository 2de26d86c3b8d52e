// libFuzzer target: one input is a font file and the standard input typed at
// it, run through the tool's own path from the bytes read: header, report,
// input reader, range rule and drawing.
//
// Input layout: a 16-bit little-endian length L, then L bytes of font file
// (fewer if the input ends first), then standard input.
#include "font.h"
#include "glyphpeek.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The output is the tool's, not the fuzzer's.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    std::size_t font_len = size < 2 ? 0 : std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
    const uint8_t *font = data + std::min<std::size_t>(size, 2);
    const uint8_t *typed = font + font_len;

    // An image no larger than it must be, zeroed past the file as main's is.
    std::vector<unsigned char> image(std::max(font_len, HEADER_MAX), 0);
    std::memcpy(image.data(), font, font_len);

    take_header(image.data());
    int start_offset = report(image.data());

    // The viewer may read nothing but the bytes of the file.
    ASAN_POISON_MEMORY_REGION(image.data() + font_len, image.size() - font_len);
    static S_INPUT in;
    input_bytes(&in, typed, data + size - typed);
    view_glyphs(image.data(), font_len, start_offset, &in);
    ASAN_UNPOISON_MEMORY_REGION(image.data() + font_len, image.size() - font_len);
    return 0;
}
