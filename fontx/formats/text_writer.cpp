#include "text_writer.h"

#include "code_table.h"
#include "codes.h"
#include "findings.h"

#include <cstring>
#include <vector>

namespace {

std::string hex(unsigned long v, int digits) { return hex_digits(v, digits, false); }


// The eight dots of every byte, the most significant bit first.
struct S_DOT_TABLE {
    char dots[256][8];
    S_DOT_TABLE()
    {
        for (int b = 0; b < 256; b++)
            put_dots(static_cast<unsigned char>(b), "#", 1, ".", 1, dots[b]);
    }
};
const S_DOT_TABLE DOTS;

// The name field (see name_field) as a quoted word (see escaped).
std::string quoted_name(const std::string &name) { return "\"" + escaped(name, true) + "\""; }

// The name field in UTF-8 where it holds more than printable ASCII and the
// whole of it converts, for a comment; else "".
std::string name_comment(const std::string &name, S_CODEC *codec)
{
    bool plain = true;
    for (unsigned char c : name)
        plain = plain && c >= 0x20 && c <= 0x7E;
    if (plain || codec == nullptr)
        return "";
    std::string utf8;
    if (!utf8_of_text(codec, name, &utf8))
        return "";
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t n = utf8_length(utf8, at);
        if (n == 0 || !has_face(utf8.substr(at, n)))
            return "";
        at += n;
    }
    return utf8;
}

// Writes one glyph's rows at out; returns the end.
char *glyph_rows(char *out, const unsigned char *glyph, int width, int height, int row_size)
{
    int whole = width / 8, rest = width % 8, padding = row_size * 8 - width;
    unsigned pad_mask = (1u << padding) - 1;
    for (int y = 0; y < height; y++, glyph += row_size) {
        for (int i = 0; i < whole; i++, out += 8)
            std::memcpy(out, DOTS.dots[glyph[i]], 8);
        if (rest != 0) {
            const char *last = DOTS.dots[glyph[whole]];
            std::memcpy(out, last, rest);
            out += rest;
            if (glyph[whole] & pad_mask) {
                *out++ = '|';
                std::memcpy(out, last + rest, padding);
                out += padding;
            }
        }
        *out++ = '\n';
    }
    return out;
}

} // namespace

std::string text_form_refusal(const S_FONT_VIEW &font)
{
    std::string why = not_a_font(font);
    if (!why.empty())
        return why;
    const S_LAYOUT &l = font.layout;
    if (l.width == 0 || l.height == 0)
        return "glyphs of " + std::to_string(l.width) + " x " + std::to_string(l.height) + " dots have no text form";
    return "";
}

void font_to_text(const S_FONT_VIEW &font, S_CODEC *codec, std::string *text, S_TEXT_LOSSES *losses)
{
    font_to_text(font, codec, string_sink, text, losses);
}

bool font_to_text(const S_FONT_VIEW &font, S_CODEC *codec, S_SINK sink, void *context, S_TEXT_LOSSES *losses)
{
    const unsigned char *image = font.image();
    const S_LAYOUT &l = font.layout;
    int width = l.width, height = l.height, row_size = l.row_size, glyph_bytes = l.glyph_bytes;
    int digits = l.single_byte ? 2 : 4;
    *losses = S_TEXT_LOSSES{};

    // The header lines.
    std::string head = "; A FONTX font as text: fontx make builds it back.";
    if (codec != nullptr)
        head += " Characters in " + codec->name + ".";
    std::string field = name_field(image), name = name_comment(field, codec);
    head += "\nname " + quoted_name(field);
    if (!name.empty())
        head += " ; " + name;
    head += "\nsize " + std::to_string(width) + " " + std::to_string(height) + "\ncodetype " +
            std::to_string(l.single_byte ? CODE_TYPE_SINGLE : CODE_TYPE_DOUBLE) + "\n";
    S_PIECES out(sink, context);
    out.put(head);
    if (!l.single_byte)
        for (long i = 0; i < l.nblocks; i++)
            out.put("block " + hex(block_start(image, i), 4) + " " + hex(block_end(image, i), 4) + "\n");

    // Then the glyphs, as far as the file holds them: the ones it is too
    // short for are left out, which makes them blank. Each glyph takes at
    // most its glyph line, 4 bytes of character, and each row with its padding.
    S_CODE_TABLE table;
    if (codec != nullptr)
        code_table_of_font(codec, font, &table);
    std::size_t most_a_glyph = 32 + static_cast<std::size_t>(height) * (width + 10);
    long n = 0;
    for (long b = 0; b < l.nblocks && losses->glyphs_missing == 0; b++) {
        unsigned first = layout_block_start(image, l, b), last = layout_block_end(image, l, b);
        for (unsigned long code = first; code <= last && first <= last; code++, n++) {
            if (!glyph_in_file(l, n)) {
                losses->glyphs_missing = l.nglyphs - n;
                losses->first_missing = static_cast<unsigned>(code);
                break;
            }
            out.room(most_a_glyph);
            if (!out.ok)
                return false;
            char *p = out.at;
            std::memcpy(p, "\nglyph ", 7);
            p = put_hex(p + 7, code, digits, false);
            std::string_view c = codec != nullptr ? table_face(table, static_cast<unsigned>(code)) : "";
            if (!c.empty()) {
                std::memcpy(p, " ; ", 3);
                std::memcpy(p + 3, c.data(), c.size());
                p += 3 + c.size();
            }
            *p++ = '\n';
            out.at = glyph_rows(p, image + l.start_offset + n * glyph_bytes, width, height, row_size);
        }
    }
    out.flush();
    // In 64 bits: a short file's blocks may announce far more than a
    // 32-bit size holds.
    unsigned long long end = l.start_offset + static_cast<unsigned long long>(l.nglyphs) * glyph_bytes;
    losses->bytes_beyond = l.size > end ? static_cast<std::size_t>(l.size - end) : 0;
    losses->count_repaired = l.count_repaired;
    return out.ok;
}
