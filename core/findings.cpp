/*
 * Judges a font already laid out in an S_FONT_VIEW and words each result as a sentence. not_a_font
 * is the gate: font_findings goes on only when it returns "", because the later size arithmetic
 * relies on a double-byte file reaching the end of its block table. The block, size and padding
 * checks and then the glyphpeek notes append to one list in that order, all reading the same image
 * and layout. font_summary stands apart from the list and says as much as the file's length
 * allows.
 */
#include "findings.h"

#include "codes.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>

namespace {

// The array also holds a terminating zero, which SIGNATURE_LEN leaves out, so that only the six
// characters are compared with the file.
const char SIGNATURE[] = "FONTX2";
constexpr std::size_t SIGNATURE_LEN = 6;

std::string num(unsigned long long n) { return std::to_string(n); }

std::string hex(unsigned long long n) { return "0x" + hex_digits(static_cast<unsigned long>(n), 1, true); }


std::string block_text(const unsigned char *image, const S_LAYOUT &l, long i)
{
    return "block " + num(i) + " (" + code_text(l, layout_block_start(image, l, i)) + "-" +
           code_text(l, layout_block_end(image, l, i)) + ")";
}

// n must be below l.nglyphs: past the last glyph code_of_ordinal gives 0, which would read as a
// real code.
std::string glyph_text(const unsigned char *image, const S_LAYOUT &l, long n)
{
    return "code " + code_text(l, code_of_ordinal(image, l, n)) + " (ordinal " + num(n) + ")";
}

// One kind of block fault: how many blocks have it, and the first of them.
struct S_TALLY {
    long n = 0;
    std::string first;
    // The message is made for the first block only: a file of junk may
    // have millions.
    template <class F> void add(F message)
    {
        if (n++ == 0)
            first = message();
    }
    // Meant for a tally with n above 0, since first is empty until then. With n = 3 it gives the
    // first message and counts 2 more.
    std::string text() const
    {
        return n == 1 ? first : first + " (and " + counted(n - 1, "more block") + " like it)";
    }
};

// Codes claimed by the blocks so far, as disjoint ranges first -> last.
struct S_CLAIMED {
    std::map<unsigned, unsigned> ranges;
    bool overlaps(unsigned first, unsigned last) const
    {
        // The ranges are disjoint, so of those that start at or below last, the one that starts
        // highest also ends highest, and it alone needs a look. With 0x8140-0x817E claimed,
        // 0x8170-0x8190 finds that range, and 0x817E >= 0x8170 is an overlap.
        auto at = ranges.upper_bound(last);
        return at != ranges.begin() && std::prev(at)->second >= first;
    }
    // Merges the new range with those it overlaps and with one that ends just before it, so the
    // map stays disjoint, as overlaps needs, and small: 0x20-0x2F and then 0x30-0x3F become
    // 0x20-0x3F.
    void claim(unsigned first, unsigned last)
    {
        auto at = ranges.upper_bound(last);
        while (at != ranges.begin()) {
            auto before = std::prev(at);
            // The + 1 lets a range that ends right before first join it. Codes are 16 bits wide,
            // so the sum cannot wrap.
            if (before->second + 1 < first)
                break;
            first = std::min(first, before->first);
            last = std::max(last, before->second);
            ranges.erase(before);
            // The erase invalidated before, and last may have grown, so the search starts again.
            at = ranges.upper_bound(last);
        }
        ranges[first] = last;
    }
};

void block_faults(const unsigned char *image, const S_LAYOUT &l, std::vector<S_FINDING> *out)
{
    S_TALLY reversed, overlapping, unordered;
    S_CLAIMED claimed;
    bool any = false;
    unsigned highest = 0; // the highest last code of the blocks so far
    for (long i = 0; i < l.nblocks; i++) {
        unsigned first = layout_block_start(image, l, i), last = layout_block_end(image, l, i);
        if (first > last) {
            reversed.add([&] { return block_text(image, l, i) + " has its first code above its last: it holds no glyph"; });
            // A reversed block claims no codes and leaves highest alone, so it cannot make a later
            // block look overlapping or out of order.
            continue;
        }
        if (claimed.overlaps(first, last))
            overlapping.add([&] {
                return block_text(image, l, i) + " shares codes with an earlier block: those codes find the earlier glyphs";
            });
        else if (any && first < highest)
            unordered.add([&] { return block_text(image, l, i) + " is out of order: an earlier block holds higher codes"; });
        claimed.claim(first, last);
        highest = any ? std::max(highest, last) : last;
        any = true;
    }
    for (const S_TALLY *t : {&reversed, &overlapping, &unordered})
        if (t->n > 0)
            out->push_back({FINDING_FAULT, t->text()});
}

// Bytes the blocks 0 to n-1 announce, table and glyphs: where the file
// should end if it had n blocks.
unsigned long long end_with_blocks(const unsigned char *image, const S_LAYOUT &l, long n)
{
    unsigned long long glyphs = 0;
    for (long i = 0; i < n; i++)
        glyphs += block_glyphs(block_start(image, i), block_end(image, i));
    return BLOCKS_OFFSET + 4ull * n + glyphs * l.glyph_bytes;
}

void size_faults(const unsigned char *image, std::size_t size, const S_LAYOUT &l, std::vector<S_FINDING> *out)
{
    // Widened before the multiplication, so that the product is taken in 64 bits even where long
    // has 32.
    unsigned long long end = l.start_offset + static_cast<unsigned long long>(l.nglyphs) * l.glyph_bytes;
    if (size < end) {
        // The glyphs wholly in the file, which is also the ordinal of the first one cut or
        // missing. With 256 glyphs of 16 bytes and 4000 bytes after the start, whole is 250: 6 are
        // missing, from ordinal 250 on. Glyphs of 0 bytes must not reach the division.
        long whole = l.glyph_bytes == 0 ? l.nglyphs : static_cast<long>((size - l.start_offset) / l.glyph_bytes);
        out->push_back({FINDING_FAULT, "the file ends " + counted(end - size, "byte") + " short of its last glyph: " +
                                           num(l.nglyphs - whole) + " of " + counted(l.nglyphs, "glyph") +
                                           " missing, from " + glyph_text(image, l, whole) + " on"});
    } else if (l.count_repaired) {
        // A repaired count exceeds tnum by at least 256 entries of 4 bytes, so written is below
        // size and the subtraction cannot wrap.
        unsigned long long written = end_with_blocks(image, l, l.tnum);
        out->push_back({FINDING_FAULT, "the block count says " + num(l.tnum) + ", but " + num(l.nblocks) +
                                           " blocks fit the file exactly: the count overflowed its one byte"
                                           " (read as written, " +
                                           counted(size - written, "byte") + " lie beyond the last glyph)"});
    } else if (size > end) {
        out->push_back({FINDING_FAULT, counted(size - end, "byte") + " beyond the last glyph, from offset " +
                                           hex(end)});
    }
}

void padding_faults(const unsigned char *image, const S_LAYOUT &l, std::vector<S_FINDING> *out)
{
    int width = l.width, height = l.height;
    // A width that is a multiple of 8 fills its last byte, and a width of 0 leaves here too, so
    // past this point each glyph has at least one byte.
    if (width % 8 == 0 || height == 0)
        return;
    // For a width of 12 this is 0xFF >> 4 = 0x0F, the low four bits of each row's second byte.
    unsigned char padding = 0xFF >> width % 8; // the bits right of the last dot
    long set = 0, first = -1;
    // Stops at the first glyph that is not wholly in the file, so no row is read past its end.
    for (long n = 0; n < l.nglyphs && glyph_in_file(l, n); n++) {
        const unsigned char *glyph = image + layout_glyph_offset(l, n);
        for (int y = 0; y < height; y++)
            if (glyph[y * l.row_size + l.row_size - 1] & padding) {
                if (set++ == 0)
                    first = n;
                // One bad row is enough: set counts glyphs, not rows.
                break;
            }
    }
    if (set == 1)
        out->push_back({FINDING_FAULT, "1 glyph has padding bits set beyond its " + counted(width, "dot") +
                                           " of width: " + glyph_text(image, l, first)});
    else if (set > 1)
        out->push_back({FINDING_FAULT, num(set) + " glyphs have padding bits set beyond their " +
                                           counted(width, "dot") + " of width, the first of them " +
                                           glyph_text(image, l, first)});
}

void glyphpeek_notes(const unsigned char *image, const S_LAYOUT &l, std::vector<S_FINDING> *out)
{
    if (l.single_byte)
        out->push_back({FINDING_NOTE, "glyphpeek reads every file as double-byte: this single-byte font's "
                                      "glyphs come out shifted there"});
    if (l.count_repaired)
        out->push_back({FINDING_NOTE, "glyphpeek reads the block count as written, " + counted(l.tnum, "block") +
                                          " of " + num(l.nblocks) + ": its ordinals draw other glyphs than these"});
    if (l.glyph_bytes > 0 && l.start_offset < IMAGE_SIZE) {
        // Rounding down gives the first glyph not wholly within the limit: with glyphs from offset
        // 118 on and 32 bytes each, (1048576 - 118) / 32 is 32764, a glyph that crosses it. The
        // test above keeps the difference positive and the divisor above 0.
        long beyond = static_cast<long>((IMAGE_SIZE - l.start_offset) / l.glyph_bytes);
        // A glyph that the file itself lacks is left to size_faults.
        if (beyond < l.nglyphs && glyph_in_file(l, beyond))
            out->push_back({FINDING_NOTE_BEYOND, "glyphpeek reads only the first 1 MiB: glyphs from " +
                                              glyph_text(image, l, beyond) + " on lie beyond it"});
    }
}

} // namespace

