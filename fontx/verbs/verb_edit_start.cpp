// fontx edit runs as a program of its own, fontx-edit: it links the HTTP
// library and what that loads, which would slow every other verb's
// start-up. fontx hands it the verb's arguments.
#include "verbs.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifndef FONTX_EDIT_DIR
#define FONTX_EDIT_DIR "."
#endif

namespace {

// fontx-edit beside this program (a build folder), else where the install
// puts it, relative to this program's folder.
std::string server_path()
{
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "";
    self[n] = '\0';
    std::string folder(self, std::strrchr(self, '/') + 1);
    std::string beside = folder + "fontx-edit";
    if (access(beside.c_str(), X_OK) == 0)
        return beside;
    return folder + FONTX_EDIT_DIR + "/fontx-edit";
}

} // namespace

int verb_edit(int argc, char *argv[])
{
    std::string server = server_path();
    std::vector<char *> args(argv, argv + argc);
    args.push_back(nullptr);
    std::fflush(stdout);
    execv(server.c_str(), args.data());
    return fail(server.empty() ? "fontx-edit" : server,
                std::string("cannot be run: ") + std::strerror(errno) + "; fontx edit needs it installed with fontx");
}
