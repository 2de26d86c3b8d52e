/*
 * Makes a zeroed buffer and fills its front from a file; load_image clears nothing, so the zeros
 * past the file's end depend on a fresh image.
 */
#include "font_image.h"

#include "font.h"

#include <cstdio>
#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

unsigned char *new_image()
{
#ifdef __linux__
    // Fresh anonymous pages are zero, and only those used are ever taken.
    void *p = mmap(nullptr, IMAGE_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p != MAP_FAILED ? static_cast<unsigned char *>(p) : nullptr;
#else
    return static_cast<unsigned char *>(std::calloc(IMAGE_SIZE, 1));
#endif
}

bool load_image(const char *path, unsigned char *image, std::size_t *nread)
{
    std::FILE *fp = std::fopen(path, "rb");
    if (fp == nullptr)
        return false;
    *nread = std::fread(image, 1, IMAGE_SIZE, fp);
    // A short count is normal for a small file, so only the error flag marks failure.
    bool read = !std::ferror(fp);
    std::fclose(fp);
    return read;
}
