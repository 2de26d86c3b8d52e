// mkfontx: makes FONTX font files for glyphpeek's sample and benchmarks.
//
//   mkfontx SOURCE OUT            font from a text source (see samples/)
//   mkfontx --pattern W H N OUT   N glyphs of W x H dots, filled with a
//                                 fixed pseudo-random pattern, in blocks of
//                                 65,536 codes (0000-ffff) and one for the rest
//
// Both write double-byte fonts (code type 1). What FONTX cannot hold (more
// than 255 blocks, a code beyond 16 bits, a size beyond 255) is refused,
// naming the source line, rather than written wrong.
//
// A text source holds lines of directives and glyph rows:
//   ; a comment
//   name DEMO16         the font name, up to 8 bytes
//   size 16 16          width and height in dots
//   block 824f 8258     a code block, first and last code in hexadecimal
//                       (at most 255 blocks, codes up to ffff)
//   glyph 824f          starts the glyph for that code (they come in order)
//   ..####..            a row: # is an inked dot, . a blank one
#include "fontx_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

static void fail(const std::string &where, const std::string &what)
{
    std::cerr << "mkfontx: " << where << ": " << what << "\n";
    std::exit(1);
}

static const int DOUBLE_BYTE = 1;         // the code-type byte: a block table follows
static const std::size_t MAX_BLOCKS = 255; // the count is one byte
static const long BLOCK_CODES = 0x10000;   // a block's codes have 16 bits

static std::string row_bits(const std::string &row)
{
    std::string bytes((row.size() + 7) / 8, '\0');
    for (std::size_t x = 0; x < row.size(); x++)
        if (row[x] == '#')
            bytes[x / 8] = static_cast<char>(bytes[x / 8] | 0x80 >> x % 8);
    return bytes;
}

// The code of glyph n, counting across the blocks; none past the last block.
static long code_of(const S_FONTX_FILE &f, unsigned n)
{
    for (const auto &b : f.blocks) {
        if (n <= b.second - b.first)
            return b.first + n;
        n -= b.second - b.first + 1;
    }
    return -1;
}

static std::string from_source(const char *path)
{
    std::ifstream in(path);
    if (!in)
        fail(path, "cannot open");
    S_FONTX_FILE f;
    f.codetype = DOUBLE_BYTE;
    std::string glyphs, line;
    unsigned expected = 0, nglyphs = 0;
    int rows = -1; // rows of the current glyph; -1 before the first one
    for (int lineno = 1; std::getline(in, line); lineno++) {
        std::string where = std::string(path) + ":" + std::to_string(lineno);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == ';')
            continue;
        if (word.find_first_not_of("#.") == std::string::npos) {
            if (rows < 0 || static_cast<int>(word.size()) != f.width || rows == f.height)
                fail(where, "row outside a glyph, or not " + std::to_string(f.width) + " dots");
            glyphs += row_bits(word);
            rows++;
        } else if (word == "name") {
            words >> f.name;
            if (f.name.size() > 8)
                fail(where, "name longer than 8 bytes");
        } else if (word == "size") {
            if (!(words >> f.width >> f.height) || f.width < 1 || f.width > 255 || f.height < 1 ||
                f.height > 255)
                fail(where, "size wants a width and a height of 1 to 255");
        } else if (word == "block") {
            unsigned long first, last;
            if (!(words >> std::hex >> first >> last) || first > last)
                fail(where, "block wants two codes in hexadecimal, first <= last");
            if (last > 0xFFFF)
                fail(where, "block reaches beyond ffff: codes have 16 bits");
            if (f.blocks.size() == MAX_BLOCKS)
                fail(where, "more than 255 blocks: the count has one byte");
            f.blocks.emplace_back(first, last);
            expected += last - first + 1;
        } else if (word == "glyph") {
            unsigned code;
            if (!(words >> std::hex >> code))
                fail(where, "glyph wants its code in hexadecimal");
            if (rows >= 0 && rows != f.height)
                fail(where, "the glyph before has " + std::to_string(rows) + " rows");
            if (static_cast<long>(code) != code_of(f, nglyphs))
                fail(where, "glyph out of order or past the blocks");
            nglyphs++;
            rows = 0;
        } else {
            fail(where, "unknown directive " + word);
        }
    }
    std::size_t row_size = (f.width + 7) / 8;
    if (rows != f.height || glyphs.size() != expected * row_size * f.height)
        fail(path, "the glyphs do not fill the blocks");
    return fontx_file(f, glyphs);
}

static std::string pattern(int width, int height, long count)
{
    S_FONTX_FILE f;
    f.name = "PATTERN";
    f.width = width;
    f.height = height;
    f.codetype = DOUBLE_BYTE;
    for (long left = count; left > 0; left -= BLOCK_CODES)
        f.blocks.emplace_back(0, static_cast<unsigned>(std::min(left, BLOCK_CODES) - 1));
    std::string glyphs(count * ((width + 7) / 8) * height, '\0');
    unsigned long x = 12345;
    for (char &c : glyphs) {
        x = x * 1103515245 + 12345;
        c = static_cast<char>(x >> 16);
    }
    return fontx_file(f, glyphs);
}

int main(int argc, char *argv[])
{
    std::string font;
    const char *out;
    if (argc == 3) {
        font = from_source(argv[1]);
        out = argv[2];
    } else if (argc == 6 && std::string(argv[1]) == "--pattern") {
        int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
        long n = std::atol(argv[4]);
        if (w < 1 || w > 255 || h < 1 || h > 255 || n < 1)
            fail("--pattern", "wants a width and height of 1 to 255 and a count of 1 or more");
        if (n > static_cast<long>(MAX_BLOCKS) * BLOCK_CODES)
            fail("--pattern", "more than 255 blocks of 65536 glyphs: the count has one byte");
        font = pattern(w, h, n);
        out = argv[5];
    } else {
        std::cerr << "usage: mkfontx SOURCE OUT | mkfontx --pattern W H N OUT\n";
        return 2;
    }
    std::ofstream file(out, std::ios::binary);
    file.write(font.data(), font.size());
    file.close();
    if (!file)
        fail(out, "cannot write");
    return 0;
}
