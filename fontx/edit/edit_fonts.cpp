/*
 * Answers the requests of a font editor, keeping its fonts in memory between them. take_font
 * copies a file's glyphs into a builder, which the listing, reading and editing functions work on,
 * while the preview draws from a view of the font. An edit changes only the builder and marks the
 * view stale; render_answer lays stale views out anew before it draws. save_font compares the file
 * with the state noted when it was last read, writes the builder out, then takes the file in
 * again. Glyphs are found by ordinal, so what numbers them and what looks them up must agree.
 */
#include "edit_fonts.h"

#include "codes.h"
#include "edit_json.h"
#include "encoding.h"
#include "font_writer.h"
#include "items.h"
#include "png_write.h"
#include "read_file.h"
#include "render_text.h"
#include "verbs.h"

#include <sys/stat.h>

#include <algorithm>

namespace {

// The lowest double-byte Shift_JIS code: a double-byte font that holds a
// code below it is read as Unicode (see open_font), one that holds none as
// Shift_JIS.
constexpr unsigned LOWEST_SHIFT_JIS = 0x8140;

// 64-bit FNV-1a over a file's bytes. save_font compares it with the hash noted at reading, so both
// sides must be hashed by this one function.
uint64_t fnv1a(const unsigned char *bytes, std::size_t n)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < n; i++)
        h = (h ^ bytes[i]) * 0x100000001b3ull;
    return h;
}

// The stride of f.font.glyphs: the glyph of ordinal n starts at byte n * glyph_bytes(f).
std::size_t glyph_bytes(const S_EDIT_FONT &f) { return builder_glyph_bytes(f.font); }

bool single(const S_EDIT_FONT &f) { return f.font.code_type == CODE_TYPE_SINGLE; }

std::string code_hex(const S_EDIT_FONT &f, unsigned code) { return hex_digits(code, single(f) ? 2 : 4, true); }

// The glyphs as the grid lists them, (code, ordinal in the builder): a
// file's own blocks in file order, a code that an earlier block holds too
// left out (the first block that holds a code has its glyph); else the
// codes in ascending order.
std::vector<std::pair<unsigned, long>> entries(const S_EDIT_FONT &f)
{
    std::vector<std::pair<unsigned, long>> out;
    const S_FONT_BUILDER &b = f.font;
    // A single-byte font needs no table: its code is the ordinal.
    if (single(f)) {
        for (unsigned c = 0; c < 256; c++)
            out.push_back({c, static_cast<long>(c)});
    } else if (b.blocks_given) {
        std::vector<bool> seen(0x10000, false);
        // n counts the codes of the blocks before, those left out as well, since their glyphs
        // still take up room in b.glyphs. With blocks 8140-8142 and 8142-8143, the second 8142 is
        // n = 3 and is skipped, and 8143 gets ordinal 4, not 3.
        long n = 0;
        for (const S_BLOCK &block : b.blocks)
            for (unsigned long c = block.first; c <= block.second && block.first <= block.second; c++, n++)
                if (!seen[c]) {
                    seen[c] = true;
                    out.push_back({static_cast<unsigned>(c), n});
                }
    } else {
        for (std::size_t i = 0; i < b.codes.size(); i++)
            out.push_back({b.codes[i], static_cast<long>(i)});
    }
    return out;
}

// The ordinal of code's glyph in the builder, or -1.
long ordinal_of(const S_EDIT_FONT &f, unsigned code)
{
    const S_FONT_BUILDER &b = f.font;
    if (single(f))
        return code <= 0xFF ? static_cast<long>(code) : -1;
    if (b.blocks_given) {
        // Counts as entries does, and the first block that holds the code wins here too. With
        // blocks 8140-8142 and 8142-8143, code 8143 passes three glyphs and is 3 + 1 = 4.
        long n = 0;
        for (const S_BLOCK &block : b.blocks) {
            if (block.first <= code && code <= block.second)
                return n + static_cast<long>(code - block.first);
            n += block_glyphs(block.first, block.second);
        }
        return -1;
    }
    // The binary search relies on ascending codes; to_codes sorts them and put_glyph inserts at
    // the sorted place.
    auto at = std::lower_bound(b.codes.begin(), b.codes.end(), code);
    return at != b.codes.end() && *at == code ? static_cast<long>(at - b.codes.begin()) : -1;
}

