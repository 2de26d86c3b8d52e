#include "font_view.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include <sys/stat.h>

// The lowest double-byte Shift_JIS code: a lead byte of 0x81 and a trail of 0x40.
constexpr unsigned LOWEST_SHIFT_JIS = 0x8140;

// Whether every code from first to last is of two bytes from 0x21 to
// 0x7E: then on one lead byte, as the trail bytes past 0x7E lie between
// two lead bytes.
static bool seven_bit_codes(unsigned first, unsigned last)
{
    auto in = [](unsigned byte) { return byte >= 0x21 && byte <= 0x7E; };
    return first >> 8 == last >> 8 && in(first >> 8) && in(first & 0xFF) && in(last & 0xFF);
}

// Lays out the bytes read, of a file of size bytes, and says what the
// reading made of them.
static void take_view(S_READING reading, std::size_t size, S_FONT_VIEW *v)
{
    const unsigned char *image = v->bytes.data;
    v->layout = take_layout(image, size, reading);
    const S_LAYOUT &l = v->layout;
    v->unicode_coded = false;
    v->unicode_in_doubt = false;
    v->notes.clear();
    if (reading == READ_AS_GLYPHPEEK)
        return;
    std::size_t table_read = v->bytes.size < BLOCKS_OFFSET ? 0 : (v->bytes.size - BLOCKS_OFFSET) / 4;
    bool seven_bit = true;
    int64_t held = glyphs_in_file(l);
    long ordinal = 0; // of the block's first glyph
    for (long i = 0; !l.single_byte && i < l.nblocks && static_cast<std::size_t>(i) < table_read; i++) {
        unsigned first = block_start(image, i), last = block_end(image, i);
        if (first > last)
            continue;
        if (first < LOWEST_SHIFT_JIS)
            v->unicode_coded = true;
        // A filler block (FFFF-FFFF, a code of no encoding, as fonts often
        // end with) or one whose glyphs the file does not hold says nothing
        // of the codes' encoding.
        bool filler = (first == 0xFFFF && last == 0xFFFF) || ordinal >= held;
        if (!filler && !seven_bit_codes(first, last))
            seven_bit = false;
        ordinal += block_glyphs(first, last);
    }
    v->unicode_in_doubt = v->unicode_coded && seven_bit;
    if (l.count_repaired)
        v->notes.push_back("reading " + std::to_string(l.nblocks) + " blocks, not the " + std::to_string(l.tnum) +
                           " the block count says: the count overflowed its one byte, and " +
                           std::to_string(l.nblocks) + " blocks fit the file exactly");
}

// The header and block table of the regular file at path, where they make
// its layout, into the view: true with the file's size in *size, else
// false, for the whole file to be read as any other.
static bool read_head(const std::string &path, S_FONT_VIEW *view, std::size_t *size)
{
    struct stat st;
    if (path == "-" || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        static_cast<unsigned long long>(st.st_size) <= HEADER_MAX ||
        static_cast<unsigned long long>(st.st_size) > FONTX_MAX_FILE || !bytes_alloc(&view->bytes, HEADER_MAX))
        return false;
    std::FILE *fp = std::fopen(path.c_str(), "rb");
    if (fp == nullptr)
        return false;
    view->bytes.size = std::fread(view->bytes.data, 1, HEADER_MAX, fp);
    std::fclose(fp);
    *size = static_cast<std::size_t>(st.st_size);
    const unsigned char *image = view->bytes.data;
    return view->bytes.size == HEADER_MAX &&
           (image[CODE_TYPE_OFFSET] == CODE_TYPE_SINGLE || count_fits(image, *size));
}

bool open_font(const std::string &path, S_READING reading, S_FONT_VIEW *view, std::string *err)
{
    view->path = path;
    if (reading == READ_BY_CODE_TYPE) {
        std::size_t size;
        if (view->head_only && read_head(path, view, &size)) {
            take_view(reading, size, view);
            return true;
        }
        view->head_only = false;
        if (!read_whole(path, FONTX_MAX_FILE, HEADER_MAX, &view->bytes, err)) {
            if (err->compare(0, 12, "larger than ") == 0)
                *err = "larger than the " + std::to_string(FONTX_MAX_FILE >> 20) + " MiB fontx reads";
            return false;
        }
        take_view(reading, view->bytes.size, view);
        return true;
    }
    // glyphpeek's reading: one read of the first 1 MiB, into the image that
    // main may have made before it chose the file.
    if (view->bytes.room < IMAGE_SIZE && !bytes_alloc(&view->bytes, IMAGE_SIZE)) {
        *err = std::strerror(ENOMEM);
        return false;
    }
    std::FILE *fp = std::fopen(path.c_str(), "rb");
    if (fp == nullptr) {
        *err = std::strerror(errno);
        return false;
    }
    errno = 0;
    view->bytes.size = std::fread(view->bytes.data, 1, IMAGE_SIZE, fp);
    bool read = !std::ferror(fp);
    if (!read)
        *err = std::strerror(errno != 0 ? errno : EIO);
    std::fclose(fp);
    if (read)
        take_view(reading, view->bytes.size, view);
    return read;
}

void view_of_bytes(const std::string &file, S_READING reading, S_FONT_VIEW *view)
{
    std::size_t size = reading == READ_AS_GLYPHPEEK && file.size() > IMAGE_SIZE ? IMAGE_SIZE : file.size();
    // No more room than the header needs: a reading past the bytes it owns
    // then reads past the buffer, where a memory checker sees it.
    std::size_t room = size < HEADER_MAX ? HEADER_MAX : size;
    view->path.clear();
    view->head_only = false;
    if (!bytes_alloc(&view->bytes, room))
        throw std::bad_alloc();
    std::memcpy(view->bytes.data, file.data(), size);
    view->bytes.size = size;
    take_view(reading, size, view);
}

const char *default_encoding(const S_FONT_VIEW &v) { return v.unicode_coded ? "UCS-2BE" : "CP932"; }

std::string unicode_notice(const S_FONT_VIEW &v)
{
    if (v.unicode_in_doubt)
        return "every code is below 0x8140, which no double-byte Shift_JIS code is, but each is two bytes of 0x21 to "
               "0x7E, as a JIS X 0208 code is too: reading its codes as Unicode (UCS-2BE); --encoding names another "
               "encoding";
    return "a code below 0x8140, which no double-byte Shift_JIS code is: reading its codes as Unicode (UCS-2BE); "
           "--encoding names another encoding";
}
