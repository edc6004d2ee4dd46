#include "AppIcon.h"

#include <QFile>
#include <QIconEngine>

#include <optional>

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 256};

QString fileOfSize(int size)
{
    return QStringLiteral(":/icons/%1x%1/apps/tarvi-quenda.png").arg(size);
}

QIcon decodedIcon()
{
    QIcon icon;
    for (int size : kSizes)
        icon.addFile(fileOfSize(size), QSize(size, size));
    return icon;
}

// Qt's own icon decodes every file as soon as it is added, which cost several percent of
// start-up, while a platform that shows no window icon (offscreen among them) never asks
// for a pixel of it. This engine answers what the file names alone tell and builds Qt's
// icon at the first request for pixels, answering from it from then on.
class DeferredIconEngine : public QIconEngine
{
public:
    DeferredIconEngine() = default;

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        decoded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return decoded().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return decoded().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        // QIcon hands the engine the size in device pixels; the icon asks for it in
        // device-independent ones.
        return decoded().pixmap(size / scale, scale, mode, state);
    }
    void addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        decoded().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode,
                 QIcon::State state) override
    {
        decoded().addFile(fileName, size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        if (FDecoded)
            return FDecoded->availableSizes(mode, state);
        // Every file was added in the normal mode and the off state, and lists its size.
        QList<QSize> sizes;
        if (mode != QIcon::Normal || state != QIcon::Off)
            return sizes;
        for (int size : kSizes) {
            if (QFile::exists(fileOfSize(size)))
                sizes << QSize(size, size);
        }
        return sizes;
    }
    bool isNull() override
    {
        return FDecoded ? FDecoded->isNull() : availableSizes(QIcon::Normal, QIcon::Off).isEmpty();
    }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    QIconEngine *clone() const override { return new DeferredIconEngine(*this); }

private:
    DeferredIconEngine(const DeferredIconEngine &other) = default;

    QIcon &decoded()
    {
        if (!FDecoded)
            FDecoded = decodedIcon();
        return *FDecoded;
    }

    std::optional<QIcon> FDecoded;
};

} // namespace

QIcon applicationIcon()
{
    return QIcon(new DeferredIconEngine);
}