// A double-byte font whose codes change leaves its file's block table for
// the codes, in ascending order, from whose runs the writer plans blocks.
void to_codes(S_EDIT_FONT *f)
{
    // Nothing to do once the font is kept by codes, so callers may call this before any change of
    // the code list.
    S_FONT_BUILDER &b = f->font;
    if (single(*f) || !b.blocks_given)
        return;
    // The ordinals in the list stay those of the old glyph order after the sort, so the glyphs are
    // gathered into a new string and swapped in at the end. Glyphs of repeated codes, which
    // entries leaves out, are dropped here. An ordinal found before this call must not be used
    // after it.
    std::vector<std::pair<unsigned, long>> list = entries(*f);
    std::sort(list.begin(), list.end());
    std::size_t gb = glyph_bytes(*f);
    std::string glyphs;
    glyphs.reserve(list.size() * gb);
    b.codes.clear();
    for (const auto &e : list) {
        b.codes.push_back(e.first);
        glyphs.append(b.glyphs, static_cast<std::size_t>(e.second) * gb, gb);
    }
    b.glyphs.swap(glyphs);
    b.blocks.clear();
    b.blocks_given = false;
}

std::string char_of(S_EDIT_FONT &f, unsigned code) { return face_of_code(&f.set.codec, code); }

// The code in a path: hexadecimal digits, within the font's kind.
bool parse_code(const S_EDIT_FONT &f, const std::string &typed, unsigned *code, std::string *err)
{
    unsigned long v;
    // The limit depends on the font: 100 is too large a code for a single-byte font, but code 0100
    // in a double-byte one.
    switch (parse_hex(typed, single(f) ? 0xFF : 0xFFFF, false, &v)) {
    case HEX_OK:
        *code = static_cast<unsigned>(v);
        return true;
    case HEX_NOT_HEX:
        *err = "'" + escaped(typed, false) + "' is not a code: codes are hexadecimal digits";
        return false;
    case HEX_TOO_LARGE:
        break;
    }
    *err = "code " + escaped(typed, false) +
           (single(f) ? " is beyond a single-byte font's codes, 00 to FF" : " is beyond 16 bits, FFFF");
    return false;
}

// A glyph as the API gives it: {"code", "char", "rows"}.
S_JSON glyph_json(S_EDIT_FONT &f, unsigned code, long ordinal)
{
    int row = row_bytes(f.font.width);
    // The builder keeps its glyphs in a std::string; read as unsigned char, a byte of 80 or above
    // does not turn negative on its way to hex_digits. The ordinal must be one the font has, which
    // callers make sure of first.
    const unsigned char *g =
        reinterpret_cast<const unsigned char *>(f.font.glyphs.data()) + static_cast<std::size_t>(ordinal) * glyph_bytes(f);
    S_JSON rows = S_JSON::array();
    for (int y = 0; y < f.font.height; y++) {
        std::string hex;
        for (int i = 0; i < row; i++)
            hex += hex_digits(g[y * row + i], 2, true);
        rows.push_back(hex);
    }
    return {{"code", code_hex(f, code)}, {"char", char_of(f, code)}, {"rows", rows}};
}

// The preview's fonts as they now are: each edited one laid out anew.
void refresh_views(std::vector<S_EDIT_FONT> &fonts)
{
    for (S_EDIT_FONT &f : fonts) {
        if (!f.view_stale)
            continue;
        // The builder is turned into the bytes of a font file and read back, so the preview goes
        // by the same reading as a file would. If that fails the font stays stale, and the next
        // preview tries again.
        std::string bytes, err;
        S_BLOCK_PLAN plan;
        if (!font_file(f.font, &bytes, &plan, &err))
            continue; // the save says why; the preview draws the font as it was
        view_of_bytes(bytes, READ_BY_CODE_TYPE, &f.set.view);
        f.set.view.path = f.path;
        // The index belongs to the view just replaced; kept, it could give ordinals of the old
        // glyph order. save_font clears it for the same reason.
        f.set.index.clear();
        f.view_stale = false;
    }
}

} // namespace

