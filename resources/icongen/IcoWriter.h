#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

struct IcoImage
{
    QImage image;     // square, at most 256 px
    int bitsPerPixel; // 8 (palettised) or 32 (BGRA)
};

// An .ico file whose images are all uncompressed device-independent bitmaps, each with
// its AND mask, in the order given. Pixels with alpha below 128 become transparent in
// the 8 bpp images; the 32 bpp images keep their alpha and mask out only alpha 0.
QByteArray writeIco(const QList<IcoImage> &images);
