/*
 * Builds a Windows .ico file in memory. writeIco turns each image into one blob, made of a 40-byte
 * bitmap header, a palette (8 bpp only), the colour bits and a 1-bit AND mask. It then writes a
 * 6-byte file header, one 16-byte directory entry per image and the blobs, in the order given.
 * colourBits builds the palette through buildPalette and nearestIndex. andMask and colourBits use
 * the same transparency rule, through isTransparent.
 */
#include "IcoWriter.h"

#include <QDataStream>
#include <QHash>
#include <QIODevice>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace {

constexpr int bitmapInfoHeaderSize = 40;
constexpr int directoryEntrySize = 16;
constexpr int paletteSize = 256;

int rowStride(int width, int bitsPerPixel)
{
    // Each row is padded to a multiple of 4 bytes. A 24 px mask row at 1 bpp takes (24 + 31) / 32
    // * 4 = 4 bytes, and a 48 px row at 8 bpp takes (384 + 31) / 32 * 4 = 48 bytes.
    return (width * bitsPerPixel + 31) / 32 * 4;
}

bool isTransparent(QRgb pixel, int bitsPerPixel)
{
    // The 8 bpp images keep no alpha, so they cut at half opacity. The 32 bpp images carry their
    // own alpha, so the mask drops only pixels that are fully clear.
    return bitsPerPixel == 8 ? qAlpha(pixel) < 128 : qAlpha(pixel) == 0;
}

// Popularity quantiser: the artwork has a handful of flat colours plus their
// anti-aliased edges, so the most frequent colours cover it well. Entry 0 stays black
// because a masked-out pixel is XORed onto the screen with its colour.
QList<QRgb> buildPalette(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (!isTransparent(pixel, 8)) {
                // Alpha is stripped before counting, so one RGB colour seen at several edge
                // opacities fills a single palette entry.
                ++counts[pixel & RGB_MASK];
            }
        }
    }
    QList<std::pair<QRgb, int>> byCount(counts.keyValueBegin(), counts.keyValueEnd());
    std::sort(byCount.begin(), byCount.end(), [](const auto &a, const auto &b) {
        // Ties are broken by colour value, so the palette does not depend on the hash's iteration
        // order.
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    // Black sits at index 0. If there are more than 255 opaque colours, the rarest ones are
    // dropped and later mapped to their nearest kept colour. A shorter palette is padded with
    // black up to the 256 entries the header declares.
    QList<QRgb> palette{0};
    for (const auto &[colour, count] : byCount) {
        if (palette.size() == paletteSize) {
            break;
        }
        palette.append(colour);
    }
    palette.resize(paletteSize, 0);
    return palette;
}

quint8 nearestIndex(const QList<QRgb> &palette, QRgb colour)
{
    // The search starts at 1, so no opaque pixel is given the entry 0 that transparent pixels
    // keep.
    int best = 1;
    int bestDistance = INT_MAX;
    for (int i = 1; i < palette.size(); ++i) {
        const int dr = qRed(palette[i]) - qRed(colour);
        const int dg = qGreen(palette[i]) - qGreen(colour);
        const int db = qBlue(palette[i]) - qBlue(colour);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return static_cast<quint8>(best);
}

QByteArray andMask(const QImage &image, int bitsPerPixel)
{
    const qsizetype stride = rowStride(image.width(), 1);
    QByteArray mask(stride * image.height(), '\0');
    for (int y = 0; y < image.height(); ++y) {
        // Mask rows are stored bottom-up like the colour rows. A set bit means transparent, and
        // the high bit is the leftmost pixel: x = 9 sets 0x40 in byte 1.
        char *row = mask.data() + (image.height() - 1 - y) * stride;
        for (int x = 0; x < image.width(); ++x) {
            if (isTransparent(image.pixel(x, y), bitsPerPixel)) {
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
            }
        }
    }
    return mask;
}

QByteArray colourBits(const QImage &image, int bitsPerPixel, QByteArray &palette)
{
    const qsizetype stride = rowStride(image.width(), bitsPerPixel);
    QByteArray bits(stride * image.height(), '\0');
    QList<QRgb> colours;
    if (bitsPerPixel == 8) {
        colours = buildPalette(image);
        for (QRgb c : colours) {
            palette.append(static_cast<char>(qBlue(c)));
            palette.append(static_cast<char>(qGreen(c)));
            palette.append(static_cast<char>(qRed(c)));
            palette.append('\0');
        }
    }
    // Each distinct colour is matched against the palette once, and later pixels of that colour
    // reuse the stored index.
    QHash<QRgb, quint8> indexOf;
    for (int y = 0; y < image.height(); ++y) {
        // Bitmaps store the bottom row first.
        char *row = bits.data() + (image.height() - 1 - y) * stride;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (bitsPerPixel == 32) {
                row[x * 4 + 0] = static_cast<char>(qBlue(pixel));
                row[x * 4 + 1] = static_cast<char>(qGreen(pixel));
                row[x * 4 + 2] = static_cast<char>(qRed(pixel));
                row[x * 4 + 3] = static_cast<char>(qAlpha(pixel));
            } else if (!isTransparent(pixel, 8)) {
                const QRgb colour = pixel & RGB_MASK;
                auto it = indexOf.find(colour);
                if (it == indexOf.end()) {
                    it = indexOf.insert(colour, nearestIndex(colours, colour));
                }
                row[x] = static_cast<char>(*it);
            }
        }
    }
    return bits;
}

} // namespace