S_ANSWER error_answer(int status, const std::string &message)
{
    S_ANSWER a;
    a.status = status;
    a.body = json_answer({{"error", json_text(message)}});
    return a;
}

// err must come in empty: it is given the general message only if nothing has filled it, as when
// stat fails and read_whole is not called. On failure the state is left as it was.
bool file_state(const std::string &path, S_FILE_STATE *state, std::string *err)
{
    struct stat st;
    S_BYTES bytes;
    if (stat(path.c_str(), &st) != 0 || !read_whole(path, FONTX_MAX_FILE + 1, 0, &bytes, err)) {
        if (err->empty())
            *err = "cannot be read";
        return false;
    }
    state->mtime = st.st_mtim;
    // The size is that of the bytes read, not stat's, so that size and hash speak of the same
    // content.
    state->size = static_cast<long long>(bytes.size);
    state->hash = fnv1a(bytes.data, bytes.size);
    return true;
}

namespace {

// Takes the glyphs of v, the file at f->path as just read, into f's
// builder, and the file as the state on disk; false, f unchanged, for a
// file that cannot be edited as it stands.
bool hold_file(S_EDIT_FONT *f, const S_FONT_VIEW &v, std::string *err)
{
    // The checks that can fail all come before f is touched, and the new builder is filled aside
    // and moved in last.
    const S_LAYOUT &l = v.layout;
    if (glyphs_in_file(l) < l.nglyphs) {
        *err = "the file ends before glyph " + grouped(static_cast<unsigned long long>(glyphs_in_file(l))) +
               " of the " + grouped(static_cast<unsigned long long>(l.nglyphs)) +
               " its blocks announce; mend it first (fontx text FONT | fontx make - OUT)";
        return false;
    }
    // A table of more blocks than a count byte holds (a repaired count)
    // would be planned anew on any save, glyphs of the gaps made codes.
    *err = blocks_overflow(l);
    if (!err->empty())
        return false;
    struct stat st;
    if (stat(f->path.c_str(), &st) != 0) {
        *err = "cannot be read";
        return false;
    }
    f->on_disk.mtime = st.st_mtim;
    f->on_disk.size = static_cast<long long>(v.bytes.size);
    f->on_disk.hash = fnv1a(v.bytes.data, v.bytes.size);
    S_FONT_BUILDER b;
    b.name = name_field(v.image());
    b.width = l.width;
    b.height = l.height;
    b.code_type = l.single_byte ? CODE_TYPE_SINGLE : CODE_TYPE_DOUBLE;
    // The file's blocks are kept as they stand, in order and with any overlaps, because the
    // ordinals of the glyphs copied below follow from them.
    if (!l.single_byte) {
        b.blocks_given = true;
        for (long i = 0; i < l.nblocks; i++)
            b.blocks.push_back({layout_block_start(v.image(), l, i), layout_block_end(v.image(), l, i)});
    }
    // Copies all the glyphs in one piece, which the check on glyphs_in_file above allows. For 256
    // glyphs of 16 bytes that is 4096 bytes from start_offset on.
    b.glyphs.assign(reinterpret_cast<const char *>(v.image()) + l.start_offset,
                    static_cast<std::size_t>(l.nglyphs) * static_cast<std::size_t>(l.glyph_bytes));
    f->font = std::move(b);
    return true;
}

} // namespace

bool take_font(const std::string &path, S_SET_FONT *set, S_EDIT_FONT *f, std::string *err)
{
    // The path goes in first because hold_file stats it. The set is moved from only on success, so
    // after a failure the caller still has it whole.
    f->path = path;
    if (!hold_file(f, set->view, err))
        return false;
    f->set = std::move(*set);
    return true;
}

