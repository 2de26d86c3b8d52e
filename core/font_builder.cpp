/*
 * Gathers a font's header fields, codes and glyphs in an S_FONT_BUILDER and writes them out as a
 * FONTX file through a sink. The block table is either given with the builder or planned from its
 * codes, where nearby runs are merged if there are more than a count byte can tell. file_size does
 * the checking and planning for both font_file_fits and font_file, so a font that one refuses the
 * other refuses too, before any byte reaches the sink. The width and height must be set before
 * glyphs are added, since they fix how many bytes each glyph takes.
 */
#include "font_builder.h"

#include "codes.h"
#include "font_view.h"

#include <algorithm>
#include <numeric>

void builder_header(const S_FONT_VIEW &f, S_FONT_BUILDER *b)
{
    *b = S_FONT_BUILDER();
    // name_field, unlike copy_name, keeps a name that has a NUL inside it.
    b->name = name_field(f.image());
    b->width = f.layout.width;
    b->height = f.layout.height;
    // Taken from the layout, not from the header's byte, so a file with some other code type that
    // was read as double-byte is written as type 1.
    b->code_type = f.layout.single_byte ? CODE_TYPE_SINGLE : CODE_TYPE_DOUBLE;
}

std::size_t builder_glyph_bytes(const S_FONT_BUILDER &b)
{
    return static_cast<std::size_t>(row_bytes(b.width)) * b.height;
}

void builder_add(S_FONT_BUILDER *b, unsigned code, const unsigned char *glyph)
{
    // Glyph k belongs to codes[k] and is found later at k * builder_glyph_bytes, so the two must
    // grow together and the cell must not change in between.
    b->codes.push_back(code);
    b->glyphs.append(reinterpret_cast<const char *>(glyph), builder_glyph_bytes(*b));
}

S_BLOCK_PLAN plan_blocks(const std::vector<unsigned> &codes)
{
    S_BLOCK_PLAN plan;
    std::vector<S_BLOCK> runs;
    for (unsigned code : codes) {
        // Only a code one above the last extends a run, so the codes have to come in ascending
        // order without repeats; the gap sizes below rely on that too.
        if (!runs.empty() && runs.back().second + 1 == code)
            runs.back().second = code;
        else
            runs.push_back({code, code});
    }
    plan.runs = static_cast<long>(runs.size());
    if (plan.runs <= MAX_BLOCKS) {
        plan.blocks = runs;
        return plan;
    }
    // Merging across any k gaps saves k blocks and costs their sum: the k
    // smallest cost least. Ties go to the lower codes, so the plan is one.
    std::vector<long> gaps(runs.size() - 1);
    std::iota(gaps.begin(), gaps.end(), 0);
    auto gap = [&runs](long i) { return runs[i + 1].first - runs[i].second - 1; };
    std::stable_sort(gaps.begin(), gaps.end(), [&gap](long a, long b) { return gap(a) < gap(b); });
    std::vector<bool> merged(runs.size() - 1, false);
    // Exactly enough gaps are closed to leave 255 blocks: 257 runs close 2, and if those are 1 and
    // 3 codes wide, blank_glyphs is 4.
    for (long k = 0; k < plan.runs - MAX_BLOCKS; k++) {
        merged[gaps[k]] = true;
        plan.blank_glyphs += gap(gaps[k]);
    }
    plan.blocks.push_back(runs[0]);
    for (std::size_t i = 1; i < runs.size(); i++) {
        // Gap i - 1 lies before run i. Extending the last block, not the last run, lets several
        // merged gaps in a row make one block.
        if (merged[i - 1])
            plan.blocks.back().second = runs[i].second;
        else
            plan.blocks.push_back(runs[i]);
    }
    return plan;
}

static void put_le16(std::string *file, unsigned v)
{
    *file += static_cast<char>(v & 0xFF);
    *file += static_cast<char>(v >> 8 & 0xFF);
}

bool font_file(const S_FONT_BUILDER &b, std::string *file, S_BLOCK_PLAN *plan, std::string *err)
{
    // Cleared before the checks, so a refused font leaves an empty string and not an earlier
    // file's bytes.
    file->clear();
    return font_file(b, string_sink, file, plan, err);
}

// The glyphs and bytes of b's file, where it can be written (see font_file_fits).
static bool file_size(const S_FONT_BUILDER &b, S_BLOCK_PLAN *plan, std::string *err, unsigned long long *nglyphs,
                      unsigned long long *size)
{
    *plan = S_BLOCK_PLAN();
    // Both are stored in one byte each, and font_file divides by the glyph size, which must not be
    // 0.
    if (b.width < 1 || b.width > 255 || b.height < 1 || b.height > 255) {
        *err = "glyphs of " + std::to_string(b.width) + " x " + std::to_string(b.height) +
               " dots: width and height must be 1 to 255";
        return false;
    }
    if (b.name.size() > NAME_LEN) {
        *err = "the name is longer than 8 bytes";
        return false;
    }
    bool single = b.code_type == CODE_TYPE_SINGLE;
    std::size_t glyph_bytes = builder_glyph_bytes(b);
    const std::vector<S_BLOCK> *blocks = &b.blocks;
    // For a single-byte font or given blocks the plan stays empty, with runs at 0.
    if (!single && !b.blocks_given) {
        *plan = plan_blocks(b.codes);
        blocks = &plan->blocks;
    }
    // A plan never has more than 255 blocks, so this can only refuse blocks that were given.
    if (!single && static_cast<long>(blocks->size()) > MAX_BLOCKS) {
        *err = "more than 255 blocks";
        return false;
    }
    *nglyphs = 0;
    // An 8 x 16 single-byte font comes to 17 + 256 * 16 = 4113 bytes, however many codes were
    // added.
    if (single)
        *nglyphs = 256;
    else
        for (const S_BLOCK &block : *blocks)
            *nglyphs += block_glyphs(block.first, block.second);
    *size = glyphs_start(single, blocks->size()) + *nglyphs * glyph_bytes;
    if (*size > FONTX_MAX_FILE) {
        *err = "the font would be " + std::to_string(*size) + " bytes, more than the " +
               std::to_string(FONTX_MAX_FILE >> 20) + " MiB that fontx reads";
        return false;
    }
    return true;
}

