#include "font_image.h"

#include "font.h"

#include <cstdio>
#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#include <sys/stat.h>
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
#ifdef __linux__
    // A regular file is mapped over the image instead of copied into it:
    // taking a megabyte of fresh pages costs more than all the rest of a
    // run that only reports. The bytes past the file's end stay zero.
    struct stat st;
    if (fstat(fileno(fp), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        std::size_t size = static_cast<std::size_t>(st.st_size) < IMAGE_SIZE ? st.st_size : IMAGE_SIZE;
        if (mmap(image, size, PROT_READ, MAP_PRIVATE | MAP_FIXED, fileno(fp), 0) != MAP_FAILED) {
            std::fclose(fp);
            *nread = size;
            return true;
        }
    }
#endif
    *nread = std::fread(image, 1, IMAGE_SIZE, fp);
    bool read = !std::ferror(fp);
    std::fclose(fp);
    return read;
}
