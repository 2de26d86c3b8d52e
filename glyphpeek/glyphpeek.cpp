// glyphpeek: report the header of a FONTX bitmap font file, then draw the
// glyphs that the user asks for by ordinal, one full-width Shift_JIS
// character per dot. All text is written to standard output as Shift_JIS.
#include "font_record.h"
#include "font_view.h"
#include "report_viewer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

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

int main(int argc, char *argv[])
{
    // The run gathers its output in large pieces of its own; the stream
    // passes them on as they come.
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    // The file image, zero past the bytes that will be read; it lives
    // until the process ends.
    S_FONT_VIEW font;
    if (!bytes_alloc(&font.bytes, IMAGE_SIZE))
        std::exit(-1);

    // Choose the font file, take it in, and its header into sFont.
    const char *path = choose_file(argc, argv);
    std::string err;
    if (!open_font(path, READ_AS_GLYPHPEEK, &font, &err)) {
        std::printf("File open error : file[%s]\n", path);
        std::exit(-1);
    }
    take_header(font);

    // Report, then draw glyphs until input ends or output fails.
    static S_INPUT in;
    input_open(&in, 0);
    std::exit(report_and_view(font, &in, stdout));
}
