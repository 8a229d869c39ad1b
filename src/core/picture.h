// picture.h -- the one way pictures come in: size read from the header first, exact colours, no alpha
#ifndef QB_PICTURE_H
#define QB_PICTURE_H

#include <allegro.h>
#include <string>

const int PICTURE_MAX_SIDE = 4096;  // pixels; a wider or higher picture is refused before it is decoded
const int PICTURE_PALETTE_SIZE = 256;

struct PictureColour {
    unsigned char r, g, b;  // full 8 bits a channel
};

// Loads a PNG, BMP or JPEG picture (by the path's extension) in the current colour depth. Colours
// arrive exactly as the file stores them; pixels less than half opaque become the mask colour, and
// no alpha byte is left in the rest. On failure returns NULL and sets why to a message naming the
// file: cannot_load, a format with one %s for the path, when the file is missing, damaged, cut
// short or not a picture; otherwise why it is too large or in a form the decoder cannot draw.
BITMAP *load_picture(const char *path, const char *cannot_load, std::string &why);

// The same, but a failure ends the program with its message and status -1.
BITMAP *load_picture_or_stop(const char *path, const char *cannot_load);

// The last step of load_picture: a picture as decoded (8-bit indices into palette, 15, 16 or 24-bit
// colour, or 32 bits with alpha) in the current colour depth. With has_alpha, pixels less than half
// opaque become the mask colour, unless no pixel has any alpha at all. Takes decoded over: frees it,
// or hands it back when it is already in the current depth. NULL when memory runs out.
BITMAP *in_current_depth(BITMAP *decoded, const PictureColour palette[PICTURE_PALETTE_SIZE], bool has_alpha);

#endif