// A font's id is its index in the vector. Whether it is Unicode is read from the view, which
// follows edits only after a preview or a save.
S_ANSWER fonts_answer(std::vector<S_EDIT_FONT> &fonts)
{
    S_ANSWER a;
    S_JSON list = S_JSON::array();
    for (std::size_t i = 0; i < fonts.size(); i++) {
        S_EDIT_FONT &f = fonts[i];
        S_JSON glyphs = S_JSON::array();
        for (const auto &e : entries(f))
            glyphs.push_back({{"code", code_hex(f, e.first)}, {"char", char_of(f, e.first)}});
        list.push_back({{"id", i},
                        {"path", json_text(f.path)},
                        {"name", escaped(f.font.name, false)},
                        {"width", f.font.width},
                        {"height", f.font.height},
                        {"code_type", single(f) ? "single" : "double"},
                        {"encoding", json_text(f.set.codec.name)},
                        {"unicode", f.set.view.unicode_coded},
                        {"unsaved", f.unsaved},
                        {"glyphs", std::move(glyphs)}});
    }
    a.body = json_answer({{"fonts", std::move(list)}});
    return a;
}

// The bitmaps stand back to back without codes, in the order fonts_answer lists the glyphs, as
// both go by entries: the i-th starts at i * glyph_bytes. The first added or deleted code can turn
// file order into ascending order, so a list fetched before it no longer fits.
S_ANSWER bitmaps_answer(const S_EDIT_FONT &f)
{
    S_ANSWER a;
    a.type = "application/octet-stream";
    std::size_t gb = glyph_bytes(f);
    std::vector<std::pair<unsigned, long>> list = entries(f);
    a.body.reserve(list.size() * gb);
    for (const auto &e : list)
        a.body.append(f.font.glyphs, static_cast<std::size_t>(e.second) * gb, gb);
    return a;
}

S_ANSWER glyph_answer(S_EDIT_FONT &f, const std::string &typed)
{
    unsigned code;
    std::string err;
    if (!parse_code(f, typed, &code, &err))
        return error_answer(400, err);
    long n = ordinal_of(f, code);
    if (n < 0)
        return error_answer(404, "code " + code_hex(f, code) + " is not in the font");
    S_ANSWER a;
    a.body = json_answer(glyph_json(f, code, n));
    return a;
}

S_ANSWER put_glyph(S_EDIT_FONT &f, const std::string &typed, const std::string &body)
{
    unsigned code;
    std::string err, glyph;
    if (!parse_code(f, typed, &code, &err) || !glyph_of_body(body, f.font.width, f.font.height, &glyph, &err))
        return error_answer(400, err);
    // For a single-byte font n is never negative here, as parse_code lets through 00 to FF only
    // and all of these have an ordinal. What follows for an added glyph therefore concerns
    // double-byte fonts alone.
    long n = ordinal_of(f, code);
    bool added = n < 0;
    if (added) {
        // The reading takes a double-byte font with a code below 0x8140,
        // which no double-byte Shift_JIS code is, for a Unicode one.
        if (!f.set.view.unicode_coded && code < LOWEST_SHIFT_JIS)
            return error_answer(400, "code " + code_hex(f, code) +
                                         " is below 8140: the font's codes are two-byte codes, and with it they "
                                         "would be read as Unicode");
        // A code of no character in the encoding is one that no text
        // reaches: a byte that leads or trails no two-byte code of CP932,
        // a surrogate of UCS-2BE.
        if (char_of_code(&f.set.codec, code).empty())
            return error_answer(400, "code " + code_hex(f, code) + " has no character in " + f.set.codec.name +
                                         ": no text reaches it");
        // Comes after the refusals, so that a refused code leaves the file's blocks alone, and
        // before the search, as the code list is not in use while blocks are given. Adding 8145
        // between 8140 and 8150 gives n = 1; with glyphs of 32 bytes the new one goes in at byte
        // 32 and that of 8150 moves to 64.
        to_codes(&f);
        auto at = std::lower_bound(f.font.codes.begin(), f.font.codes.end(), code);
        n = static_cast<long>(at - f.font.codes.begin());
        f.font.codes.insert(at, code);
        f.font.glyphs.insert(static_cast<std::size_t>(n) * glyph_bytes(f), glyph);
    } else {
        // Overwriting a glyph moves no other, so the font keeps its file's block table.
        f.font.glyphs.replace(static_cast<std::size_t>(n) * glyph_bytes(f), glyph.size(), glyph);
    }
    f.unsaved = true;
    f.view_stale = true;
    S_ANSWER a;
    a.status = added ? 201 : 200;
    S_JSON g = glyph_json(f, code, n);
    g["added"] = added;
    g["unsaved"] = true;
    a.body = json_answer(g);
    return a;
}