QByteArray writeIco(const QList<IcoImage> &images)
{
    QList<QByteArray> blobs;
    for (const IcoImage &entry : images) {
        const QImage image = entry.image.convertToFormat(QImage::Format_ARGB32);
        if (image.width() != image.height() || image.width() < 1 || image.width() > 256 ||
            (entry.bitsPerPixel != 8 && entry.bitsPerPixel != 32)) {
            throw std::invalid_argument("icon images must be square, 1 to 256 px, 8 or 32 bpp");
        }
        QByteArray palette;
        const QByteArray colour = colourBits(image, entry.bitsPerPixel, palette);
        const QByteArray mask = andMask(image, entry.bitsPerPixel);

        QByteArray blob;
        QDataStream out(&blob, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out << quint32(bitmapInfoHeaderSize) << qint32(image.width())
            << qint32(image.height() * 2) // colour bitmap and mask, stacked
            << quint16(1) << quint16(entry.bitsPerPixel) << quint32(0) // BI_RGB
            << quint32(colour.size() + mask.size()) << qint32(0) << qint32(0)
            << quint32(entry.bitsPerPixel == 8 ? paletteSize : 0) << quint32(0);
        // For 32 bpp the palette is empty, so the same palette, colour, mask order serves both
        // depths.
        for (const QByteArray &part : {palette, colour, mask}) {
            out.writeRawData(part.constData(), static_cast<int>(part.size()));
        }
        blobs.append(blob);
    }

    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // Reserved, type 1 (icon), then the image count.
    out << quint16(0) << quint16(1) << quint16(images.size());
    // Image data starts after the header and the whole directory. With nine images it starts at 6
    // + 9 * 16 = 150.
    quint32 offset = 6 + directoryEntrySize * images.size();
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int size = images[i].image.width();
        // A byte holds the size, so 256 is written as 0; so is a colour count of 256.
        out << quint8(size == 256 ? 0 : size) << quint8(size == 256 ? 0 : size) << quint8(0)
            << quint8(0) << quint16(1) << quint16(images[i].bitsPerPixel)
            << quint32(blobs[i].size()) << offset;
        offset += blobs[i].size();
    }
    for (const QByteArray &blob : blobs) {
        out.writeRawData(blob.constData(), static_cast<int>(blob.size()));
    }
    return file;
}