bool font_file_fits(const S_FONT_BUILDER &b, S_BLOCK_PLAN *plan, std::string *err)
{
    unsigned long long nglyphs, size;
    return file_size(b, plan, err, &nglyphs, &size);
}

bool font_file(const S_FONT_BUILDER &b, S_SINK sink, void *context, S_BLOCK_PLAN *plan, std::string *err)
{
    unsigned long long nglyphs, size;
    if (!file_size(b, plan, err, &nglyphs, &size))
        return false;
    bool single = b.code_type == CODE_TYPE_SINGLE;
    std::size_t glyph_bytes = builder_glyph_bytes(b);
    // The same choice as in file_size. The planned blocks live in the caller's plan, which must
    // not change while the file is written.
    const std::vector<S_BLOCK> *blocks = single || b.blocks_given ? &b.blocks : &plan->blocks;

    std::string head = b.name;
    // Only ever pads, since file_size has refused names above 8 bytes.
    head.resize(NAME_LEN, '\0');
    head = "FONTX2" + head;
    head += static_cast<char>(b.width);
    head += static_cast<char>(b.height);
    head += static_cast<char>(b.code_type);
    // Signature, name and three bytes make 17, which is where a single-byte font's glyphs start;
    // the count byte and table follow only in a double-byte one.
    if (!single) {
        head += static_cast<char>(blocks->size());
        for (const S_BLOCK &block : *blocks) {
            put_le16(&head, block.first);
            put_le16(&head, block.second);
        }
    }
    // The glyphs as the builder holds them, and zeros for any it lacks.
    S_PIECES out(sink, context);
    out.put(head);
    std::size_t written = head.size();
    // A piece at a time: a font's worth at once would be a copy of it.
    auto put_glyphs = [&](std::size_t at, std::size_t n) {
        // An offset at or past the end gives 0, which also keeps the subtraction from wrapping;
        // the bytes left out are made up with zeros later.
        n = at < b.glyphs.size() ? std::min(n, b.glyphs.size() - at) : 0;
        for (std::size_t piece; n > 0; at += piece, n -= piece, written += piece)
            out.put(b.glyphs.data() + at, piece = std::min(n, PIECE_BYTES));
    };
    const std::string zeros(std::max<std::size_t>(glyph_bytes, 1 << 16), '\0');
    auto put_zeros = [&](std::size_t n) {
        for (std::size_t piece; n > 0; n -= piece, written += piece)
            out.put(zeros.data(), piece = std::min(n, zeros.size()));
    };
    if ((single || b.blocks_given) && b.make != nullptr) {
        // Into the pieces themselves, as many glyphs as one holds at a time.
        long per_piece = static_cast<long>(std::max<std::size_t>(PIECE_BYTES / glyph_bytes, 1));
        long made = static_cast<long>(std::min<unsigned long long>(b.made, nglyphs));
        for (long first = 0, n; first < made; first += n) {
            n = std::min(per_piece, made - first);
            out.room(n * glyph_bytes);
            b.make(first, n, reinterpret_cast<unsigned char *>(out.at), b.make_context);
            // make writes straight into the buffer, past put, so the position and the count of
            // bytes written are moved on by hand.
            out.at += n * glyph_bytes;
            written += n * glyph_bytes;
        }
    } else if (single || b.blocks_given) {
        // Here the glyphs are taken as already in file order, and the codes are not looked at.
        put_glyphs(0, static_cast<std::size_t>(nglyphs * glyph_bytes));
    } else {
        // The glyphs in code order, blank ones in the merged gaps.
        std::size_t k = 0;
        for (const S_BLOCK &block : *blocks)
            for (unsigned long code = block.first; code <= block.second; code++) {
                // k moves on only when its code is met: codes 0x20 and 0x22 in a block 0x20-0x22
                // give glyph 0, zeros, glyph 1. A code out of order would hold k back and leave
                // the rest blank.
                if (k < b.codes.size() && b.codes[k] == code)
                    put_glyphs(glyph_bytes * k++, glyph_bytes);
                else
                    put_zeros(glyph_bytes);
            }
    }
    // Fills up to the size worked out beforehand, so the file matches its block table even when
    // the builder holds too few glyphs.
    put_zeros(static_cast<std::size_t>(size) - written);
    out.flush();
    // True means that the font was within the limits; whether the sink took the bytes is not
    // looked at here and has to be asked of the sink's own side, as out_finish does for an
    // S_OUT_FILE.
    return true;
}

std::string plan_cost(const S_BLOCK_PLAN &plan, std::size_t glyph_bytes)
{
    // Also the way out for an empty plan, whose runs are 0. Otherwise 4 blank glyphs of 32 bytes
    // are told as 128 bytes.
    if (plan.runs <= MAX_BLOCKS)
        return "";
    return grouped(plan.runs) + " runs of codes merged into " + std::to_string(plan.blocks.size()) + " blocks: " +
           grouped(plan.blank_glyphs) + plural(plan.blank_glyphs, " blank glyph", " blank glyphs") + " (" +
           grouped(static_cast<unsigned long long>(plan.blank_glyphs) * glyph_bytes) + " bytes) " +
           plural(plan.blank_glyphs, "fills the gap", "fill the gaps");
}