S_ANSWER delete_glyph(S_EDIT_FONT &f, const std::string &typed)
{
    unsigned code;
    std::string err;
    if (!parse_code(f, typed, &code, &err))
        return error_answer(400, err);
    if (single(f))
        return error_answer(400, "a single-byte font holds all 256 codes, 00 to FF: clear the glyph instead");
    // Checked before to_codes, so that a request for a code the font lacks changes nothing.
    if (ordinal_of(f, code) < 0)
        return error_answer(404, "code " + code_hex(f, code) + " is not in the font");
    // With codes 0041 and 9000, deleting 0041 is refused; with 3042 in the font as well it is
    // allowed, since 3042 is also below 8140.
    if (f.set.view.unicode_coded && code < LOWEST_SHIFT_JIS) {
        bool another = false;
        for (const auto &e : entries(f))
            another = another || (e.first < LOWEST_SHIFT_JIS && e.first != code);
        if (!another)
            return error_answer(400, "code " + code_hex(f, code) +
                                         " is the font's last code below 8140: its codes are Unicode, and without "
                                         "it they would be read as Shift_JIS; add another below 8140 first");
    }
    to_codes(&f);
    // Looked up only now, since to_codes may have renumbered the glyphs.
    long n = ordinal_of(f, code);
    f.font.codes.erase(f.font.codes.begin() + n);
    f.font.glyphs.erase(static_cast<std::size_t>(n) * glyph_bytes(f), glyph_bytes(f));
    f.unsaved = true;
    f.view_stale = true;
    S_ANSWER a;
    a.body = json_answer({{"deleted", code_hex(f, code)}, {"unsaved", true}});
    return a;
}

S_ANSWER code_answer(S_EDIT_FONT &f, const std::string &utf8)
{
    // The length of the first character must be the whole string's, so two characters are refused
    // as well as a broken one.
    if (utf8.empty() || utf8_length(utf8, 0) != utf8.size())
        return error_answer(400, "char wants one character in UTF-8");
    unsigned long code;
    int nbytes;
    if (set_font_code(&f.set, utf8, &code, &nbytes) != SET_CODE)
        return error_answer(400, char_label(utf8) + " has no " + (single(f) ? "single-byte" : "two-byte") +
                                     " code in " + f.set.codec.name);
    // The code comes from the encoding, whether or not the font has a glyph for it; held tells
    // which, so a character still to be added can be asked for.
    S_ANSWER a;
    a.body = json_answer({{"code", code_hex(f, static_cast<unsigned>(code))},
                          {"char", utf8},
                          {"held", ordinal_of(f, static_cast<unsigned>(code)) >= 0}});
    return a;
}

S_ANSWER save_font(S_EDIT_FONT &f, const std::string &body)
{
    bool force;
    std::string err;
    if (!force_of_body(body, &force, &err))
        return error_answer(400, err);
    S_FILE_STATE now;
    bool readable = file_state(f.path, &now, &err);
    // Time, size and hash must all agree. The hash catches a rewrite of equal size that left the
    // time alone; a file merely touched counts as changed too.
    bool same = readable && now.size == f.on_disk.size && now.mtime.tv_sec == f.on_disk.mtime.tv_sec &&
                now.mtime.tv_nsec == f.on_disk.mtime.tv_nsec && now.hash == f.on_disk.hash;
    if (!same && !force)
        return error_answer(409, f.path + (readable ? " changed on disk since it was read"
                                                    : " can no longer be read (" + err + ")") +
                                     ": save with {\"force\": true} to replace it");
    S_BLOCK_PLAN plan;
    bool write_fault = false;
    // A failed write returns with the font still marked unsaved, its edits kept in the builder.
    if (!write_font(f.path, f.font, &plan, &write_fault, &err))
        return error_answer(500, f.path + ": " + err);
    // What the server holds is what the file now holds, read anew; where it
    // cannot be, a save answers 409 until forced.
    S_FONT_VIEW view;
    // hold_file replaces the builder as well, so a double-byte font is back on the blocks of the
    // written file, and ordinals follow those until the next added or deleted code.
    if (open_font(f.path, READ_BY_CODE_TYPE, &view, &err) && hold_file(&f, view, &err)) {
        f.set.view = std::move(view);
        f.set.index.clear();
        f.view_stale = false;
    } else {
        f.on_disk = S_FILE_STATE();
    }
    // Holds even if reading back failed: the edits are in the file by now.
    f.unsaved = false;
    S_ANSWER a;
    a.body = json_answer({{"saved", json_text(f.path)}, {"note", plan_cost(plan, glyph_bytes(f))}});
    return a;
}

