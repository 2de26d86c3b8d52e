// fontx edit's server: the page and its API on the loopback interface
// alone, for the holder of the token it prints, until SIGINT, SIGTERM or
// the page's Quit.
#ifndef GLYPHPEEK_EDIT_SERVER_H
#define GLYPHPEEK_EDIT_SERVER_H

#include "edit_fonts.h"

#include <vector>

// The most bytes a request's body may have; a larger one gets 413.
constexpr std::size_t EDIT_BODY_MAX = 1u << 20;

// Serves fonts on 127.0.0.1 and, where there is one, ::1, on port (0: a
// free one), prints the page's address as the first line of standard
// output and opens it in the desktop's browser where open_browser says so.
// Returns the status to exit with: 1 where it cannot listen, or where some
// font has edits unsaved when it stops (each said on standard error), else
// 0.
int serve_fonts(std::vector<S_EDIT_FONT> &fonts, int port, bool open_browser);

#endif
