#include "glyph_steps.h"

#include "font.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

S_CELL step_cell(const S_STEP &step, S_CELL c)
{
    switch (step.kind) {
    case STEP_ROTATE:
        return step.n == 180 ? c : S_CELL{c.height, c.width};
    case STEP_SCALE:
        return {c.width * step.n, c.height * step.n};
    case STEP_CELL:
        return {step.width, step.height};
    }
    return c;
}

std::string step_words(const S_STEP &step)
{
    switch (step.kind) {
    case STEP_ROTATE:
        return "--rotate " + std::to_string(step.n);
    case STEP_FLIP:
        return std::string("--flip ") + static_cast<char>(step.n);
    case STEP_SCALE:
        return "--scale " + std::to_string(step.n);
    case STEP_BOLD:
        return "--bold";
    case STEP_INVERT:
        return "--invert";
    }
    std::string s = "--cell " + std::to_string(step.width) + "x" + std::to_string(step.height);
    if (step.x != 0 || step.y != 0)
        s += " --offset " + std::to_string(step.x) + "," + std::to_string(step.y);
    return s;
}

namespace {

// A glyph of a cell as a step sees it.
struct S_GLYPH {
    int width, height, row_size;
    unsigned char *bytes;
    bool dot(int x, int y) const { return dot_at(bytes, row_size, x, y); }
    void set(int x, int y) { bytes[y * row_size + x / 8] |= static_cast<unsigned char>(0x80 >> x % 8); }
    // The bits of the last byte of a row that lie inside the cell.
    unsigned char last_mask() const { return row_end_mask(width); }
};

S_GLYPH glyph_of(S_CELL c, unsigned char *bytes)
{
    int w = static_cast<int>(c.width), h = static_cast<int>(c.height);
    return {w, h, row_bytes(w), bytes};
}

unsigned long long dots_of(const S_GLYPH &g)
{
    unsigned long long n = 0;
    for (int i = 0; i < g.row_size * g.height; i++)
        n += static_cast<unsigned>(__builtin_popcount(g.bytes[i]));
    return n;
}

/* ---- dot by dot: the definition ---- */

// Each dot of out from the dot of in that it shows; out is clear.
void plain_step(const S_STEP &s, const S_GLYPH &in, S_GLYPH *out, unsigned long long *cut)
{
    int w = in.width, h = in.height;
    for (int y = 0; y < out->height; y++)
        for (int x = 0; x < out->width; x++) {
            bool ink = false;
            switch (s.kind) {
            case STEP_ROTATE:
                ink = s.n == 90 ? in.dot(y, h - 1 - x) : s.n == 180 ? in.dot(w - 1 - x, h - 1 - y) : in.dot(w - 1 - y, x);
                break;
            case STEP_FLIP:
                ink = s.n == 'h' ? in.dot(w - 1 - x, y) : in.dot(x, h - 1 - y);
                break;
            case STEP_SCALE:
                ink = in.dot(x / s.n, y / s.n);
                break;
            case STEP_BOLD:
                ink = in.dot(x, y) || (x > 0 && in.dot(x - 1, y));
                break;
            case STEP_INVERT:
                ink = !in.dot(x, y);
                break;
            case STEP_CELL:
                ink = x - s.x >= 0 && x - s.x < w && y - s.y >= 0 && y - s.y < h && in.dot(x - s.x, y - s.y);
                break;
            }
            if (ink)
                out->set(x, y);
        }
    if (s.kind != STEP_CELL)
        return;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            *cut += in.dot(x, y) && (x + s.x < 0 || x + s.x >= out->width || y + s.y < 0 || y + s.y >= out->height);
}

/* ---- a row at a time ---- */

// The bits of each byte in the other order.
struct S_REVERSED {
    unsigned char of[256];
    S_REVERSED()
    {
        for (int b = 0; b < 256; b++) {
            int r = 0;
            for (int i = 0; i < 8; i++)
                r |= (b >> i & 1) << (7 - i);
            of[b] = static_cast<unsigned char>(r);
        }
    }
};
const S_REVERSED REVERSED;

// The dots of each byte n times as wide, for n from 2 to 8: 8 n bits, the
// first dot's n at the top.
struct S_WIDENED {
    uint64_t of[9][256];
    S_WIDENED()
    {
        for (int n = 2; n <= 8; n++)
            for (int b = 0; b < 256; b++) {
                of[n][b] = 0;
                for (int i = 0; i < 8; i++)
                    if (b & (0x80 >> i))
                        of[n][b] |= ((uint64_t{1} << n) - 1) << (8 * n - n * (i + 1));
            }
    }
};
const S_WIDENED WIDENED;

// A row mirrored: dot x of out is dot width - 1 - x of in.
void mirror_row(const unsigned char *in, int row_size, int width, unsigned char *out)
{
    int pad = 8 * row_size - width;
    if (pad == 0) {
        for (int i = 0; i < row_size; i++)
            out[i] = REVERSED.of[in[row_size - 1 - i]];
        return;
    }
    for (int i = 0; i < row_size; i++) {
        unsigned hi = REVERSED.of[in[row_size - 1 - i]], lo = i + 1 < row_size ? REVERSED.of[in[row_size - 2 - i]] : 0;
        out[i] = static_cast<unsigned char>(hi << pad | lo >> (8 - pad));
    }
}

// Eight rows of eight dots turned about the diagonal: row r of the result,
// its byte 7 - r, holds column r of x, whose byte 7 - r is row r.
uint64_t transpose8(uint64_t x)
{
    uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAULL;
    x = x ^ t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCULL;
    x = x ^ t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ULL;
    return x ^ t ^ (t << 28);
}

// Out is in turned about its diagonal, in blocks of 8 x 8 dots: dot (x, y)
// of out is dot (y, x) of in, in's rows taken from the bottom up where
// from_bottom, out's written from the bottom up where to_bottom.
void transpose(const S_GLYPH &in, bool from_bottom, bool to_bottom, S_GLYPH *out)
{
    const long in_step = from_bottom ? -in.row_size : in.row_size;
    const long out_step = to_bottom ? -out->row_size : out->row_size;
    const unsigned char *in_top = in.bytes + (from_bottom ? (in.height - 1) * in.row_size : 0);
    unsigned char *out_top = out->bytes + (to_bottom ? (out->height - 1) * out->row_size : 0);
    for (int bx = 0; bx < in.row_size; bx++) {
        // Byte bx of in's rows is out's rows 8 bx on, as many as are left.
        int rows_out = std::min(8, out->height - 8 * bx);
        unsigned char *o = out_top + 8 * bx * out_step;
        for (int by = 0; by < in.height; by += 8) {
            int rows_in = std::min(8, in.height - by);
            const unsigned char *p = in_top + by * in_step + bx;
            uint64_t x = 0;
            for (int r = 0; r < 8; r++)
                x = x << 8 | (r < rows_in ? p[r * in_step] : 0);
            x = transpose8(x);
            for (int r = 0; r < rows_out; r++)
                o[r * out_step + by / 8] = static_cast<unsigned char>(x >> (56 - 8 * r));
        }
    }
}

// Dots start to start + 8 of a row (bits from the left), 0 outside it.
unsigned char bits_at(const unsigned char *row, int row_size, int start)
{
    int q = start >= 0 ? start / 8 : -((7 - start) / 8), r = start - 8 * q;
    unsigned hi = q >= 0 && q < row_size ? row[q] : 0, lo = q + 1 >= 0 && q + 1 < row_size ? row[q + 1] : 0;
    return static_cast<unsigned char>(r == 0 ? hi : (hi << r | lo >> (8 - r)));
}

// What plain_step makes, a row at a time; in's padding is clear. Every
// byte of out is written.
void row_step(const S_STEP &s, const S_GLYPH &in, S_GLYPH *out, unsigned long long *cut, std::vector<unsigned char> *row)
{
    const int rs = in.row_size, ors = out->row_size;
    const unsigned char mask = out->last_mask();
    switch (s.kind) {
    case STEP_ROTATE:
        if (s.n == 180)
            for (int y = 0; y < in.height; y++)
                mirror_row(in.bytes + (in.height - 1 - y) * rs, rs, in.width, out->bytes + y * ors);
        else
            transpose(in, s.n == 90, s.n == 270, out);
        return;
    case STEP_FLIP:
        for (int y = 0; y < in.height; y++) {
            if (s.n == 'h')
                mirror_row(in.bytes + y * rs, rs, in.width, out->bytes + y * ors);
            else
                std::memcpy(out->bytes + y * ors, in.bytes + (in.height - 1 - y) * rs, rs);
        }
        return;
    case STEP_SCALE: {
        // Each byte of a row becomes n bytes, its dots n wide; the row
        // comes n times.
        row->resize(static_cast<std::size_t>(rs) * s.n);
        const uint64_t *wide = WIDENED.of[s.n];
        for (int y = 0; y < in.height; y++) {
            for (int i = 0; i < rs; i++)
                for (int k = 0; k < s.n; k++)
                    (*row)[i * s.n + k] = static_cast<unsigned char>(wide[in.bytes[y * rs + i]] >> (8 * (s.n - 1 - k)));
            for (int k = 0; k < s.n; k++)
                std::memcpy(out->bytes + (y * s.n + k) * ors, row->data(), ors);
        }
        return;
    }
    case STEP_BOLD:
    case STEP_INVERT:
        for (int y = 0; y < in.height; y++) {
            const unsigned char *a = in.bytes + y * rs;
            unsigned char *b = out->bytes + y * ors;
            for (int i = 0; i < rs; i++)
                b[i] = static_cast<unsigned char>(s.kind == STEP_INVERT ? ~a[i]
                                                                        : a[i] | a[i] >> 1 | (i > 0 ? a[i - 1] << 7 : 0));
            b[rs - 1] &= mask;
        }
        return;
    case STEP_CELL:
        for (int y = 0; y < out->height; y++) {
            unsigned char *b = out->bytes + y * ors;
            int from = y - s.y;
            if (from < 0 || from >= in.height) {
                std::memset(b, 0, ors);
                continue;
            }
            for (int i = 0; i < ors; i++)
                b[i] = bits_at(in.bytes + from * rs, rs, 8 * i - s.x);
            b[ors - 1] &= mask;
        }
        *cut += dots_of(in) - dots_of(*out);
        return;
    }
}

} // namespace

