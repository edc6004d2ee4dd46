#include "DockLayout.h"

#include <QWidget>

TDockLayout::TDockLayout(QWidget *parent) : QLayout(parent) {}

TDockLayout::~TDockLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TDockLayout::addItem(QLayoutItem *item)
{
    FItems.append(item);
    invalidate();
}

int TDockLayout::count() const
{
    return int(FItems.size());
}

QLayoutItem *TDockLayout::itemAt(int index) const
{
    return FItems.value(index);
}

QLayoutItem *TDockLayout::takeAt(int index)
{
    if (index < 0 || index >= FItems.size())
        return nullptr;
    QLayoutItem *item = FItems.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations TDockLayout::expandingDirections() const
{
    return Qt::Horizontal | Qt::Vertical;
}

bool TDockLayout::docked(const QLayoutItem *item)
{
    return item->minimumSize().width() == item->maximumSize().width();
}

QSize TDockLayout::sizeHint() const
{
    QSize hint;
    for (const QLayoutItem *item : FItems) {
        if (item->isEmpty())
            continue;
        const QSize size = docked(item) ? item->minimumSize() : item->sizeHint();
        hint = QSize(hint.width() + size.width(), qMax(hint.height(), size.height()));
    }
    const QMargins m = contentsMargins();
    return hint.grownBy(m);
}

QSize TDockLayout::minimumSize() const
{
    // Only the docked controls need room; the others may shrink to nothing.
    int width = 0;
    for (const QLayoutItem *item : FItems) {
        if (!item->isEmpty() && docked(item))
            width += item->minimumSize().width();
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), m.top() + m.bottom());
}

void TDockLayout::place(QLayoutItem *item, QRect rect)
{
    // A widget is placed as given: QWidgetItem would keep it from starting left of the
    // layout's rectangle, and the docked box must keep its width there.
    if (QWidget *widget = item->widget())
        widget->setGeometry(rect);
    else
        item->setGeometry(rect);
}

void TDockLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());

    int dockedWidth = 0;
    int filling = 0;
    for (const QLayoutItem *item : FItems) {
        if (item->isEmpty())
            continue;
        if (docked(item))
            dockedWidth += item->minimumSize().width();
        else
            ++filling;
    }
    const int rest = qMax(0, area.width() - dockedWidth);
    int left = area.left();
    // The docked controls end at the right edge, whatever the width.
    int right = area.left() + area.width() - dockedWidth;
    int shared = 0;
    for (QLayoutItem *item : FItems) {
        if (item->isEmpty())
            continue;
        if (docked(item)) {
            const int width = item->minimumSize().width();
            place(item, QRect(right, area.top(), width, area.height()));
            right += width;
        } else {
            // The first filling controls take the odd pixels.
            const int width = rest / filling + (shared < rest % filling ? 1 : 0);
            ++shared;
            place(item, QRect(left, area.top(), width, area.height()));
            left += width;
        }
    }
}
