/*
 * Recovers a FONTX name and the code of each glyph from properties carried by a source font. The
 * name comes from one property of hex digits, the codes from numbered properties whose entries are
 * parsed into pairs of code and point. Those pairs place the source's points first, and the target
 * codec then places the points no pair mentions.
 */
#include "fontx_properties.h"

#include "codes.h"
#include "font.h"
#include "items.h"

#include <map>

// Leaves name untouched on false: a property that is absent, numeric, of the wrong length or not
// all hex digits.
bool fontx_name(const S_SOURCE &source, std::string *name)
{
    S_SOURCE_PROPERTY p;
    if (!source_property(source, "FONTX_NAME", &p) || p.number || p.text.size() != 2 * NAME_LEN)
        return false;
    std::string bytes;
    for (std::size_t i = 0; i < p.text.size(); i += 2) {
        int high = hex_value(p.text[i]), low = hex_value(p.text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes += static_cast<char>(high << 4 | low);
    }
    *name = bytes;
    return true;
}

// Takes entries parted by spaces, code=point or first-last=point, all in hex: 20-22=41 gives 20 to
// 41, 21 to 42 and 22 to 43. An empty value succeeds and adds nothing.
bool parse_fontx_codes(const std::string &value, std::vector<std::pair<unsigned, unsigned long>> *listed)
{
    std::vector<std::pair<unsigned, unsigned long>> codes;
    for (std::size_t at = 0; at < value.size();) {
        std::size_t end = value.find(' ', at);
        if (end == std::string::npos)
            end = value.size();
        std::string token = value.substr(at, end - at);
        at = end + 1;
        if (token.empty())
            continue;
        std::size_t equals = token.find('='), dash = token.find('-');
        if (equals == std::string::npos || (dash != std::string::npos && dash > equals))
            return false;
        unsigned long first, last, point;
        std::size_t first_end = dash == std::string::npos ? equals : dash;
        if (parse_hex(token.substr(0, first_end), 0xFFFF, false, &first) != HEX_OK ||
            parse_hex(token.substr(equals + 1), 0x10FFFF, false, &point) != HEX_OK)
            return false;
        last = first;
        if (dash != std::string::npos &&
            parse_hex(token.substr(dash + 1, equals - dash - 1), 0xFFFF, false, &last) != HEX_OK)
            return false;
        // The order test comes first, since last - first is unsigned and would wrap.
        if (last < first || point + (last - first) > 0x10FFFF)
            return false;
        for (unsigned long code = first; code <= last; code++)
            codes.emplace_back(static_cast<unsigned>(code), point + (code - first));
    }
    // Appended only once every entry has parsed, so a bad value adds nothing.
    listed->insert(listed->end(), codes.begin(), codes.end());
    return true;
}

void fontx_codes_of_source(const S_SOURCE &source, S_CODEC *target, bool single, S_FONTX_CODES *codes)
{
    codes->taken = true;
    // -1 marks a free code; both passes below test for it, so the first point to claim a code
    // keeps it.
    codes->point.assign(0x10000, -1);
    // The points listed, with their codes.
    std::map<unsigned long, unsigned> listed;
    S_SOURCE_PROPERTY p;
    // Numbering starts at 1 and stops at the first gap. A malformed list is skipped whole, and a
    // point listed twice keeps its first code.
    for (int n = 1; source_property(source, ("FONTX_CODES_" + std::to_string(n)).c_str(), &p); n++) {
        std::vector<std::pair<unsigned, unsigned long>> pairs;
        if (!p.number && parse_fontx_codes(p.text, &pairs))
            for (const auto &pair : pairs)
                listed.emplace(pair.second, pair.first);
    }

    // The listed points first, so that no character's code takes theirs.
    std::vector<std::pair<unsigned long, unsigned>> points;
    source_points(source, &points);
    unsigned long most = single ? 0xFF : 0xFFFF;
    for (const auto &point : points) {
        auto at = listed.find(point.first);
        if (at != listed.end() && at->second <= most && codes->point[at->second] < 0)
            codes->point[at->second] = static_cast<long>(point.first);
    }
    for (const auto &point : points) {
        unsigned long cp = point.first, code;
        int nbytes = 0;
        // A listed point is skipped even if its listed code was out of range or taken. The byte
        // limit keeps a single-byte font to one-byte codes.
        if (listed.count(cp) > 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ||
            !code_of_char(target, utf8_of(cp), &code, &nbytes) || nbytes > (single ? 1 : 2))
            continue;
        if (codes->point[code] < 0)
            codes->point[code] = static_cast<long>(cp);
    }
}
