// The file chores of fontx: reading a font file whole with a clear error,
// writing a file through a temporary name and a rename, and checked writes
// to standard output. Errors come back as text; nothing here prints or exits.
#ifndef GLYPHPEEK_FILE_IO_H
#define GLYPHPEEK_FILE_IO_H

#include <cstddef>
#include <string>
#include <vector>

// Reads the whole file at path (- for standard input) into bytes, refusing
// files of more than max bytes. On failure returns false with the reason in
// err ("No such file or directory", "Is a directory", "larger than 64 MiB").
bool read_whole(const std::string &path, std::size_t max, std::vector<unsigned char> *bytes, std::string *err);

// The longest line read_lines takes; a longer one is refused.
constexpr std::size_t LINE_MAX_BYTES = 1u << 20;

// Reads a text file (- for standard input) a piece of about 128 KiB at a
// time, so that a large one is never held whole and each piece is still in
// the processor's cache while take reads it: each piece ends with a line
// feed, but the last, and take gets them in order. take returns false
// to stop the reading; so does read_lines, then with err empty. On failure
// returns false with the reason in err.
bool read_lines(const std::string &path, bool (*take)(const char *piece, std::size_t size, void *context),
                void *context, std::string *err);

// Reads a font file as the fontx verbs do: whole, at most FONTX_MAX_FILE
// bytes ("larger than 64 MiB: not a FONTX file"), into an image
// zero-padded to at least HEADER_MAX bytes. size is the file's own length.
bool load_font(const std::string &path, std::vector<unsigned char> *image, std::size_t *size, std::string *err);

// Writes bytes to path through a temporary file of a short name of its own
// in path's folder, renamed into place only once everything is written and
// synced, and the folder synced after so that the new name survives a
// crash: a failed write leaves no file and the old one, if any, as it was.
// A file replaced keeps its mode, and its owner and group where this user
// may give them (root; an ordinary user only a group of its own); a new
// file gets 0666 less the umask. A symbolic link is written through, to
// what it points to; anything that is not a regular file (a device, a pipe,
// a folder) is refused. Path - writes to standard output. Where only the
// sync of the folder fails, the new file is in place and err says so.
bool write_replacing(const std::string &path, const std::string &bytes, std::string *err);

// Writes all of bytes to fd, a write interrupted by a signal retried;
// false, with errno telling why, when a write fails.
bool write_all(int fd, const std::string &bytes);

// Flushes standard output and tells whether everything written to it went
// out; false with the reason in err after a write error (a full disk).
bool finish_stdout(std::string *err);

#endif