S_ANSWER render_answer(std::vector<S_EDIT_FONT> &fonts, const std::string &text, const std::string &scale_typed)
{
    if (text.size() > PREVIEW_TEXT_MAX)
        return error_answer(400, "the preview draws at most " + grouped(PREVIEW_TEXT_MAX) + " bytes of text");
    long scale = 1;
    if (!scale_typed.empty() && !parse_whole(scale_typed, 1, SCALE_MAX, &scale))
        return error_answer(400, "scale wants a whole number from 1 to " + std::to_string(SCALE_MAX));
    // Must come before the lookups below: the ordinals they give are those of the view that is
    // drawn.
    refresh_views(fonts);
    std::vector<S_TEXT_GLYPH> glyphs;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t len = utf8_length(text, at);
        // A byte that starts no character is stepped over alone, so the loop moves on and picks up
        // at the next good one.
        if (len == 0) {
            at++;
            continue;
        }
        std::string utf8 = text.substr(at, len);
        at += len;
        if (utf8 == "\n") {
            glyphs.push_back(LINE_END);
            continue;
        }
        if (!has_face(utf8))
            continue;
        // Stands as an empty box of the first font's size unless a font below has the character;
        // the first that does, in the fonts' order, draws it. The fonts must not be empty, as the
        // box and an empty line both take their size from the first.
        S_TEXT_GLYPH g = {0, -1};
        for (std::size_t i = 0; i < fonts.size(); i++) {
            unsigned long code;
            int nbytes;
            if (set_font_code(&fonts[i].set, utf8, &code, &nbytes) != SET_CODE)
                continue;
            long n = set_font_ordinal(fonts[i].set, code);
            if (n >= 0 && glyph_in_file(fonts[i].set.view.layout, n)) {
                g = {static_cast<int>(i), n};
                break;
            }
        }
        glyphs.push_back(g);
    }
    // In the same order as fonts, so that a glyph's font number serves for both.
    std::vector<const S_FONT_VIEW *> views;
    for (const S_EDIT_FONT &f : fonts)
        views.push_back(&f.set.view);
    S_TEXT_PICTURE picture = lay_out_text(glyphs, views, 0);
    // A text of line ends alone has height but no width, and an empty one has neither.
    if (picture.width == 0 || picture.height == 0)
        return error_answer(400, "the text holds nothing to draw");
    // Divides the limit rather than multiplying the area, with the same outcome: for a limit of
    // 1000 and scale 3, 111 dots pass as 999 pixels and 112 would make 1008.
    if (picture.width * picture.height > PREVIEW_PIXELS_MAX / (scale * scale))
        return error_answer(400, "the preview would be too large: give less text or a smaller scale");
    std::vector<unsigned char> dots, pixels;
    draw_text(picture, glyphs, views, &dots);
    text_pixels(picture, dots, static_cast<int>(scale), 0, &pixels);
    // Indexed by the values text_pixels writes: 0, blank, is white and 1, inked, is black.
    const unsigned char greys[2] = {255, 0};
    S_ANSWER a;
    std::string err;
    if (!png_of_pixels(pixels.data(), picture.width * scale, picture.height * scale, greys, 2, &a.body, &err))
        return error_answer(500, err);
    a.type = "image/png";
    return a;
}
