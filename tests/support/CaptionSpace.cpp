#include "CaptionSpace.h"

#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>
#include <QTableView>

QRect CaptionSpace::line() const
{
    return QRect(space.left(), space.top() + (space.height() - needed.height()) / 2, needed.width(),
                 needed.height());
}

bool CaptionSpace::fits() const
{
    return !text.isEmpty() && needed.width() <= space.width() &&
           needed.height() <= space.height() && control.contains(line());
}

QString CaptionSpace::describe() const
{
    const auto rect = [](QRect r) {
        return QStringLiteral("%1x%2 at %3,%4")
            .arg(r.width())
            .arg(r.height())
            .arg(r.x())
            .arg(r.y());
    };
    return QStringLiteral("\"%1\" in %2 needs %3x%4, has %5, seen in %6")
        .arg(text, font)
        .arg(needed.width())
        .arg(needed.height())
        .arg(rect(space), rect(control));
}

CaptionSpace captionSpace(QWidget *control, int section)
{
    CaptionSpace out;
    QWidget *drawn = control;
    if (auto *label = qobject_cast<QLabel *>(control)) {
        out.text = label->text();
        out.space = label->contentsRect();
    } else if (auto *box = qobject_cast<QGroupBox *>(control)) {
        out.text = box->title();
        QStyleOptionGroupBox opt;
        opt.initFrom(box);
        opt.text = out.text;
        opt.textAlignment = box->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        opt.lineWidth = 1;
        out.space =
            box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
        // The title's room ends where the box's first control begins: below that the
        // control would cover it.
        out.control = box->rect();
        for (const QWidget *child : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible() && child->y() < out.control.bottom() + 1)
                out.control.setBottom(child->y() - 1);
        }
    } else if (auto *button = qobject_cast<QPushButton *>(control)) {
        out.text = button->text();
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = out.text;
        out.space = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
    } else if (auto *view = qobject_cast<QTableView *>(control); view && section >= 0) {
        QHeaderView *header = view->horizontalHeader();
        drawn = header;
        out.text = view->model()->headerData(section, Qt::Horizontal).toString();
        QStyleOptionHeader opt;
        opt.initFrom(header);
        opt.section = section;
        opt.text = out.text;
        opt.rect = QRect(header->sectionViewportPosition(section), 0, header->sectionSize(section),
                         header->height());
        out.space = header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header);
        // A section is cut by the header's end as by its own border.
        out.control = header->rect().intersected(opt.rect);
    } else {
        return out;
    }
    if (out.control.isNull())
        out.control = drawn->rect();
    QString ink = out.text;
    while (ink.endsWith(u' '))
        ink.chop(1);
    const QFontMetrics metrics = drawn->fontMetrics();
    out.needed = QSize(metrics.horizontalAdvance(ink), metrics.height());
    const QFontInfo info(drawn->font());
    out.font = QStringLiteral("%1 %2 px").arg(info.family()).arg(info.pixelSize());
    return out;
}