std::string printable_name(const unsigned char *image)
{
    char name[NAME_LEN + 1];
    copy_name(image, name);
    return escaped(name, false);
}

// The order matters: each length is tested before the field it covers is judged, and the code type
// before single_byte, which is false for an unknown type as well as for double-byte.
std::string not_a_font(const S_FONT_VIEW &v)
{
    const unsigned char *image = v.image();
    std::size_t size = v.bytes.size;
    const S_LAYOUT &l = v.layout;
    if (size == 0)
        return "the file is empty: not a FONTX file";
    if (size < SIGNATURE_LEN || std::memcmp(image, SIGNATURE, SIGNATURE_LEN) != 0)
        return "no FONTX2 signature: not a FONTX file";
    if (size <= CODE_TYPE_OFFSET)
        return "the file ends inside its header, after " + num(size) + " of " + num(CODE_TYPE_OFFSET + 1) + " bytes";
    int code_type = l.code_type;
    if (code_type != CODE_TYPE_SINGLE && code_type != CODE_TYPE_DOUBLE)
        return "unknown code type " + num(code_type) + " (0 is single-byte, 1 double-byte)";
    if (!l.single_byte && size <= TNUM_OFFSET)
        return "the file ends before its block count, after " + num(size) + " bytes";
    // Each table entry takes 4 bytes, so the division counts the entries that are whole.
    if (!l.single_byte && size < l.start_offset)
        return "the file ends inside its block table, after " + num((size - BLOCKS_OFFSET) / 4) + " of its " +
               counted(l.nblocks, "block");
    return "";
}

