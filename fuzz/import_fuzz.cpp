// libFuzzer target: fontx import on any bytes, as a BDF font (or any other
// that FreeType reads from memory). Whatever the bytes, the import ends
// with a status and messages of one line each; a font it makes is one that
// the writer lays out, whose reading gives back its cell and, for a
// double-byte font, its codes in ascending order; with --fit and no
// --width, no glyph loses a dot.
//
// Input layout: a byte of options, a byte of a value, then the font.
//   options bit 0     --single-byte
//   options bits 1-2  --encoding: the default, UCS-2BE, EUC-JP, KOI8-R
//   options bit 3     --width and --height of the value's low 5 bits + 1,
//                     --ascent of the value's high 3 bits
//   options bit 4     --chars "Aあ亜А\tｱ"
//   options bit 5     --name "FUZZ"
//   options bit 6     --double-byte, where bit 0 is not set
//   options bit 7     --fit, which takes the place of --height and --ascent
// A double-byte font takes the codes of one lead byte, the value, so that
// a run stays short; --chars takes them all. Without either option the
// source decides the code type: its charset, or the FONTX_CODE_TYPE of a
// BDF that fontx export wrote.
#include "font_builder.h"
#include "font_view.h"
#include "import_font.h"

#include <algorithm>
#include <cstdint>
#include <string>

static void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    unsigned options = data[0], value = data[1];
    static const char *const ENCODINGS[] = {"", "UCS-2BE", "EUC-JP", "KOI8-R"};
    S_IMPORT_OPTIONS o;
    o.source = "fuzz.bdf";
    o.single_byte = options & 1;
    o.double_byte = !o.single_byte && (options & 64);
    o.encoding = ENCODINGS[options >> 1 & 3];
    if (options & 8) {
        o.width = static_cast<int>(value & 31) + 1;
        o.height = o.width;
        o.ascent = std::min(static_cast<int>(value >> 5), o.height);
    }
    if (options & 16) {
        o.chars_given = true;
        o.chars = "Aあ亜А\tｱ";
    } else if (!o.single_byte) {
        o.codes_given = true;
        o.first = value << 8;
        o.last = value << 8 | 0xFF;
    }
    if (options & 32)
        o.name = "FUZZ";
    if (options & 128) {
        o.fit = true;
        o.height = 0;
        o.ascent = -1;
    }

    // The font's bytes in a buffer of their own, so that a read past them
    // is caught.
    std::string font(reinterpret_cast<const char *>(data + 2), size - 2);
    S_IMPORT r;
    import_font(reinterpret_cast<const unsigned char *>(font.data()), font.size(), o, &r);
    check(r.status >= 0 && r.status <= 2);
    for (const std::string &m : r.messages)
        check(!m.empty() && m.find('\n') == std::string::npos);
    if (!r.made) {
        check(r.status != 0 && !r.messages.empty());
        return 0;
    }
    check(!r.usage && r.status <= 1);
    // With --fit, only a --width given cuts dots.
    if (o.fit && o.width == 0)
        for (const std::string &m : r.messages)
            check(m.find(" dots outside the ") == std::string::npos);
    const S_FONT_BUILDER &b = r.font;
    check(b.width >= 1 && b.width <= 255 && b.height >= 1 && b.height <= 255 && b.name.size() == NAME_LEN);
    bool single = b.code_type == CODE_TYPE_SINGLE;
    check(single || b.code_type == CODE_TYPE_DOUBLE);
    check(!(o.single_byte && !single) && !(o.double_byte && single));
    if (single)
        check(b.glyphs.size() == 256 * builder_glyph_bytes(b));
    else
        check(!b.codes.empty() && b.glyphs.size() == b.codes.size() * builder_glyph_bytes(b));
    for (std::size_t i = 1; i < b.codes.size(); i++)
        check(b.codes[i - 1] < b.codes[i]);

    std::string file, err;
    S_BLOCK_PLAN plan;
    if (!font_file(b, &file, &plan, &err))
        return 0; // too large a file, said by the writer
    S_FONT_VIEW view;
    view_of_bytes(file, READ_BY_CODE_TYPE, &view);
    check(view.layout.width == b.width && view.layout.height == b.height);
    check(view.layout.single_byte == single);
    for (unsigned code : b.codes)
        check(ordinal_of_code(view.image(), view.layout, code) >= 0);
    return 0;
}
