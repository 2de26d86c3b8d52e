// libFuzzer target: one input is a font file and the characters to keep
// from it, run through subset's builder and export's BDF and C text, each
// checked against the font it came from:
//   - the subset, laid out by the one builder and read back, is a font that
//     holds each kept code's glyph byte for byte, and blank glyphs alone
//     besides (those of a single-byte font, or the merged gaps);
//   - the C text's numbers are the file's bytes, and its length theirs;
//   - the BDF has as many glyphs as its CHARS says, each at an ENCODING of
//     its own (none -1), no line longer than bdftopcf reads, and ends with
//     ENDFONT;
//   - the character map holds, ascending by code point, each character of
//     the font's codes once, at the lowest code that gives it, as the codes
//     looked up one at a time give them; its binary form is its records.
//
// Input layout: a 16-bit little-endian length L, then L bytes of font file
// (fewer if the input ends first), then one byte of options (bits 0-1 the
// encoding, bit 2 every third glyph kept too, bit 3 a header or a .c file,
// bits 4-7 the ascent, 15 the default one), then the text whose characters
// are kept.
#include "bdf_text.h"
#include "c_array.h"
#include "char_map.h"
#include "map_bin.h"
#include "encoding.h"
#include "findings.h"
#include "font_builder.h"
#include "font_view.h"
#include "items.h"
#include "subset.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

static S_CODEC cp932, ucs2, koi8r, latin1;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    std::string err;
    return codec_open(&cp932, "CP932", &err) && codec_open(&ucs2, "UCS-2BE", &err) &&
                   codec_open(&koi8r, "KOI8-R", &err) && codec_open(&latin1, "ISO-8859-1", &err)
               ? 0
               : 1;
}

static void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Checks the subset of the kept codes of f: read back, it holds their glyphs.
static void check_subset(const S_FONT_VIEW &f, const std::vector<long> &index, const std::vector<unsigned> &codes)
{
    S_FONT_BUILDER b;
    subset_builder(f, index, codes, &b);
    std::string file, err;
    S_BLOCK_PLAN plan;
    bool made = font_file(b, &file, &plan, &err);
    check(made == (b.width > 0 && b.height > 0));
    if (!made)
        return;
    S_FONT_VIEW g;
    view_of_bytes(file, READ_BY_CODE_TYPE, &g);
    check(not_a_font(g).empty() && g.layout.single_byte == f.layout.single_byte);
    check(name_field(g.image()) == name_field(f.image()));
    std::size_t glyph_bytes = static_cast<std::size_t>(f.layout.glyph_bytes);
    check(g.layout.glyph_bytes == f.layout.glyph_bytes);
    long nglyphs = f.layout.single_byte ? 256 : static_cast<long>(codes.size()) + plan.blank_glyphs;
    check(g.layout.nglyphs == nglyphs && g.layout.nblocks <= MAX_BLOCKS);
    check(file.size() == g.layout.start_offset + static_cast<std::size_t>(nglyphs) * glyph_bytes);
    std::vector<bool> kept(0x10000, false);
    for (unsigned code : codes) {
        kept[code] = true;
        long n = ordinal_of_code(g.image(), g.layout, code);
        check(n >= 0 && std::memcmp(g.image() + layout_glyph_offset(g.layout, n),
                                    f.image() + layout_glyph_offset(f.layout, index[code]), glyph_bytes) == 0);
    }
    for (long n = 0; n < g.layout.nglyphs; n++) {
        if (kept[code_of_ordinal(g.image(), g.layout, n)])
            continue;
        const unsigned char *glyph = g.image() + layout_glyph_offset(g.layout, n);
        check(std::all_of(glyph, glyph + glyph_bytes, [](unsigned char c) { return c == 0; }));
    }
}

// Checks the C text of f: its numbers are the file's bytes.
static void check_c(const S_FONT_VIEW &f, bool header)
{
    std::string text;
    font_to_c(f, "font", header, &text);
    std::size_t at = text.find("font[] = {\n");
    check(at != std::string::npos);
    std::string bytes;
    for (at = text.find("0x", at); at != std::string::npos && at < text.find("};"); at = text.find("0x", at + 4))
        bytes += static_cast<char>(std::strtoul(text.substr(at, 4).c_str(), nullptr, 16));
    check(bytes.size() == f.bytes.size && std::memcmp(bytes.data(), f.bytes.data, bytes.size()) == 0);
    check(text.find("font_len = " + std::to_string(f.bytes.size) + ";\n") != std::string::npos);
    // One comment, closed where the code begins.
    check(text.find("*/") == text.find(header ? " */\n#ifndef" : " */\nextern") + 1);
    check(text.compare(0, 2, "/*") == 0 && text.find("/*", 1) == std::string::npos);
}

