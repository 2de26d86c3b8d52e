// glyphpeek: report the header of a FONTX bitmap font file, then draw the
// glyphs that the user asks for by ordinal, one full-width Shift_JIS
// character per dot. All text is written to standard output as Shift_JIS.
#include "font.h"
#include "report_viewer.h"

#include <cstdio>
#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#include <sys/stat.h>
#endif

#ifdef __MINGW32__
// Ask the MinGW start-up code to expand wildcards in the arguments, as the
// Windows shell leaves them to the program.
int _dowildcard = -1;
#endif

// The Japanese texts, written out as Shift_JIS bytes so that no compiler's
// execution character set can change them.
#define DEFAULT_FILE_MSG /* デフォルトファイルを使用します。 */ \
    "\x83" "f\x83t\x83H\x83\x8B\x83g\x83t\x83@\x83" "C\x83\x8B\x82\xF0\x8Eg\x97p\x82\xB5\x82\xDC\x82\xB7\x81" "B"
#define USAGE_TITLE /* FONTX 実験ツール */ \
    "FONTX \x8E\xC0\x8C\xB1\x83" "c\x81[\x83\x8B"
#define USAGE_NOTE1 /* フォントファイル指定を省略すると、デフォルトファイルを */ \
    "\x83t\x83H\x83\x93\x83g\x83t\x83@\x83" "C\x83\x8B\x8Ew\x92\xE8\x82\xF0\x8F\xC8\x97\xAA\x82\xB7\x82\xE9\x82\xC6\x81" \
    "A\x83" "f\x83t\x83H\x83\x8B\x83g\x83t\x83@\x83" "C\x83\x8B\x82\xF0"
#define USAGE_NOTE2 /* 参照します。 */ "\x8EQ\x8F\xC6\x82\xB5\x82\xDC\x82\xB7\x81" "B"

static const char DEFAULT_FONT[] = "elisa100.fon";

// The file image, zeroed, so that a file shorter than its header reports
// zeros rather than stale memory; nullptr when there is no memory for it.
static unsigned char *new_image()
{
#ifdef __linux__
    // Fresh anonymous pages are zero, and only those used are ever taken.
    void *p = mmap(nullptr, IMAGE_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p != MAP_FAILED ? static_cast<unsigned char *>(p) : nullptr;
#else
    return static_cast<unsigned char *>(std::calloc(IMAGE_SIZE, 1));
#endif
}

// The font file named by the arguments, or the default one; any other
// number of arguments ends the run with the usage text.
static const char *choose_file(int argc, char *argv[])
{
    if (argc == 2)
        return argv[1];
    if (argc == 1) {
        std::puts(DEFAULT_FILE_MSG);
        return DEFAULT_FONT;
    }
    std::puts(USAGE_TITLE);
    std::puts("usage: glyphpeek [font name.fon]");
    std::puts(USAGE_NOTE1);
    std::puts(USAGE_NOTE2);
    std::exit(1);
}

// Reads up to the first 1 MiB of the file at path into image and returns
// the bytes read. A file that opens but cannot be read (a directory) is
// answered as one that does not open.
static std::size_t load_file(const char *path, unsigned char *image)
{
    std::FILE *fp = std::fopen(path, "rb");
#ifdef __linux__
    // A regular file is mapped over the image instead of copied into it:
    // taking a megabyte of fresh pages costs more than all the rest of a
    // run that only reports. The bytes past the file's end stay zero.
    struct stat st;
    if (fp != nullptr && fstat(fileno(fp), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        std::size_t size = static_cast<std::size_t>(st.st_size) < IMAGE_SIZE ? st.st_size : IMAGE_SIZE;
        if (mmap(image, size, PROT_READ, MAP_PRIVATE | MAP_FIXED, fileno(fp), 0) != MAP_FAILED) {
            std::fclose(fp);
            return size;
        }
    }
#endif
    std::size_t nread = fp != nullptr ? std::fread(image, 1, IMAGE_SIZE, fp) : 0;
    if (fp == nullptr || std::ferror(fp)) {
        std::printf("File open error : file[%s]\n", path);
        std::exit(-1);
    }
    std::fclose(fp);
    return nread;
}

int main(int argc, char *argv[])
{
    // The run gathers its output in large pieces of its own; the stream
    // passes them on as they come.
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    unsigned char *image = new_image();
    if (image == nullptr)
        std::exit(-1);

    const char *path = choose_file(argc, argv);
    std::size_t nread = load_file(path, image);
    take_header(image);

    // Report, then draw glyphs until input ends or output fails.
    static S_INPUT in;
    input_open(&in, 0);
    std::exit(report_and_view(image, nread, &in, stdout));
}