void transform_begin(S_TRANSFORM *t, const std::vector<S_STEP> &steps, S_CELL cell)
{
    t->steps = steps;
    t->cells.assign(1, cell);
    std::size_t most = 0;
    for (const S_STEP &s : steps)
        t->cells.push_back(step_cell(s, t->cells.back()));
    for (S_CELL c : t->cells)
        most = std::max(most, static_cast<std::size_t>(row_bytes(static_cast<int>(c.width))) * c.height);
    for (std::vector<unsigned char> &room : t->room)
        room.assign(most, 0);
    t->cut_dots.assign(steps.size(), 0);
    t->cut_glyphs.assign(steps.size(), 0);
}

std::size_t transform_in_bytes(const S_TRANSFORM &t)
{
    return static_cast<std::size_t>(row_bytes(static_cast<int>(t.cells.front().width))) * t.cells.front().height;
}

std::size_t transform_out_bytes(const S_TRANSFORM &t)
{
    return static_cast<std::size_t>(row_bytes(static_cast<int>(t.cells.back().width))) * t.cells.back().height;
}

void transform_glyph(S_TRANSFORM *t, const unsigned char *in, unsigned char *out)
{
    // The glyph cleared of its padding, where it has any, so that no step
    // sees a bit outside the cell.
    S_GLYPH from = glyph_of(t->cells[0], const_cast<unsigned char *>(in));
    if (from.width % 8 != 0) {
        std::memcpy(t->room[0].data(), in, transform_in_bytes(*t));
        from.bytes = t->room[0].data();
        for (int y = 0; y < from.height; y++)
            from.bytes[y * from.row_size + from.row_size - 1] &= from.last_mask();
    }
    for (std::size_t i = 0; i < t->steps.size(); i++) {
        bool last = i + 1 == t->steps.size();
        unsigned char *room = t->room[from.bytes == t->room[1].data() ? 2 : 1].data();
        S_GLYPH to = glyph_of(t->cells[i + 1], last ? out : room);
        unsigned long long cut = 0;
        if (t->plain) {
            std::memset(to.bytes, 0, static_cast<std::size_t>(to.row_size) * to.height);
            plain_step(t->steps[i], from, &to, &cut);
        } else {
            row_step(t->steps[i], from, &to, &cut, &t->row);
        }
        t->cut_dots[i] += cut;
        t->cut_glyphs[i] += cut != 0;
        from = to;
    }
    if (t->steps.empty())
        std::memcpy(out, from.bytes, transform_in_bytes(*t));
}