// Checks the BDF text of f: its glyphs are as many as it says.
static void check_bdf(const S_FONT_VIEW &f, S_CODEC *codec, unsigned options)
{
    int height = f.layout.height;
    int ascent = options >> 4 == 15 ? default_ascent(f, codec) : static_cast<int>(options >> 4) % (height + 1);
    check(ascent >= 0 && ascent <= height);
    std::string text;
    S_BDF_NOTES notes;
    font_to_bdf(f, codec, ascent, &text, &notes);
    long chars = 0;
    for (std::size_t at = text.find("\nSTARTCHAR "); at != std::string::npos; at = text.find("\nSTARTCHAR ", at + 1))
        chars++;
    check(chars == notes.glyphs && text.find("\nCHARS " + std::to_string(chars) + "\n") != std::string::npos);
    check(text.size() >= 8 && text.compare(text.size() - 8, 8, "ENDFONT\n") == 0);
    check(notes.no_character + notes.shared <= notes.glyphs && notes.padding <= notes.glyphs);
    check(notes.beyond_bmp <= notes.no_character + notes.shared);
    std::vector<bool> taken(0x110000, false);
    for (std::size_t at = text.find("\nENCODING "); at != std::string::npos; at = text.find("\nENCODING ", at + 1)) {
        char *end;
        long enc = std::strtol(text.c_str() + at + 10, &end, 10);
        check(*end == '\n' && enc >= 0 && enc <= 0x10FFFF && !taken[enc]);
        taken[enc] = true;
    }
    for (std::size_t at = 0, next; at < text.size(); at = next + 1) {
        next = text.find('\n', at);
        check(next != std::string::npos && next - at < 1024);
    }
}

static bool to_string(const char *bytes, std::size_t n, void *out)
{
    static_cast<std::string *>(out)->append(bytes, n);
    return true;
}

// Checks the character map of f against its codes looked up one at a time.
static void check_map(const S_FONT_VIEW &f, S_CODEC *codec)
{
    std::vector<S_MAP_ENTRY> map;
    font_char_map(codec, f, &map);
    // The lowest code of each character, as the codes alone give them.
    const S_LAYOUT &l = f.layout;
    std::map<uint32_t, long> lowest;
    std::vector<bool> seen(0x10000, false);
    long n = 0;
    for (long i = 0; i < l.nblocks && glyph_in_file(l, n); i++) {
        unsigned first = layout_block_start(f.image(), l, i), last = layout_block_end(f.image(), l, i);
        for (unsigned long code = first; code <= last && glyph_in_file(l, n); code++, n++) {
            std::string utf8 = seen[code] ? "" : char_of_code(codec, code);
            seen[code] = true;
            if (utf8.empty())
                continue;
            uint32_t cp = code_point_of(utf8);
            auto at = lowest.emplace(cp, static_cast<long>(code)).first;
            at->second = std::min(at->second, static_cast<long>(code));
        }
    }
    check(map.size() == lowest.size());
    for (std::size_t i = 0; i < map.size(); i++) {
        check(i == 0 || map[i - 1].cp < map[i].cp);
        auto at = lowest.find(map[i].cp);
        check(at != lowest.end() && at->second == map[i].code);
    }
    std::string bin;
    check(map_to_bin(map, to_string, &bin));
    check(bin.size() == 12 + 6 * map.size() && bin.compare(0, 8, std::string("FXMAP1\0\0", 8)) == 0);
    const unsigned char *count = reinterpret_cast<const unsigned char *>(bin.data()) + 8;
    check((count[0] | count[1] << 8 | count[2] << 16 | static_cast<uint32_t>(count[3]) << 24) == map.size());
    for (std::size_t i = 0; i < map.size(); i++) {
        const unsigned char *r = reinterpret_cast<const unsigned char *>(bin.data()) + 12 + 6 * i;
        check((r[0] | r[1] << 8 | r[2] << 16 | static_cast<uint32_t>(r[3]) << 24) == map[i].cp);
        check((r[4] | r[5] << 8) == map[i].code);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    std::size_t font_len = size < 2 ? 0 : std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
    const uint8_t *font = data + std::min<std::size_t>(size, 2), *rest = font + font_len;
    unsigned options = rest < data + size ? *rest++ : 0;
    std::string text(reinterpret_cast<const char *>(rest), data + size - rest);

    // A view as open_font makes one; nothing past the file may be read
    // once the layout is taken.
    S_FONT_VIEW view;
    view_of_bytes(std::string(reinterpret_cast<const char *>(font), font_len), READ_BY_CODE_TYPE, &view);
    if (!not_a_font(view).empty())
        return 0;
    ASAN_POISON_MEMORY_REGION(view.bytes.data + font_len, view.bytes.room - font_len);
    S_CODEC *codecs[] = {view.unicode_coded ? &ucs2 : &cp932, &ucs2, &koi8r, &latin1};
    S_CODEC *codec = codecs[options & 3];

    // The codes kept: the characters of the text, and every third glyph's
    // code where the options say so.
    const S_LAYOUT &l = view.layout;
    std::vector<long> index;
    index_codes(view.image(), l, &index);
    std::vector<bool> kept(0x10000, false);
    std::vector<S_ITEM> items;
    items_of_lines(codec, text, &items);
    for (const S_ITEM &item : items)
        if (item.ok && item.code <= 0xFFFF && index[item.code] >= 0 && glyph_in_file(l, index[item.code]))
            kept[item.code] = true;
    if (options & 4)
        for (unsigned code = 0; code < 0x10000; code++)
            if (index[code] >= 0 && index[code] % 3 == 0 && glyph_in_file(l, index[code]))
                kept[code] = true;
    std::vector<unsigned> codes;
    for (unsigned code = 0; code < 0x10000; code++)
        if (kept[code])
            codes.push_back(code);

    check_subset(view, index, codes);
    check_c(view, options & 8);
    check_map(view, codec);
    if (view.layout.width > 0 && view.layout.height > 0)
        check_bdf(view, codec, options);
    ASAN_UNPOISON_MEMORY_REGION(view.bytes.data + font_len, view.bytes.room - font_len);
    return 0;
}
