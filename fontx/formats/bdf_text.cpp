#include "bdf_text.h"

#include "code_table.h"
#include "codes.h"
#include "items.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <vector>

namespace {

// Each writes at p and returns the end of what it wrote.
char *put_text(char *p, const char *text)
{
    std::size_t n = std::strlen(text);
    std::memcpy(p, text, n);
    return p + n;
}

char *put_decimal(char *p, long n) { return std::to_chars(p, p + 24, n).ptr; }

// The two hexadecimal digits of every byte.
struct S_HEX_PAIRS {
    char pairs[256][2];
    S_HEX_PAIRS()
    {
        for (int b = 0; b < 256; b++) {
            pairs[b][0] = "0123456789ABCDEF"[b >> 4];
            pairs[b][1] = "0123456789ABCDEF"[b & 15];
        }
    }
};
const S_HEX_PAIRS HEX;

// The FAMILY_NAME property: the font's name as it is, up to its first
// NUL, a double quote doubled as BDF writes one, and every byte that is
// not printable ASCII as _.
std::string family_property(const unsigned char *image)
{
    char name[NAME_LEN + 1];
    copy_name(image, name);
    std::string family;
    for (const char *c = name; *c != '\0'; c++) {
        unsigned char b = *c;
        family += b == '"' ? "\"\"" : b < 0x20 || b > 0x7E ? "_" : std::string(1, static_cast<char>(b));
    }
    return family;
}

// The family field of the XLFD name: the name without the blanks around
// it, the bytes that an XLFD field cannot hold (- ? * , ") as _ too.
std::string xlfd_family(const unsigned char *image)
{
    char name[NAME_LEN + 1];
    copy_name(image, name);
    std::string family;
    for (const char *c = name; *c != '\0'; c++) {
        unsigned char b = *c;
        family += b < 0x20 || b > 0x7E || std::string("-?*,\"").find(static_cast<char>(b)) != std::string::npos
                      ? '_'
                      : static_cast<char>(b);
    }
    family.erase(0, family.find_first_not_of(' '));
    family.erase(family.find_last_not_of(' ') + 1);
    return family.empty() ? "unnamed" : family;
}

// One glyph written: its code, ordinal, character and ENCODING.
struct S_CHAR {
    unsigned code;
    long ordinal;
    long cp;  // its character's code point, -1 for none
    long enc; // ENCODING, -1 for none of its own
};

} // namespace

bool xlfd_charset(const std::string &encoding, std::string *registry, std::string *charset_encoding)
{
    std::string n;
    for (char ch : encoding)
        if (std::isalnum(static_cast<unsigned char>(ch)))
            n += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (n == "KOI8R" || n == "KOI8U") {
        *registry = "KOI8";
        *charset_encoding = n.substr(4);
        return true;
    }
    if (n.compare(0, 7, "ISO8859") != 0 || n.size() < 8 || n.size() > 9 || n[7] == '0')
        return false;
    int number = 0;
    for (std::size_t i = 7; i < n.size(); i++) {
        if (!std::isdigit(static_cast<unsigned char>(n[i])))
            return false;
        number = number * 10 + (n[i] - '0');
    }
    if (number < 1 || number > 16 || number == 12) // ISO-8859-12 was never made
        return false;
    *registry = "ISO8859";
    *charset_encoding = std::to_string(number);
    return true;
}

int default_ascent(const S_FONT_VIEW &f, S_CODEC *codec)
{
    const S_LAYOUT &l = f.layout;
    int width = l.width, height = l.height;
    int lowest = -1;
    std::vector<unsigned> cps;
    for (unsigned first : {0x30u, 0x41u, 0xFF10u, 0xFF21u})
        for (unsigned cp = first; cp < first + (first % 0x10 == 0 ? 10 : 26); cp++)
            cps.push_back(cp);
    for (unsigned cp : cps) {
        unsigned long code;
        if (!code_of_char(codec, utf8_of(cp), &code) || code > 0xFFFF)
            continue;
        long n = ordinal_of_code(f.image(), l, static_cast<unsigned>(code));
        if (n < 0 || !glyph_in_file(l, n))
            continue;
        const unsigned char *glyph = f.image() + layout_glyph_offset(l, n);
        for (int y = height - 1; y > lowest; y--) {
            bool ink = false;
            for (int x = 0; x < width && !ink; x++)
                ink = dot_at(glyph, l.row_size, x, y);
            if (ink) {
                lowest = y;
                break;
            }
        }
    }
    return lowest < 0 ? height : lowest + 1;
}

void font_to_bdf(const S_FONT_VIEW &f, S_CODEC *codec, int ascent, std::string *out, S_BDF_NOTES *notes)
{
    font_to_bdf(f, codec, ascent, string_sink, out, notes);
}

