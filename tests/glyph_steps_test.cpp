// fontx transform's steps on glyphs: the row-at-a-time steps the program
// runs against the dot-by-dot ones that define them, and both against the
// grid of the tests' model, on glyphs of every width that pads its rows
// differently, their padding bits set at random.
#include "glyph_steps.h"
#include "transform_model.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The step as the model's command line gives it.
Step words_of(const S_STEP &s)
{
    switch (s.kind) {
    case STEP_ROTATE:
        return {"--rotate", std::to_string(s.n)};
    case STEP_FLIP:
        return {"--flip", std::string(1, static_cast<char>(s.n))};
    case STEP_SCALE:
        return {"--scale", std::to_string(s.n)};
    case STEP_BOLD:
        return {"--bold"};
    case STEP_INVERT:
        return {"--invert"};
    }
    return {"--cell", std::to_string(s.width) + "x" + std::to_string(s.height), "--offset",
            std::to_string(s.x) + "," + std::to_string(s.y)};
}

S_STEP step(int kind, int n = 0) { S_STEP s; s.kind = kind; s.n = n; return s; }

S_STEP cell(int w, int h, int x, int y)
{
    S_STEP s = step(STEP_CELL);
    s.width = w;
    s.height = h;
    s.x = x;
    s.y = y;
    return s;
}

// Every step of every kind, some cells among them: within the cell, larger,
// smaller, and moved out each way.
std::vector<S_STEP> every_step(int w, int h)
{
    std::vector<S_STEP> steps = {step(STEP_ROTATE, 90), step(STEP_ROTATE, 180), step(STEP_ROTATE, 270),
                                 step(STEP_FLIP, 'h'),  step(STEP_FLIP, 'v'),    step(STEP_BOLD),
                                 step(STEP_INVERT),     cell(w, h, 0, 0),        cell(w + 9, h + 3, 5, 2),
                                 cell(std::max(1, w / 2), std::max(1, h - 1), -3, -1),
                                 cell(w, h, 11, -9),    cell(w + 1, h, -w, 0)};
    for (int n = 2; n <= 8; n++)
        steps.push_back(step(STEP_SCALE, n));
    std::vector<S_STEP> fit;
    for (const S_STEP &s : steps) {
        S_CELL c = step_cell(s, {w, h});
        if (c.width <= 255 && c.height <= 255)
            fit.push_back(s);
    }
    return fit;
}

struct Run {
    std::string glyph;
    std::vector<unsigned long long> cut;
};

Run run(const std::vector<S_STEP> &steps, int w, int h, const std::string &in, bool plain)
{
    S_TRANSFORM t;
    t.plain = plain;
    transform_begin(&t, steps, {w, h});
    Run r;
    r.glyph.assign(transform_out_bytes(t), '\x5A'); // every byte is written
    transform_glyph(&t, reinterpret_cast<const unsigned char *>(in.data()),
                    reinterpret_cast<unsigned char *>(&r.glyph[0]));
    r.cut = t.cut_dots;
    return r;
}

// The glyph of steps, row by row, dot by dot and by the model: the same
// bytes, padding clear, and the same dots cut.
void expect_same(const std::vector<S_STEP> &steps, int w, int h, const std::string &in)
{
    std::vector<Step> words;
    std::string named = std::to_string(w) + " x " + std::to_string(h);
    for (const S_STEP &s : steps) {
        words.push_back(words_of(s));
        for (const std::string &word : words.back())
            named += " " + word;
    }
    std::vector<unsigned long long> model_cut;
    Dots model = through(dots_of(in, w, h), words, &model_cut);
    Run fast = run(steps, w, h, in, false), plain = run(steps, w, h, in, true);
    EXPECT_EQ(plain.glyph, glyph_of(model)) << named << ": dot by dot";
    EXPECT_EQ(fast.glyph, glyph_of(model)) << named << ": a row at a time";
    EXPECT_EQ(plain.cut, model_cut) << named;
    EXPECT_EQ(fast.cut, model_cut) << named;
}

std::string random_glyph(std::mt19937 *rng, int w, int h, int density)
{
    std::string g(model_row_bytes(w) * h, '\0');
    for (char &c : g)
        for (int bit = 0; bit < 8; bit++)
            if (static_cast<int>((*rng)() % 100) < density)
                c = static_cast<char>(c | 1 << bit);
    return g;
}

const int WIDTHS[] = {1, 2, 3, 5, 7, 8, 9, 13, 15, 16, 17, 24, 31, 32, 33, 40, 63, 64, 65, 100, 127, 255};
const int HEIGHTS[] = {1, 2, 3, 7, 8, 9, 16, 17, 31, 64};

TEST(GlyphSteps, EachStepAsItsDefinitionAndTheModel)
{
    std::mt19937 rng(21);
    for (int w : WIDTHS)
        for (int h : HEIGHTS)
            for (int density : {0, 30, 100}) {
                std::string in = random_glyph(&rng, w, h, density);
                for (const S_STEP &s : every_step(w, h))
                    expect_same({s}, w, h, in);
            }
}

// Runs of up to five steps at random, every cell they make within 255 dots.
TEST(GlyphSteps, RunsOfStepsAsTheirDefinitionAndTheModel)
{
    std::mt19937 rng(6);
    for (int k = 0; k < 3000; k++) {
        int w = WIDTHS[rng() % (sizeof WIDTHS / sizeof WIDTHS[0])], h = HEIGHTS[rng() % (sizeof HEIGHTS / sizeof HEIGHTS[0])];
        std::vector<S_STEP> steps;
        S_CELL c = {w, h};
        for (int n = 1 + rng() % 5; n > 0; n--) {
            std::vector<S_STEP> all = every_step(static_cast<int>(c.width), static_cast<int>(c.height));
            S_STEP s = all[rng() % all.size()];
            S_CELL next = step_cell(s, c);
            if (next.width > 255 || next.height > 255)
                continue;
            steps.push_back(s);
            c = next;
        }
        expect_same(steps, w, h, random_glyph(&rng, w, h, 50));
    }
}

TEST(GlyphSteps, CellsAndWords)
{
    EXPECT_EQ(step_cell(step(STEP_ROTATE, 90), {5, 7}).width, 7);
    EXPECT_EQ(step_cell(step(STEP_ROTATE, 180), {5, 7}).width, 5);
    EXPECT_EQ(step_cell(step(STEP_SCALE, 8), {64, 40}).height, 320);
    EXPECT_EQ(step_words(cell(8, 9, -1, 0)), "--cell 8x9 --offset -1,0");
    EXPECT_EQ(step_words(cell(8, 9, 0, 0)), "--cell 8x9");
    EXPECT_EQ(step_words(step(STEP_FLIP, 'v')), "--flip v");
}

} // namespace
