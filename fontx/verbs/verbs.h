// fontx's verbs, in one table: the dispatcher finds a verb here and the
// usage text is made from it. Each verb is a function of its own file,
// called with argv[0] the verb's name; it returns the exit status.
#ifndef GLYPHPEEK_FONTX_VERBS_H
#define GLYPHPEEK_FONTX_VERBS_H

#include "font_view.h"
#include "options.h"

#include <cstdio>
#include <string>
#include <vector>

struct S_VERB {
    const char *name;                    // as typed: fontx NAME ...
    int (*run)(int argc, char *argv[]);  // argv[0] is the name
    const char *summary;                 // one line: what it does
};

extern const S_VERB VERBS[];
extern const int NVERBS;

// The verb of that name, or nullptr.
const S_VERB *find_verb(const char *name);

// The usage text of fontx: one line per verb.
void print_usage(std::FILE *to);

// Runs the verb on its arguments (argv[0] its name) and returns its exit
// status; until it returns, every message of say() names it.
int run_verb(const S_VERB *verb, int argc, char *argv[]);

/* ---- what the verbs share ---- */

// Reads a verb's arguments by its table (see read_options), each value
// into its place and the operands in order, and makes the verb's usage
// line the one that usage_error gives. Returns -1 to go on; else the
// status to exit with: 0 after --help, having written the usage line and
// the help to standard output, 2 after a usage error, having said it.
int parse_verb_args(int argc, char *argv[], const S_OPTIONS &options, std::vector<std::string> *operands);

// Options that several verbs have, each meaning the same in each: their
// rows differ in their help alone.
extern const S_OPTION_WORDS ENCODING_OPTION;   // --encoding NAME
extern const S_OPTION_WORDS SCALE_OPTION;      // --scale N, chart's and render's pixels a dot
extern const S_OPTION_WORDS CODES_OPTION;      // --codes FIRST-LAST, a range of codes
extern const S_OPTION_WORDS CHARS_OPTION;      // --chars TEXT
extern const S_OPTION_WORDS CHARS_FROM_OPTION; // --chars-from FILE, the characters of a text file
extern const S_OPTION_WORDS ASCENT_OPTION;     // --ascent A, rows above the baseline
extern const S_OPTION_WORDS CHARSET_OPTION;    // --charset NAME, a named set of characters

// The help of --encoding where it is a list (see encoding_for) and names
// the encoding the FONTs' codes are read in.
extern const char *const ENCODING_LIST_HELP;

// How messages name an input file: - is standard input.
std::string input_name(const std::string &path);

// A size as messages give it: "16 x 16".
std::string size_text(long long width, long long height);

// The help of --charset: first, then the sets' names, in lines that fit
// the help's column.
std::string charset_option_help(const char *first);

// A --charset's name, where given: -1 to go on, else the status of the
// usage error it has said.
int charset_option(const S_VALUE &charset);

// A whole number in decimal, digits alone, from min to max.
bool parse_whole(const std::string &s, long min, long max, long *n);

// The whole number of an option's value v, where given, from min to max
// (see parse_whole), into *n. Returns -1 to go on, else the status of the
// usage error it has said: "NAME wants WANTED, not 'TYPED'".
int parse_whole_option(const S_VALUE &v, long min, long max, const std::string &wanted, long *n);

// A size in dots as WxH (x or X between), each from 1 to max.
bool parse_size(const std::string &s, long max, long *width, long *height);

// FIRST-LAST: two codes of 16 bits in hexadecimal, with or without 0x
// (8140-84BE); the first may be above the last.
bool parse_code_range(const std::string &s, unsigned *first, unsigned *last);

// The range of a --codes FIRST-LAST, where given, into *first and *last,
// the first not above the last. Returns -1 to go on, else the status of
// the usage error it has said.
int parse_codes_option(const S_VALUE &codes, unsigned *first, unsigned *last);

// How a verb fails: it says why on standard error, each message through
// say(), and returns the status to exit with: 1 where the work cannot be
// done (fail() says so and gives it), 2 for a usage error (usage_error(),
// with the usage line), an unknown encoding or a file that cannot be
// read. The functions that check arguments return -1 to go on, else that
// status, having said why. Nothing exits.

// "fontx VERB: what: message" on standard error, VERB the running verb.
void say(const std::string &what, const std::string &message);

// "fontx VERB: message" on standard error, for what names no file.
void say(const std::string &message);

// say(what, message), and the status of a failure: 1.
int fail(const std::string &what, const std::string &message);

// "fontx VERB: why" and the verb's usage line on standard error; returns 2,
// the status of a usage error.
int usage_error(const std::string &why);

// Opens the font at path by the format's reading and says on standard
// error what the reading repaired. On failure says why and returns the
// status to exit with: 2 when the file cannot be read, 1 when it is not a
// usable font. Returns 0 when the font is ready.
int open_font_file(const std::string &path, S_FONT_VIEW *f);

// The most pixels a dot that a PNG of chart or render has, each way.
constexpr int SCALE_MAX = 100;

// --scale N, where given, into *scale (1 to SCALE_MAX). Returns -1 to go
// on, else the status of the usage error it has said.
int parse_scale_option(const S_VALUE &scale_option, int *scale);

// Why the glyphs of a font can be drawn as nothing, or "": a width or a
// height of 0 dots.
std::string undrawable(const S_FONT_VIEW &font);

// Why a font's block table cannot be written back as it stands, or "": a
// double-byte font of more blocks than the 255 a file's count holds (a
// count that overflowed), which the verbs that keep a font's blocks refuse.
std::string blocks_overflow(const S_LAYOUT &l);

