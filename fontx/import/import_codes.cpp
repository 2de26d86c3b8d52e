/*
 * Matches a font's charset names, upper-cased first, against a fixed list to get an iconv name and
 * the layout of its codes, and separately turns Shift_JIS codes into JIS X 0208 ones by arithmetic
 * alone, with no state kept between calls.
 */
#include "import_codes.h"

#include <cctype>

namespace {

std::string upper(const std::string &s)
{
    std::string out;
    // The cast matters: toupper is undefined for the negative values a signed char above 7F gives.
    for (char c : s)
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool starts(const std::string &s, const char *prefix)
{
    return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

} // namespace

bool charset_of(const std::string &registry, const std::string &encoding, S_CHARSET *charset)
{
    std::string reg = upper(registry), enc = upper(encoding);
    *charset = S_CHARSET();
    charset->single_byte = true;
    // At most two digits, so stoi below can neither throw nor overflow.
    bool number = !enc.empty() && enc.size() <= 2 && enc.find_first_not_of("0123456789") == std::string::npos;
    if (reg == "ISO8859" && number && enc[0] != '0' && std::stoi(enc) <= 16) {
        charset->iconv = "ISO-8859-" + enc;
        return true;
    }
    if (reg == "KOI8" && (enc == "R" || enc == "U" || enc == "RU")) {
        charset->iconv = "KOI8-" + enc;
        return true;
    }
    if (reg == "MICROSOFT" && enc.size() == 6 && starts(enc, "CP125") &&
        std::isdigit(static_cast<unsigned char>(enc[5]))) {
        charset->iconv = enc;
        return true;
    }
    // Shift_JIS's single bytes are JIS X 0201: its Roman half, with the yen
    // sign and the overline, and its katakana.
    if (reg == "JISX0201.1976" && enc == "0") {
        charset->iconv = "SHIFT_JIS";
        return true;
    }
    // The single-byte names are used up; a false return from here on leaves these flags set, so
    // charset counts only on true.
    charset->single_byte = false;
    charset->gl94 = true;
    if (enc != "0")
        return false;
    // Only the prefix is compared, so any year of the standard matches.
    if (starts(reg, "JISX0208.")) {
        charset->iconv = "EUC-JP";
        charset->jis_x0208 = true;
        return true;
    }
    if (starts(reg, "KSC5601.")) {
        charset->iconv = "EUC-KR";
        return true;
    }
    if (starts(reg, "GB2312.")) {
        charset->iconv = "EUC-CN";
        return true;
    }
    return false;
}

unsigned jis_of_sjis(unsigned code)
{
    unsigned lead = code >> 8, trail = code & 0xFF;
    if (code > 0xFFFF || !((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF)) || trail < 0x40 ||
        trail == 0x7F || trail > 0xFC)
        return 0;
    // 0x82A0 gives (0x82 - 0x70) * 2 = 0x24, then 0xA0 - 0x7E = 0x22: 0x2422.
    unsigned row = (lead - (lead <= 0x9F ? 0x70 : 0xB0)) << 1; // the even row of the pair, + 0x20
    if (trail < 0x9F)
        return (row - 1) << 8 | (trail - (trail < 0x7F ? 0x1F : 0x20));
    return row << 8 | (trail - 0x7E);
}