std::vector<S_FINDING> font_findings(const S_FONT_VIEW &v)
{
    const unsigned char *image = v.image();
    std::size_t size = v.bytes.size;
    const S_LAYOUT &l = v.layout;
    std::string fatal = not_a_font(v);
    if (!fatal.empty())
        return {{FINDING_FATAL, fatal}};
    std::vector<S_FINDING> out;
    if (l.width == 0)
        out.push_back({FINDING_FAULT, "the width is 0 dots: the glyphs hold nothing"});
    if (l.height == 0)
        out.push_back({FINDING_FAULT, "the height is 0 dots: the glyphs hold nothing"});
    block_faults(image, l, &out);
    size_faults(image, size, l, &out);
    padding_faults(image, l, &out);
    glyphpeek_notes(image, l, &out);
    return out;
}

std::string fatal_finding(const std::vector<S_FINDING> &findings)
{
    for (const S_FINDING &f : findings)
        if (f.kind == FINDING_FATAL)
            return f.message;
    return "";
}

std::string font_summary(const S_FONT_VIEW &v)
{
    const unsigned char *image = v.image();
    std::size_t size = v.bytes.size;
    const S_LAYOUT &l = v.layout;
    std::string out = counted(size, "byte");
    // Without a whole header and the signature, the size is all that can be said.
    if (size <= CODE_TYPE_OFFSET || std::memcmp(image, SIGNATURE, SIGNATURE_LEN) != 0)
        return out;
    int code_type = l.code_type;
    out += ", name \"" + printable_name(image) + "\", " + num(l.width) + " x " + num(l.height) + " dots, ";
    if (code_type == CODE_TYPE_SINGLE)
        out += "single-byte (code type 0)";
    else if (code_type == CODE_TYPE_DOUBLE)
        out += "double-byte (code type 1)";
    else
        return out + "code type " + num(code_type);
    // With the table cut short, the block and glyph counts would rest on entries the file does not
    // hold, so they are left out.
    if (!l.single_byte && size < l.start_offset)
        return out;
    out += ", " + counted(l.nblocks, "block") + ", " + counted(l.nglyphs, "glyph");
    return v.unicode_coded ? out + ", codes read as Unicode (UCS-2BE): one is below 0x8140" : out;
}
