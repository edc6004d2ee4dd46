#include "BoxWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

BoxWatcher::BoxWatcher(int closeKey, QObject *parent) : QObject(parent), FCloseKey(closeKey)
{
    FTimer.setInterval(5);
    connect(&FTimer, &QTimer::timeout, this, &BoxWatcher::poll);
    FTimer.start();
}

void BoxWatcher::drainEvents()
{
    for (int round = 0; round < 2; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QStringList BoxWatcher::texts() const
{
    QStringList out;
    for (const SeenBox &b : FBoxes)
        out << b.text;
    return out;
}

void BoxWatcher::poll()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box == FLast)
        return;
    FLast = box;
    SeenBox seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    for (QAbstractButton *b : box->buttons())
        seen.buttons << b->text();
    seen.geometry = box->frameGeometry();
    if (QWidget *before = QApplication::focusWidget(); before && before->window() != box)
        seen.focusBefore = before->objectName();
    FBoxes << seen;
    if (onBox)
        onBox(box);
    if (FCloseKey != 0 && box->isVisible())
        QTest::keyClick(box, static_cast<Qt::Key>(FCloseKey));
}
