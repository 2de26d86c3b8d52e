// Writes FONTX files: the header, the code block table and the glyph bytes.
// Shared by the font generator and the tests' fixtures.
#ifndef GLYPHPEEK_FONTX_FILE_H
#define GLYPHPEEK_FONTX_FILE_H

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

struct S_FONTX_FILE {
    std::string name;  // up to 8 bytes, NUL-padded in the file
    int width = 0;     // dots
    int height = 0;    // dots
    int codetype = 1;  // 1: double-byte, with a block table; 0: single-byte, without
    std::vector<std::pair<unsigned, unsigned>> blocks; // first and last code
    int count = -1;    // the block count byte as written; -1: the number of blocks
};

// The file's bytes: header, block count and table (none for a single-byte
// font), then glyphs as given.
inline std::string fontx_file(const S_FONTX_FILE &f, const std::string &glyphs)
{
    std::string out = "FONTX2";
    std::string name = f.name.substr(0, 8);
    name.resize(8, '\0');
    out += name;
    out += static_cast<char>(f.width);
    out += static_cast<char>(f.height);
    out += static_cast<char>(f.codetype);
    if (f.codetype == 0)
        return out + glyphs;
    out += static_cast<char>(f.count >= 0 ? f.count : static_cast<int>(f.blocks.size()));
    for (const auto &b : f.blocks)
        for (unsigned code : {b.first, b.second}) {
            out += static_cast<char>(code & 0xFF);
            out += static_cast<char>(code >> 8 & 0xFF);
        }
    return out + glyphs;
}

// A whole file from its fields, for fixtures written inline.
inline std::string fontx_bytes(const std::string &name, int width, int height,
                               std::vector<std::pair<unsigned, unsigned>> blocks, const std::string &glyphs,
                               int count = -1, int codetype = 1)
{
    S_FONTX_FILE f;
    f.name = name;
    f.width = width;
    f.height = height;
    f.codetype = codetype;
    f.blocks = std::move(blocks);
    f.count = count;
    return fontx_file(f, glyphs);
}

// Bytes written out as numbers: glyph rows and other fixture bytes.
inline std::string bytes(std::initializer_list<int> list)
{
    std::string out;
    for (int b : list)
        out += static_cast<char>(b);
    return out;
}

#endif
