// Writing files: through a temporary name and a rename, so that a failed
// write leaves nothing half-written, and checked writes to standard output.
// Errors come back as text; nothing here prints or exits.
#ifndef GLYPHPEEK_FILE_IO_H
#define GLYPHPEEK_FILE_IO_H

#include "pieces.h"

#include <cstddef>
#include <string>

// A file written a piece at a time, through a temporary file of a short
// name of its own in path's folder, renamed into place only once everything
// is written and synced, and the folder synced after so that the new name
// survives a crash: a failed write leaves no file and the old one, if any,
// as it was. A file replaced keeps its mode, and its owner and group where
// this user may give them (root; an ordinary user only a group of its own);
// a new file gets 0666 less the umask. A symbolic link is written through,
// to what it points to; anything that is not a regular file (a device, a
// pipe, a folder) is refused. Path - writes to standard output.
//
// The first failure, from the opening on, is kept, and the writes after it
// do nothing, so that a maker writes on and out_finish says why at the end.
// The temporary file is removed on any failure, when the S_OUT_FILE goes
// out of scope unfinished, and when a signal ends the program (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ past ulimit -f, and every other
// that would end it and can be caught, but a fault's own such as SIGSEGV),
// which then dies of that signal. One file at a time.
struct S_OUT_FILE {
    std::string temp;   // the temporary file, "" for standard output or none made
    std::string target; // what the rename replaces: path, or what its link points to
    std::string folder; // target's folder, synced after the rename
    int fd = -1;        // where the bytes go; -1 after a failure
    std::string err;    // the first failure, "" while there is none

    S_OUT_FILE() = default;
    ~S_OUT_FILE();
    S_OUT_FILE(const S_OUT_FILE &) = delete;
    S_OUT_FILE &operator=(const S_OUT_FILE &) = delete;
};

// Opens path to be written; false where it cannot be (see err).
bool out_open(S_OUT_FILE *f, const std::string &path);

// Writes the n bytes; false once anything has failed.
bool out_write(S_OUT_FILE *f, const char *bytes, std::size_t n);

// Puts the file in place; false with the first failure in err. Where only
// the sync of the folder fails, the new file is in place and err says so.
bool out_finish(S_OUT_FILE *f, std::string *err);

// The sink (see pieces.h) that writes to the S_OUT_FILE out_file.
bool out_sink(const char *bytes, std::size_t n, void *out_file);

// The sink that writes to standard output's stream (context unused);
// finish_stdout tells whether it all went out.
bool stdout_sink(const char *bytes, std::size_t n, void *context);

// The whole of bytes written to path as out_open, out_write and
// out_finish write it.
bool write_replacing(const std::string &path, const std::string &bytes, std::string *err);

// Why write_replacing would refuse path, "" where it would not: a folder,
// a device or a pipe, which a rename must not replace. For a verb to refuse
// OUT before its work, as the write would after it.
std::string unreplaceable(const std::string &path);

// Writes all of bytes to fd, a write interrupted by a signal retried;
// false, with errno telling why, when a write fails.
bool write_all(int fd, const std::string &bytes);
bool write_all(int fd, const char *bytes, std::size_t n);

// Flushes standard output and tells whether everything written to it went
// out; false with the reason in err after a write error (a full disk).
bool finish_stdout(std::string *err);

#endif
