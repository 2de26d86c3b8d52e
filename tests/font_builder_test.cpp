// The builder and the block plan: blocks made from runs of codes, merged at
// the smallest gaps where there are more than 255, and the bytes laid out.
#include "font_builder.h"
#include "fontx_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<S_BLOCK> blocks_of(const std::vector<unsigned> &codes) { return plan_blocks(codes).blocks; }

TEST(PlanBlocks, EachRunOfCodesIsABlock)
{
    EXPECT_EQ(blocks_of({}), std::vector<S_BLOCK>{});
    EXPECT_EQ(blocks_of({0x41}), (std::vector<S_BLOCK>{{0x41, 0x41}}));
    EXPECT_EQ(blocks_of({0x41, 0x42, 0x43, 0x8140, 0x8142, 0x8143, 0xFFFF}),
              (std::vector<S_BLOCK>{{0x41, 0x43}, {0x8140, 0x8140}, {0x8142, 0x8143}, {0xFFFF, 0xFFFF}}));
    S_BLOCK_PLAN plan = plan_blocks({1, 2, 3});
    EXPECT_EQ(plan.runs, 1);
    EXPECT_EQ(plan.blank_glyphs, 0);
}

TEST(PlanBlocks, MoreThan255RunsMergeAcrossTheSmallestGaps)
{
    // 300 runs of one code: every 7th gap is one code wide (43 of them),
    // the others four. 299 gaps, 45 to merge: the 43 narrow ones, then the
    // two lowest wide ones.
    std::vector<unsigned> codes;
    unsigned code = 0x100;
    for (int i = 0; i < 300; i++) {
        codes.push_back(code);
        code += i % 7 == 0 ? 2 : 5;
    }
    S_BLOCK_PLAN plan = plan_blocks(codes);
    EXPECT_EQ(plan.runs, 300);
    ASSERT_EQ(plan.blocks.size(), 255u);
    EXPECT_EQ(plan.blank_glyphs, 43 * 1 + 2 * 4);
    // Every code stays in a block, and the blocks stay in order, apart.
    std::size_t k = 0;
    for (std::size_t b = 0; b < plan.blocks.size(); b++) {
        if (b > 0) {
            EXPECT_GT(plan.blocks[b].first, plan.blocks[b - 1].second + 1);
        }
        while (k < codes.size() && codes[k] <= plan.blocks[b].second)
            EXPECT_GE(codes[k++], plan.blocks[b].first);
    }
    EXPECT_EQ(k, codes.size());
    // Ties go to the lower codes: the wide gaps after 0x102 and 0x107.
    EXPECT_EQ(plan.blocks[0], S_BLOCK(0x100, 0x10C));
    EXPECT_EQ(plan_cost(plan, 32), "300 runs of codes merged into 255 blocks: 51 blank glyphs (1,632 bytes) fill the gaps");
    EXPECT_EQ(plan_cost(plan_blocks({1, 3}), 32), "");
}

// A builder of 8 x 1 glyphs, one byte each.
S_FONT_BUILDER narrow(const std::vector<std::pair<unsigned, int>> &glyphs)
{
    S_FONT_BUILDER b;
    b.name = "N";
    b.width = 8;
    b.height = 1;
    for (const auto &g : glyphs) {
        unsigned char row = static_cast<unsigned char>(g.second);
        builder_add(&b, g.first, &row);
    }
    return b;
}

TEST(FontFile, BlocksFromTheCodesAndBlankGlyphsInMergedGaps)
{
    std::string file;
    S_BLOCK_PLAN plan;
    std::string err;
    ASSERT_TRUE(font_file(narrow({{0x41, 0xAA}, {0x42, 0xBB}, {0x8140, 0xCC}}), &file, &plan, &err)) << err;
    EXPECT_EQ(file, fontx_bytes("N", 8, 1, {{0x41, 0x42}, {0x8140, 0x8140}}, bytes({0xAA, 0xBB, 0xCC})));

    // 256 runs, 0, 2, 5, 8, ...: the one gap of one code is merged, and a
    // blank glyph fills it.
    std::vector<std::pair<unsigned, int>> glyphs;
    for (unsigned i = 0; i < 256; i++)
        glyphs.push_back({i == 0 ? 0 : 3 * i - 1, static_cast<int>(i + 1)});
    ASSERT_TRUE(font_file(narrow(glyphs), &file, &plan, &err)) << err;
    ASSERT_EQ(plan.blocks.size(), 255u);
    EXPECT_EQ(plan.blocks[0], S_BLOCK(0, 2));
    EXPECT_EQ(plan.blocks[1], S_BLOCK(5, 5));
    EXPECT_EQ(file.substr(18 + 4 * 255, 4), bytes({1, 0, 2, 3}));
    EXPECT_EQ(file.size(), 18 + 4 * 255 + 256u + 1);
}

