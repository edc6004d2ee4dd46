// Draws the program's icon and writes it as the Windows icon file and as the PNG
// sizes of the freedesktop hicolor theme, so that every platform shows the same art.

#include "Artwork.h"
#include "IcoWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

constexpr int themeSizes[] = {16, 24, 32, 48, 256};

// QSaveFile replaces the target only on commit, so a failed write leaves any earlier file as it
// was.
void save(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        throw std::runtime_error(qPrintable(path + QStringLiteral(": ") + file.errorString()));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: %s <file.ico> <hicolor-dir> <png-name>\n", argv[0]);
        return 2;
    }
    try {
        QList<IcoImage> images;
        // The .ico takes the palettised sizes first, then the 32 bpp ones from 256 down, and
        // writeIco keeps that order in its directory. 256 px goes in at 32 bpp only.
        for (int size : {48, 32, 24, 16}) {
            images.append({drawIcon(size), 8});
        }
        for (int size : {256, 48, 32, 24, 16}) {
            images.append({drawIcon(size), 32});
        }
        save(args[1], writeIco(images));

        // Writes one PNG per size under <hicolor-dir>/<size>x<size>/apps/, the same sizes and
        // layout that AppIcon.cpp looks up under its resource path.
        for (int size : themeSizes) {
            const QString dir = QStringLiteral("%1/%2x%2/apps").arg(args[2]).arg(size);
            if (!QDir().mkpath(dir)) {
                throw std::runtime_error(qPrintable(QStringLiteral("cannot create ") + dir));
            }
            const QString path = dir + QLatin1Char('/') + args[3];
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly) || !drawIcon(size).save(&file, "PNG") ||
                !file.commit()) {
                throw std::runtime_error(qPrintable(path + QStringLiteral(": cannot write")));
            }
        }
    } catch (const std::exception &e) {
        // Reached when writeIco rejects an image or a file or directory cannot be written. Nothing
        // written before that point is removed.
        std::fprintf(stderr, "tarvi_icongen: %s\n", e.what());
        return 1;
    }
    return 0;
}