struct S_CODEC;

// Opens the font at path and the encoding its codes are read in, as find,
// list, show and text begin: --encoding's where given, else the font's own
// (see default_encoding), saying so where Unicode is in doubt (see
// S_FONT_VIEW::unicode_in_doubt). Returns 0 when both are open; else,
// having said why and closed the codec, the status to exit with (2 for an
// unknown encoding, else that of open_font_file).
int open_codec_and_font(const std::string &path, const S_VALUE &encoding, S_CODEC *codec, S_FONT_VIEW *f);

// The second half of open_codec_and_font where no encoding is named: opens
// f's own encoding and says so where Unicode is in doubt. 0, or 2 having
// said why.
int open_own_codec(const S_FONT_VIEW &f, S_CODEC *codec);

struct S_SET_FONT;

// Opens a font of a set (see font_set.h) as open_codec_and_font opens a
// font, its codes read by their code points where they are Unicode and no
// encoding is named. Returns 0, or the status to exit with, having said why.
int open_set_font(const std::string &path, const S_VALUE &encoding, S_SET_FONT *f);

// In a verb of several fonts, --encoding is a list (list_row of
// ENCODING_OPTION): each one given applies to the FONTs after it on the
// command line up to the next, as gcc's -x does; one before the first
// font covers them all. The one for the operand at index operand, or
// NO_ENCODING, which is not given, where none stands before it.
extern const S_VALUE NO_ENCODING;
const S_VALUE &encoding_for(const std::vector<S_VALUE> &encodings, int operand);

// Refuses an --encoding that would apply to no font: one after the last
// font, the operand at index last_font, or one that another follows before
// any font. Returns -1 to go on, else
// the status of the usage error it has said.
int encodings_before_fonts(const std::vector<S_VALUE> &encodings, int last_font);

// Writes out to standard output and flushes it; on a write error (a full
// disk) says so and returns status, but at least 1; else status.
int write_and_finish(const std::string &out, int status);

// The window's width in columns when standard output is a terminal, else
// otherwise.
int terminal_columns(int otherwise);

// Whether binary output to OUT, standard output being a terminal, is to
// be refused: bytes of a font or a picture are no use on one and can leave
// it in a mode that garbles what follows. Says so, naming OUT as out_word
// ("OUT", "OUT.png").
bool out_is_terminal(const std::string &out, const char *out_word);

// Whether OUT cannot be replaced by the file (see unreplaceable); says why.
bool out_unreplaceable(const std::string &out);

// The refusals of OUT before any work, in order: a terminal, where the
// output is binary (status 1); the input file in itself, said as
// is_input (2); what the write cannot replace (1). Returns -1 to go on,
// else the status, having said why.
int refuse_out(const std::string &in, const std::string &out, bool binary, const std::string &is_input);

// Whether out, where a PNG file goes, has an extension other than .png (in
// any case): a picture under such a name would be opened as another format.
// Where so, says so as a usage error, naming out as out_word ("OUT.png",
// "-o"). A name of no extension (a pipe, a device) is left to the write.
bool png_name_refused(const std::string &out, const char *out_word);

// Whether the two paths name one file, through a link too; never when
// either is -, standard input or output.
bool same_file(const std::string &a, const std::string &b);

// Reads the text of a --chars-from FILE (- standard input) as read_lines
// does, a piece at a time to take, a leading UTF-8 byte-order mark left
// out. False, having said why, where the file cannot be read or a byte of
// it is not valid UTF-8 ("FILE: line 3: byte 0xFF at 1 is not valid
// UTF-8"): status 2 then, as the text cannot be meant.
bool read_chars_from(const std::string &path, void (*take)(const std::string &text, void *context), void *context);

struct S_ITEM;

// The most text find and show take from standard input.
constexpr std::size_t ITEMS_TEXT_MAX = 1u << 20;

// The items of find and show: those of the operands after the font, else
// the text on standard input (at most ITEMS_TEXT_MAX bytes). False, having said why, when standard input
// cannot be read; *status is then the status to exit with.
bool find_items(S_CODEC *codec, const std::vector<std::string> &operands, std::vector<S_ITEM> *items, int *status);

// How messages name an item that has a code: "code 0x82A0", or
// "あ (U+3042), code 0x82A0," for a character.
std::string item_name(const S_FONT_VIEW &f, const S_ITEM &item);

// The code index of f (see index_codes) where that many items make it pay,
// else an empty one, for which glyph_of_item walks the blocks.
void index_for(const S_FONT_VIEW &f, std::size_t items, std::vector<long> *index);

// The ordinal of item's glyph in f (index from index_for), or -1 having
// said on standard error why there is none: the item is invalid, its code
// is in no block, or the file ends before its glyph.
long glyph_of_item(const S_FONT_VIEW &f, const std::vector<long> &index, const S_ITEM &item);

int verb_check(int argc, char *argv[]);
int verb_find(int argc, char *argv[]);
int verb_list(int argc, char *argv[]);
int verb_show(int argc, char *argv[]);
int verb_diff(int argc, char *argv[]);
int verb_text(int argc, char *argv[]);
int verb_make(int argc, char *argv[]);
int verb_chart(int argc, char *argv[]);
int verb_subset(int argc, char *argv[]);
int verb_merge(int argc, char *argv[]);
int verb_export(int argc, char *argv[]);
int verb_render(int argc, char *argv[]);
int verb_import(int argc, char *argv[]);
int verb_transform(int argc, char *argv[]);
int verb_edit(int argc, char *argv[]);

#endif
