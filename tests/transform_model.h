// What fontx transform's steps do to a glyph, written the obvious way on a
// grid of dots: each dot of the old glyph carried to where it goes. The
// tests hold the tool's glyphs to these.
#ifndef GLYPHPEEK_TRANSFORM_MODEL_H
#define GLYPHPEEK_TRANSFORM_MODEL_H

#include <string>
#include <vector>

struct Dots {
    int width = 0, height = 0;
    std::vector<std::vector<bool>> at; // at[y][x]
    unsigned long long cut = 0;        // dots a new cell left out

    Dots(int w, int h) : width(w), height(h), at(h, std::vector<bool>(w, false)) {}
};

inline int model_row_bytes(int width) { return (width + 7) / 8; }

// The dots inside the cell of a glyph's bytes; its padding bits are no dots.
inline Dots dots_of(const std::string &glyph, int width, int height)
{
    Dots d(width, height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            d.at[y][x] = static_cast<unsigned char>(glyph[y * model_row_bytes(width) + x / 8]) & (0x80 >> x % 8);
    return d;
}

// The glyph's bytes, padding bits clear.
inline std::string glyph_of(const Dots &d)
{
    std::string g(model_row_bytes(d.width) * d.height, '\0');
    for (int y = 0; y < d.height; y++)
        for (int x = 0; x < d.width; x++)
            if (d.at[y][x])
                g[y * model_row_bytes(d.width) + x / 8] |= static_cast<char>(0x80 >> x % 8);
    return g;
}

// Clockwise: the top row becomes the right column.
inline Dots rotated(const Dots &d, int degrees)
{
    Dots r = degrees == 180 ? Dots(d.width, d.height) : Dots(d.height, d.width);
    for (int y = 0; y < d.height; y++)
        for (int x = 0; x < d.width; x++) {
            if (!d.at[y][x])
                continue;
            if (degrees == 90)
                r.at[x][d.height - 1 - y] = true;
            else if (degrees == 180)
                r.at[d.height - 1 - y][d.width - 1 - x] = true;
            else
                r.at[d.width - 1 - x][y] = true;
        }
    return r;
}

// 'h': the left column becomes the right one; 'v': the top row the bottom one.
inline Dots flipped(const Dots &d, char how)
{
    Dots r(d.width, d.height);
    for (int y = 0; y < d.height; y++)
        for (int x = 0; x < d.width; x++)
            if (d.at[y][x])
                (how == 'h' ? r.at[y][d.width - 1 - x] : r.at[d.height - 1 - y][x]) = true;
    return r;
}

inline Dots scaled(const Dots &d, int n)
{
    Dots r(d.width * n, d.height * n);
    for (int y = 0; y < d.height; y++)
        for (int x = 0; x < d.width; x++)
            for (int i = 0; i < n * n; i++)
                if (d.at[y][x])
                    r.at[y * n + i / n][x * n + i % n] = true;
    return r;
}

// Each dot also sets the one right of it, inside the cell.
inline Dots bold(const Dots &d)
{
    Dots r = d;
    for (int y = 0; y < d.height; y++)
        for (int x = 0; x + 1 < d.width; x++)
            if (d.at[y][x])
                r.at[y][x + 1] = true;
    return r;
}

inline Dots inverted(const Dots &d)
{
    Dots r(d.width, d.height);
    for (int y = 0; y < d.height; y++)
        for (int x = 0; x < d.width; x++)
            r.at[y][x] = !d.at[y][x];
    return r;
}

// The glyph in a cell of w x h, its top left dot at (ox, oy); what falls
// outside is counted in cut.
inline Dots recelled(const Dots &d, int w, int h, int ox, int oy)
{
    Dots r(w, h);
    r.cut = 0;
    for (int y = 0; y < d.height; y++)
        for (int x = 0; x < d.width; x++) {
            if (!d.at[y][x])
                continue;
            int nx = x + ox, ny = y + oy;
            if (nx >= 0 && nx < w && ny >= 0 && ny < h)
                r.at[ny][nx] = true;
            else
                r.cut++;
        }
    return r;
}

// A step as the command line gives it: {"--rotate", "90"}, {"--bold"},
// {"--cell", "4x4", "--offset", "-1,0"}.
typedef std::vector<std::string> Step;

// The glyph through the steps; *cut gets each step's dots cut, in order.
inline Dots through(Dots d, const std::vector<Step> &steps, std::vector<unsigned long long> *cut = nullptr)
{
    for (const Step &s : steps) {
        const std::string &opt = s[0];
        d.cut = 0;
        if (opt == "--rotate")
            d = rotated(d, std::stoi(s[1]));
        else if (opt == "--flip")
            d = flipped(d, s[1][0]);
        else if (opt == "--scale")
            d = scaled(d, std::stoi(s[1]));
        else if (opt == "--bold")
            d = bold(d);
        else if (opt == "--invert")
            d = inverted(d);
        else {
            std::size_t x = s[1].find('x');
            int ox = 0, oy = 0;
            if (s.size() > 2) {
                std::size_t comma = s[3].find(',');
                ox = std::stoi(s[3].substr(0, comma));
                oy = std::stoi(s[3].substr(comma + 1));
            }
            d = recelled(d, std::stoi(s[1].substr(0, x)), std::stoi(s[1].substr(x + 1)), ox, oy);
        }
        if (cut != nullptr)
            cut->push_back(d.cut);
    }
    return d;
}

#endif
