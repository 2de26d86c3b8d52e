// The fonts that fontx edit holds: each font's glyphs in a builder, edited
// in memory, and written back only when saved, through the one writer. The
// file as it was read (or last saved) is remembered, so that a save does
// not replace a file that changed on disk meanwhile. Answers are the API's
// JSON. Nothing here prints or exits, and nothing here locks: the server
// holds one lock around every call.
#ifndef GLYPHPEEK_EDIT_FONTS_H
#define GLYPHPEEK_EDIT_FONTS_H

#include "font_builder.h"
#include "font_set.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// What a file was when it was read or written: a change of any of these
// is a change on disk.
struct S_FILE_STATE {
    struct timespec mtime = {0, 0};
    long long size = -1;
    uint64_t hash = 0; // FNV-1a of the bytes
};

struct S_EDIT_FONT {
    std::string path;      // as given
    S_FONT_BUILDER font;   // the glyphs as edited; a double-byte file's own
                           // block table until a code is added or deleted
    S_SET_FONT set;        // the codec, and the view that the preview draws,
                           // made anew from font after an edit
    bool view_stale = false;
    bool unsaved = false;
    S_FILE_STATE on_disk;
};

// An answer of the API: its HTTP status, its body and its type.
struct S_ANSWER {
    int status = 200;
    std::string body;
    const char *type = "application/json";
};

// An answer of status with {"error": message}.
S_ANSWER error_answer(int status, const std::string &message);

// Takes the font opened in set (view and codec) as an edited font. False,
// with the reason in err, for a font that cannot be edited: a file that
// ends before the glyphs its blocks announce, or one of more blocks than
// a file's count holds.
bool take_font(const std::string &path, S_SET_FONT *set, S_EDIT_FONT *f, std::string *err);

// GET /api/fonts: each font and its glyphs' codes and characters.
S_ANSWER fonts_answer(std::vector<S_EDIT_FONT> &fonts);

// GET /api/fonts/ID/bitmaps: every glyph's bytes, in the order of the codes
// that fonts_answer lists.
S_ANSWER bitmaps_answer(const S_EDIT_FONT &f);

// GET, PUT and DELETE /api/fonts/ID/glyphs/CODE, code as typed in the path
// and the body of a PUT: {"rows": [...]}.
S_ANSWER glyph_answer(S_EDIT_FONT &f, const std::string &code);
S_ANSWER put_glyph(S_EDIT_FONT &f, const std::string &code, const std::string &body);
S_ANSWER delete_glyph(S_EDIT_FONT &f, const std::string &code);

// GET /api/fonts/ID/code?char=C: the code of one character in the font's
// encoding, and whether the font holds it.
S_ANSWER code_answer(S_EDIT_FONT &f, const std::string &utf8);

// POST /api/fonts/ID/save, body empty or {"force": true}.
S_ANSWER save_font(S_EDIT_FONT &f, const std::string &body);

// The most bytes of text the preview draws, and its largest picture.
constexpr std::size_t PREVIEW_TEXT_MAX = 4096;
constexpr long long PREVIEW_PIXELS_MAX = 4000000;

// GET /api/render?text=T&scale=N: the text drawn in all the fonts as a PNG.
S_ANSWER render_answer(std::vector<S_EDIT_FONT> &fonts, const std::string &text, const std::string &scale);

// The state of the file at path now; false where it cannot be read.
bool file_state(const std::string &path, S_FILE_STATE *state, std::string *err);

#endif
