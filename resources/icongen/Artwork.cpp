#include "Artwork.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor cardColor(0x1f, 0x5f, 0xa8);
const QColor inkColor(0xff, 0xff, 0xff);
const QColor accentColor(0xf5, 0x9e, 0x0b);

struct Layout
{
    qreal grid;
    QRectF card;
    qreal cardRadius;
    QPointF headCentre;
    qreal headRadius;
    QRectF body; // the upper half of this ellipse is the shoulders
    QList<QRectF> rows;
};

// Drawn on a 16-unit grid so that edges fall on pixel borders at 16 px: the fine
// layout's thin strokes would blur into a smudge at that size.
const Layout smallLayout{16,
                         QRectF(0, 2, 16, 12),
                         2,
                         QPointF(5, 6),
                         2,
                         QRectF(2, 9, 6, 6),
                         {QRectF(9, 4, 5, 2), QRectF(9, 7, 5, 2), QRectF(9, 10, 3, 2)}};

const Layout largeLayout{
    256,
    QRectF(12, 36, 232, 184),
    30,
    QPointF(80, 104),
    30,
    QRectF(34, 146, 92, 92),
    {QRectF(146, 82, 76, 18), QRectF(146, 120, 76, 18), QRectF(146, 158, 52, 18)}};

} // namespace

QImage drawIcon(int size)
{
    const Layout &layout = size <= 24 ? smallLayout : largeLayout;

    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / layout.grid, size / layout.grid);
        painter.setPen(Qt::NoPen);

        painter.setBrush(cardColor);
        painter.drawRoundedRect(layout.card, layout.cardRadius, layout.cardRadius);

        painter.setBrush(inkColor);
        painter.drawEllipse(layout.headCentre, layout.headRadius, layout.headRadius);
        QPainterPath shoulders;
        shoulders.moveTo(layout.body.left(), layout.body.center().y());
        shoulders.arcTo(layout.body, 180, -180);
        shoulders.closeSubpath();
        painter.drawPath(shoulders);

        const qreal rowRadius = layout.rows.front().height() / 2;
        for (qsizetype i = 0; i < layout.rows.size(); ++i) {
            // The first row stands for the selected entry of the list.
            painter.setBrush(i == 0 ? accentColor : inkColor);
            painter.drawRoundedRect(layout.rows[i], rowRadius, rowRadius);
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}
