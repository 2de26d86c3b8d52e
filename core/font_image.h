// glyphpeek's file image: the first 1 MiB of a font file in memory, zero
// past the file's end. Nothing here prints or exits.
#ifndef GLYPHPEEK_FONT_IMAGE_H
#define GLYPHPEEK_FONT_IMAGE_H

#include <cstddef>

// A zeroed image of IMAGE_SIZE bytes, so that a file shorter than its header
// reports zeros rather than stale memory; nullptr when there is no memory.
unsigned char *new_image();

// Takes up to the first IMAGE_SIZE bytes of the file at path into image,
// as one read, and sets *nread to their count. False where the file cannot
// be opened, or opens but cannot be read (a directory).
bool load_image(const char *path, unsigned char *image, std::size_t *nread);

#endif
