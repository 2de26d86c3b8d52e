// pattern_font W H N OUT: writes a double-byte FONTX file of N glyphs of
// W x H dots, filled with a fixed pseudo-random pattern, for the benchmark.
// The glyphs are numbered by code from 0000; a block holds at most the
// 65,536 codes of 16 bits, so past them the blocks start again at 0000
// (blocks that overlap, as the format allows). At most 255 blocks.
#include "fontx_file.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char *argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: pattern_font W H N OUT\n");
        return 2;
    }
    S_FONTX_FILE f;
    f.name = "PATTERN";
    f.width = std::atoi(argv[1]);
    f.height = std::atoi(argv[2]);
    long count = std::atol(argv[3]);
    if (f.width < 1 || f.width > 255 || f.height < 1 || f.height > 255 || count < 1 || count > 255 * 0x10000L) {
        std::fprintf(stderr, "pattern_font: a width and height of 1 to 255, and 1 to %ld glyphs\n", 255 * 0x10000L);
        return 2;
    }
    for (long left = count; left > 0; left -= 0x10000)
        f.blocks.emplace_back(0, static_cast<unsigned>((left < 0x10000 ? left : 0x10000) - 1));

    std::string glyphs(count * ((f.width + 7) / 8) * f.height, '\0');
    unsigned long x = 12345;
    for (char &c : glyphs) {
        x = x * 1103515245 + 12345;
        c = static_cast<char>(x >> 16);
    }
    std::ofstream out(argv[4], std::ios::binary);
    std::string file = fontx_file(f, glyphs);
    out.write(file.data(), file.size());
    out.close();
    if (!out) {
        std::fprintf(stderr, "pattern_font: %s: cannot write\n", argv[4]);
        return 1;
    }
    return 0;
}