TEST(FontFile, BlocksAsGivenAndSingleByteFonts)
{
    S_FONT_BUILDER b = narrow({});
    b.blocks_given = true;
    b.blocks = {{0x50, 0x51}, {0x41, 0x41}, {0x30, 0x20}};
    b.glyphs = bytes({1, 2}); // the third glyph left out: blank
    std::string file, err;
    S_BLOCK_PLAN plan;
    ASSERT_TRUE(font_file(b, &file, &plan, &err)) << err;
    EXPECT_EQ(file, fontx_bytes("N", 8, 1, {{0x50, 0x51}, {0x41, 0x41}, {0x30, 0x20}}, bytes({1, 2, 0})));

    b = narrow({});
    b.code_type = CODE_TYPE_SINGLE;
    b.glyphs = std::string(256, '\x7E');
    ASSERT_TRUE(font_file(b, &file, &plan, &err)) << err;
    EXPECT_EQ(file, fontx_bytes("N", 8, 1, {}, std::string(256, '\x7E'), -1, 0));
}

// Glyphs made as the file is laid out are the glyphs held: over several
// pieces, and blank past the glyphs made.
void number_glyphs(long first, long n, unsigned char *out, void *context)
{
    std::size_t glyph_bytes = *static_cast<std::size_t *>(context);
    for (long i = 0; i < n; i++)
        for (std::size_t k = 0; k < glyph_bytes; k++)
            out[i * glyph_bytes + k] = static_cast<unsigned char>((first + i) * 7 + k);
}

TEST(FontFile, GlyphsMadeAsTheyAreLaidOut)
{
    for (int code_type : {CODE_TYPE_SINGLE, CODE_TYPE_DOUBLE}) {
        S_FONT_BUILDER held = narrow({});
        held.width = held.height = 32;
        held.code_type = code_type;
        held.blocks_given = true;
        held.blocks = {{0x100, 0x8FF}, {0x20, 0x20}};
        std::size_t glyph_bytes = builder_glyph_bytes(held);
        long glyphs = code_type == CODE_TYPE_SINGLE ? 256 : 2049;
        S_FONT_BUILDER made = held;
        made.make = number_glyphs;
        made.make_context = &glyph_bytes;
        made.made = glyphs - 3;
        held.glyphs.resize((glyphs - 3) * glyph_bytes);
        number_glyphs(0, glyphs - 3, reinterpret_cast<unsigned char *>(&held.glyphs[0]), &glyph_bytes);
        std::string from_held, from_made, err;
        S_BLOCK_PLAN plan;
        ASSERT_TRUE(font_file(held, &from_held, &plan, &err)) << err;
        ASSERT_TRUE(font_file(made, &from_made, &plan, &err)) << err;
        EXPECT_GT(from_made.size(), 2 * PIECE_BYTES * (code_type == CODE_TYPE_DOUBLE));
        EXPECT_TRUE(from_made == from_held) << code_type;
        EXPECT_EQ(from_made.substr(from_made.size() - 3 * glyph_bytes), std::string(3 * glyph_bytes, '\0'));
    }
}

TEST(FontFile, RefusesWhatNoFileCanHold)
{
    struct {
        const char *why;
        S_FONT_BUILDER b;
        std::string err;
    } cases[] = {
        {"no width", [] { S_FONT_BUILDER b = narrow({}); b.width = 0; return b; }(),
         "glyphs of 0 x 1 dots: width and height must be 1 to 255"},
        {"too high", [] { S_FONT_BUILDER b = narrow({}); b.height = 256; return b; }(),
         "glyphs of 8 x 256 dots: width and height must be 1 to 255"},
        {"long name", [] { S_FONT_BUILDER b = narrow({}); b.name = "NINEBYTES"; return b; }(),
         "the name is longer than 8 bytes"},
        {"256 blocks", [] {
             S_FONT_BUILDER b = narrow({});
             b.blocks_given = true;
             b.blocks.assign(256, S_BLOCK(1, 0));
             return b;
         }(),
         "more than 255 blocks"},
        {"too large", [] {
             S_FONT_BUILDER b = narrow({});
             b.width = b.height = 255;
             b.blocks_given = true;
             b.blocks = {{0, 0xFFFF}};
             return b;
         }(),
         "the font would be 534773782 bytes, more than the 64 MiB that fontx reads"},
    };
    for (const auto &c : cases) {
        std::string file, err;
        S_BLOCK_PLAN plan;
        EXPECT_FALSE(font_file(c.b, &file, &plan, &err)) << c.why;
        EXPECT_EQ(err, c.err) << c.why;
    }
}

} // namespace
