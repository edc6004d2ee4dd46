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

bool CaptionSpace::fits() const
{
    return !text.isEmpty() && needed.width() <= space.width() &&
           needed.height() <= space.height() && control.contains(space);
}

QString CaptionSpace::describe() const
{
    return QStringLiteral("\"%1\" in %2 needs %3x%4, has %5x%6 at %7,%8 in %9x%10")
        .arg(text, font)
        .arg(needed.width())
        .arg(needed.height())
        .arg(space.width())
        .arg(space.height())
        .arg(space.x())
        .arg(space.y())
        .arg(control.width())
        .arg(control.height());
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