bool font_to_bdf(const S_FONT_VIEW &f, S_CODEC *codec, int ascent, S_SINK sink, void *context, S_BDF_NOTES *notes)
{
    const unsigned char *image = f.image();
    const S_LAYOUT &l = f.layout;
    int width = l.width, height = l.height, descent = height - ascent;
    std::string registry = "ISO10646", charset_encoding = "1";
    bool by_code = l.single_byte && xlfd_charset(codec->name, &registry, &charset_encoding);
    *notes = S_BDF_NOTES();

    // The glyphs: the first of each code, in file order, as long as the
    // file holds them; each code's character, and its ENCODING.
    S_CODE_TABLE table;
    code_table_of_font(codec, f, &table);
    std::vector<S_CHAR> chars;
    std::vector<bool> seen(0x10000, false), cp_seen(0x110000, false);
    long n = 0;
    for (long i = 0; i < l.nblocks && glyph_in_file(l, n); i++) {
        unsigned first = layout_block_start(image, l, i), last = layout_block_end(image, l, i);
        for (unsigned long code = first; code <= last && glyph_in_file(l, n); code++, n++) {
            if (seen[code])
                continue;
            seen[code] = true;
            std::string utf8(table_char(table, static_cast<unsigned>(code)));
            long cp = utf8.empty() ? -1 : static_cast<long>(code_point_of(utf8));
            bool own = cp >= 0 && !cp_seen[cp];
            if (own)
                cp_seen[cp] = true;
            long enc = by_code ? static_cast<long>(code) : own ? cp : -1;
            if (!by_code && cp < 0 && notes->no_character++ == 0)
                notes->first_no_character = static_cast<unsigned>(code);
            if (!by_code && cp >= 0 && !own && notes->shared++ == 0)
                notes->first_shared = static_cast<unsigned>(code);
            chars.push_back({static_cast<unsigned>(code), n, own ? cp : -1, enc});
        }
    }
    notes->glyphs = static_cast<long>(chars.size());

    // The default character: a space, ideographic where there is one, else
    // the first glyph that has an ENCODING.
    long default_char = -1;
    for (long wanted : {0x3000L, 0x20L})
        for (const S_CHAR &c : chars)
            if (default_char < 0 && c.cp == wanted)
                default_char = c.enc;
    for (const S_CHAR &c : chars)
        if (default_char < 0 && c.enc >= 0)
            default_char = c.enc;

    // The header. 72 dots an inch make the point size the pixel size.
    std::string family = xlfd_family(image), h = std::to_string(height), w = std::to_string(width);
    std::string charset = registry + "-" + charset_encoding;
    std::string bbx = w + " " + h + " 0 " + std::to_string(-descent);
    std::size_t row_chars = 2 * l.row_size + 1;
    std::string properties =
        "FOUNDRY \"fontx\"\nFAMILY_NAME \"" + family_property(image) +
        "\"\nWEIGHT_NAME \"Medium\"\nSLANT \"R\"\nSETWIDTH_NAME \"Normal\"\nADD_STYLE_NAME \"\"\nPIXEL_SIZE " + h +
        "\nPOINT_SIZE " + h + "0\nRESOLUTION_X 72\nRESOLUTION_Y 72\nSPACING \"C\"\nAVERAGE_WIDTH " + w +
        "0\nCHARSET_REGISTRY \"" + registry + "\"\nCHARSET_ENCODING \"" + charset_encoding + "\"\nFONT_ASCENT " +
        std::to_string(ascent) + "\nFONT_DESCENT " + std::to_string(descent) + "\n";
    if (default_char >= 0)
        properties += "DEFAULT_CHAR " + std::to_string(default_char) + "\n";
    // What BDF has no word for, so that fontx import makes the same font of
    // it again: the code type, and the encoding the codes were read in.
    properties += "FONTX_CODE_TYPE " + std::to_string(l.single_byte ? CODE_TYPE_SINGLE : CODE_TYPE_DOUBLE) +
                  "\nFONTX_ENCODING \"" + codec->name + "\"\n";
    S_PIECES out(sink, context);
    out.put("STARTFONT 2.1\nFONT -fontx-" + family + "-Medium-R-Normal--" + h + "-" + h + "0-72-72-C-" + w + "0-" +
            charset + "\nSIZE " + h + " 72 72\nFONTBOUNDINGBOX " + bbx + "\nSTARTPROPERTIES " +
            std::to_string(std::count(properties.begin(), properties.end(), '\n')) + "\n" + properties +
            "ENDPROPERTIES\nCHARS " + std::to_string(chars.size()) + "\n");

    // The glyphs, each row in hex, the padding bits cleared: BDF has none.
    std::string metrics = "SWIDTH " + std::to_string((width * 1000 + height / 2) / height) + " 0\nDWIDTH " + w +
                          " 0\nBBX " + bbx + "\nBITMAP\n";
    unsigned char last_mask = static_cast<unsigned char>(0xFF00 >> (width - 8 * (l.row_size - 1)));
    int name_digits = l.single_byte ? 2 : 4;
    std::size_t most_a_glyph = 96 + metrics.size() + row_chars * height + 8;
    for (const S_CHAR &c : chars) {
        out.room(most_a_glyph);
        char *p = out.at;
        p = put_text(p, "STARTCHAR ");
        if (c.cp < 0)
            p = put_hex(put_text(p, "code"), c.code, name_digits, true);
        else
            p = put_hex(put_text(p, c.cp > 0xFFFF ? "u" : "uni"), static_cast<unsigned long>(c.cp), 4, true);
        p = put_decimal(put_text(p, "\nENCODING "), c.enc);
        if (c.enc < 0)
            p = put_decimal(put_text(p, " "), c.code);
        *p++ = '\n';
        p = static_cast<char *>(std::memcpy(p, metrics.data(), metrics.size())) + metrics.size();
        const unsigned char *glyph = image + layout_glyph_offset(l, c.ordinal);
        bool padded = false;
        for (int y = 0; y < height; y++, glyph += l.row_size) {
            for (int i = 0; i < l.row_size - 1; i++, p += 2)
                std::memcpy(p, HEX.pairs[glyph[i]], 2);
            unsigned char last = glyph[l.row_size - 1];
            padded = padded || (last & ~last_mask & 0xFF) != 0;
            std::memcpy(p, HEX.pairs[last & last_mask], 2);
            p[2] = '\n';
            p += 3;
        }
        notes->padding += padded;
        out.at = put_text(p, "ENDCHAR\n");
    }
    out.put("ENDFONT\n");
    return out.flush();
}
