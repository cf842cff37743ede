#pragma once

#include <QRgb>

// One image carried inside the program, compressed: a 4-byte big-endian
// length, then a zlib stream of the raw pixel rows.
struct EmbedImage {
    int width;
    int height;
    int depth;
    const unsigned char *data;
    unsigned long compressed;
    int numColors;
    const QRgb *colorTable;
    bool alpha;
    const char *name;
};
