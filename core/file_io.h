// Writing files: through a temporary name and a rename, so that a failed
// write leaves nothing half-written, and checked writes to standard output.
// Errors come back as text; nothing here prints or exits.
#ifndef GLYPHPEEK_FILE_IO_H
#define GLYPHPEEK_FILE_IO_H

#include <string>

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

// Why write_replacing would refuse path, "" where it would not: a folder,
// a device or a pipe, which a rename must not replace. For a verb to refuse
// OUT before its work, as the write would after it.
std::string unreplaceable(const std::string &path);

// Writes all of bytes to fd, a write interrupted by a signal retried;
// false, with errno telling why, when a write fails.
bool write_all(int fd, const std::string &bytes);

// Flushes standard output and tells whether everything written to it went
// out; false with the reason in err after a write error (a full disk).
bool finish_stdout(std::string *err);

#endif
