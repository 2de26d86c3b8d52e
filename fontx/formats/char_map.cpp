#include "char_map.h"

#include "code_table.h"
#include "items.h"

#include <algorithm>

void font_char_map(S_CODEC *c, const S_FONT_VIEW &f, std::vector<S_MAP_ENTRY> *map)
{
    S_CODE_TABLE t;
    code_table_of_font(c, f, &t);
    map->clear();
    for (unsigned code = 0; code < t.chars.size(); code++) {
        std::string utf8(table_char(t, code));
        if (!utf8.empty())
            map->push_back({static_cast<uint32_t>(code_point_of(utf8)), static_cast<uint16_t>(code)});
    }
    // Codes ascend already, so the first of a character's codes is its
    // lowest once the sort keeps their order.
    std::stable_sort(map->begin(), map->end(),
                     [](const S_MAP_ENTRY &a, const S_MAP_ENTRY &b) { return a.cp < b.cp; });
    map->erase(std::unique(map->begin(), map->end(),
                           [](const S_MAP_ENTRY &a, const S_MAP_ENTRY &b) { return a.cp == b.cp; }),
               map->end());
}
