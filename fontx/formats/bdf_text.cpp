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

// The FAMILY_NAME property: the font's name up to its first NUL, every
// byte that is not printable ASCII, and a double quote, as _: readers do
// not all undo BDF's doubled quote. FONTX_NAME keeps the name as it is.
std::string family_property(const unsigned char *image)
{
    char name[NAME_LEN + 1];
    copy_name(image, name);
    std::string family;
    for (const char *c = name; *c != '\0'; c++) {
        unsigned char b = *c;
        family += b == '"' || b < 0x20 || b > 0x7E ? '_' : static_cast<char>(b);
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
    long cp;      // its character's code point, -1 for none
    long enc;     // ENCODING
    bool named;   // named by its character: the glyph the BDF has of it
    bool listed;  // in FONTX_CODES: enc is not the point of a character whose own code it is
};

// Whether two glyphs have the same dots, their padding bits aside.
bool same_dots(const unsigned char *a, const unsigned char *b, const S_LAYOUT &l)
{
    for (int y = 0; y < l.height; y++)
        for (int x = 0; x < l.width; x++)
            if (dot_at(a, l.row_size, x, y) != dot_at(b, l.row_size, x, y))
                return false;
    return true;
}

// Characters converted in one run.
constexpr std::size_t RUN = 1024;

// The code that the encoding gives back each character of the chars from
// first to last (table's), as code_of_char gives it, or -1 for none, into
// codes: a run converted at once, each character followed by a line feed
// that splits the run's bytes again (at the line feed's own length, as
// UCS-2BE needs), and halved where a character stops it or the bytes do
// not split into one piece a character.
void own_codes(S_CODEC *c, const S_CODE_TABLE &table, const std::vector<S_CHAR> &chars, std::size_t first,
               std::size_t last, const std::string &line_feed, std::vector<long> *codes)
{
    std::size_t unit = line_feed.size(), n = last - first;
    std::string utf8, bytes;
    bool incomplete, split = false;
    std::vector<long> found;
    if (n > 1 && unit > 0) {
        for (std::size_t i = first; i < last; i++)
            utf8.append(table_char(table, chars[i].code)).push_back('\n');
        if (convert_alone(c->from_utf8, utf8.data(), utf8.size(), &bytes, &incomplete)) {
            found.reserve(n);
            std::size_t start = 0;
            for (std::size_t at = 0; at + unit <= bytes.size() && found.size() <= n; at += unit) {
                if (bytes.compare(at, unit, line_feed) != 0)
                    continue;
                long code = at - start == 0 || at - start > 4 ? -1 : 0;
                for (std::size_t b = start; b < at && code >= 0; b++)
                    code = code << 8 | static_cast<unsigned char>(bytes[b]);
                found.push_back(code);
                start = at + unit;
            }
            split = found.size() == n && start == bytes.size();
        }
    }
    if (split) {
        std::copy(found.begin(), found.end(), codes->begin() + first);
    } else if (n == 1) {
        unsigned long code;
        std::string one(table_char(table, chars[first].code));
        (*codes)[first] = code_of_char(c, one, &code) ? static_cast<long>(code) : -1;
    } else if (n > 1) {
        own_codes(c, table, chars, first, first + n / 2, line_feed, codes);
        own_codes(c, table, chars, first + n / 2, last, line_feed, codes);
    }
}

// The next point of the Private Use Area from at on that no character of
// the font takes: the BMP's, then plane 15's and 16's, which hold more
// than the 65,536 codes of a font.
unsigned long next_private(unsigned long at, const std::vector<bool> &taken)
{
    for (;; at++) {
        if (at == BDF_PRIVATE_LAST + 1)
            at = BDF_PLANE_15;
        if (at == 0xFFFFE) // plane 15's last two are no characters
            at = 0x100000;
        if (!taken[at])
            return at;
    }
}

// The FONTX_CODES properties of the codes listed, in code order: tokens of
// runs of codes at consecutive points, each value short enough for
// bdftopcf's lines of 1,024 bytes.
std::string codes_properties(const std::vector<const S_CHAR *> &listed, int code_digits)
{
    constexpr std::size_t VALUE_MOST = 800;
    std::vector<std::string> values(1);
    for (std::size_t i = 0; i < listed.size();) {
        std::size_t j = i + 1;
        while (j < listed.size() && listed[j]->code == listed[j - 1]->code + 1 &&
               listed[j]->enc == listed[j - 1]->enc + 1)
            j++;
        std::string token = hex_digits(listed[i]->code, code_digits, true);
        if (j - i > 1)
            token += "-" + hex_digits(listed[j - 1]->code, code_digits, true);
        token += "=" + hex_digits(static_cast<unsigned long>(listed[i]->enc), 4, true);
        if (!values.back().empty() && values.back().size() + 1 + token.size() > VALUE_MOST)
            values.emplace_back();
        values.back() += (values.back().empty() ? "" : " ") + token;
        i = j;
    }
    std::string properties;
    for (std::size_t n = 0; n < values.size() && !listed.empty(); n++)
        properties += "FONTX_CODES_" + std::to_string(n + 1) + " \"" + values[n] + "\"\n";
    return properties;
}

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
    // file holds them, and each code's character.
    S_CODE_TABLE table;
    code_table_of_font(codec, f, &table);
    std::vector<S_CHAR> chars;
    chars.reserve(static_cast<std::size_t>(std::min<int64_t>({l.nglyphs, glyphs_in_file(l), 0x10000})));
    std::vector<long> at_code(0x10000, -1); // each code's place in chars
    std::vector<bool> taken(0x110000, false); // the points of the font's characters
    long n = 0;
    for (long i = 0; i < l.nblocks && glyph_in_file(l, n); i++) {
        unsigned first = layout_block_start(image, l, i), last = layout_block_end(image, l, i);
        for (unsigned long code = first; code <= last && glyph_in_file(l, n); code++, n++) {
            if (at_code[code] >= 0)
                continue;
            at_code[code] = static_cast<long>(chars.size());
            std::string_view utf8 = table_char(table, static_cast<unsigned>(code));
            long cp = utf8.empty() ? -1 : static_cast<long>(code_point_of(std::string(utf8)));
            // Under an XLFD charset, the first code of a character names it.
            bool named = by_code && cp >= 0 && !taken[cp];
            if (cp >= 0)
                taken[cp] = true;
            chars.push_back({static_cast<unsigned>(code), n, cp, static_cast<long>(code), named, false});
        }
    }
    notes->glyphs = static_cast<long>(chars.size());

    // Each code's ENCODING, in code order: its character's point where it
    // is the character's own code, or the first to have it where that code
    // is not in the font; else the next point of the Private Use Area.
    if (!by_code) {
        std::vector<long> own(chars.size(), -1);
        std::string line_feed;
        bool incomplete;
        if (!convert_alone(codec->from_utf8, "\n", 1, &line_feed, &incomplete))
            line_feed.clear();
        for (std::size_t i = 0; i < chars.size(); i += RUN)
            own_codes(codec, table, chars, i, std::min(chars.size(), i + RUN), line_feed, &own);
        std::vector<bool> held(0x110000, false); // the points given to a code
        unsigned long next = BDF_PRIVATE_FIRST;
        long mark = -1, marks = 0; // the first glyph not blank of a code with no character, and how many
        for (long at : at_code) {
            if (at < 0)
                continue;
            S_CHAR &c = chars[at];
            long code = own[at];
            bool its_own = code == static_cast<long>(c.code);
            bool free = c.cp >= 0 && !held[c.cp] && (code < 0 || code > 0xFFFF || at_code[code] < 0);
            if (c.cp >= 0 && (its_own || free)) {
                c.enc = c.cp;
                c.named = true;
                c.listed = !its_own;
                held[c.cp] = true;
                continue;
            }
            next = next_private(next, taken);
            c.enc = static_cast<long>(next++);
            c.listed = true;
            if (c.cp < 0 && glyph_inked(image + layout_glyph_offset(l, c.ordinal), l)) {
                if (mark < 0)
                    mark = c.ordinal;
                else if (!same_dots(image + layout_glyph_offset(l, mark), image + layout_glyph_offset(l, c.ordinal), l))
                    notes->no_character_filler = false;
                marks++;
            }
            if (c.cp < 0 && notes->no_character++ == 0) {
                notes->first_no_character = c.code;
                notes->first_no_character_at = static_cast<unsigned long>(c.enc);
            }
            if (c.cp >= 0 && notes->shared++ == 0) {
                notes->first_shared = c.code;
                notes->first_shared_at = static_cast<unsigned long>(c.enc);
            }
            if (c.enc >= static_cast<long>(BDF_PLANE_15) && notes->beyond_bmp++ == 0)
                notes->first_beyond_bmp = c.code;
        }
        if (marks == 1)
            notes->no_character_filler = false;
    }

    // The default character: a space, ideographic where there is one, else
    // the first glyph of a character (of any code under an XLFD charset).
    long default_char = -1;
    for (long wanted : {0x3000L, 0x20L})
        for (const S_CHAR &c : chars)
            if (default_char < 0 && c.named && c.cp == wanted)
                default_char = c.enc;
    for (const S_CHAR &c : chars)
        if (default_char < 0 && (by_code || c.named))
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
    // it again: the code type, the encoding the codes were read in, the
    // name field as it is, and the codes not at their characters' points.
    std::string name_hex;
    for (std::size_t i = 0; i < NAME_LEN; i++)
        name_hex.append(HEX.pairs[image[NAME_OFFSET + i]], 2);
    std::vector<const S_CHAR *> listed;
    for (long at : at_code)
        if (at >= 0 && chars[at].listed)
            listed.push_back(&chars[at]);
    int name_digits = l.single_byte ? 2 : 4;
    properties += "FONTX_CODE_TYPE " + std::to_string(l.single_byte ? CODE_TYPE_SINGLE : CODE_TYPE_DOUBLE) +
                  "\nFONTX_ENCODING \"" + codec->name + "\"\nFONTX_NAME \"" + name_hex + "\"\n" +
                  codes_properties(listed, name_digits);
    S_PIECES out(sink, context);
    out.put("STARTFONT 2.1\nFONT -fontx-" + family + "-Medium-R-Normal--" + h + "-" + h + "0-72-72-C-" + w + "0-" +
            charset + "\nSIZE " + h + " 72 72\nFONTBOUNDINGBOX " + bbx + "\nSTARTPROPERTIES " +
            std::to_string(std::count(properties.begin(), properties.end(), '\n')) + "\n" + properties +
            "ENDPROPERTIES\nCHARS " + std::to_string(chars.size()) + "\n");

    // The glyphs, each row in hex, the padding bits cleared: BDF has none.
    std::string metrics = "SWIDTH " + std::to_string((width * 1000 + height / 2) / height) + " 0\nDWIDTH " + w +
                          " 0\nBBX " + bbx + "\nBITMAP\n";
    unsigned char last_mask = row_end_mask(width);
    std::size_t most_a_glyph = 96 + metrics.size() + row_chars * height + 8;
    for (const S_CHAR &c : chars) {
        out.room(most_a_glyph);
        char *p = out.at;
        p = put_text(p, "STARTCHAR ");
        if (!c.named)
            p = put_hex(put_text(p, "code"), c.code, name_digits, true);
        else
            p = put_hex(put_text(p, c.cp > 0xFFFF ? "u" : "uni"), static_cast<unsigned long>(c.cp), 4, true);
        p = put_decimal(put_text(p, "\nENCODING "), c.enc);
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
