#include "TextInput.h"

#include "Keys.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaEnum>
#include <QMimeData>
#include <QTest>

namespace TextInput {

QPoint pointAt(QLineEdit *edit, int position)
{
    if (position < 0)
        position = edit->cursorPosition();
    const int y = edit->height() / 2;
    QList<int> xs;
    for (int x = 0; x < edit->width(); ++x)
        if (edit->cursorPositionAt(QPoint(x, y)) == position)
            xs.append(x);
    return xs.isEmpty() ? QPoint(-1, -1) : QPoint(xs.at(xs.size() / 2), y);
}

namespace {

QString toClipboard(const QString &text, QClipboard::Mode mode)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, mode);
    if (clipboard->text(mode) != text)
        return QStringLiteral("the clipboard did not keep the text");
    return {};
}

// A right click through the window, as a real one arrives, so that Qt makes the context
// menu event of it; then a click on the menu's Paste.
QString pasteThroughMenu(QLineEdit *edit)
{
    QWidget *window = edit->window();
    const QPoint at = edit->mapTo(window, edit->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, at);
    QMenu *menu = nullptr;
    if (!QTest::qWaitFor([&menu] {
            return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr;
        }))
        return QStringLiteral("no context menu opened");
    // The entry as Qt names it in the user's language, where its translations are loaded.
    const QString entry = QCoreApplication::translate("QLineEdit", "&Paste");
    QAction *paste = nullptr;
    for (QAction *action : menu->actions())
        if (action->text().startsWith(entry))
            paste = action;
    if (!paste || !paste->isEnabled()) {
        menu->close();
        return paste ? QStringLiteral("the menu's Paste is disabled")
                     : QStringLiteral("the menu has no Paste");
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
    if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }))
        return QStringLiteral("the context menu stayed open");
    return {};
}

// What Qt does with a drop from another program: enter, move and drop at one point, each
// only when the last was accepted. Qt hands a drag only to a widget that accepts drops.
QString drop(QLineEdit *edit, const QString &text, int position)
{
    if (!edit->acceptDrops())
        return {};
    const QPoint at = pointAt(edit, position);
    if (at.x() < 0)
        return QStringLiteral("no point of the field puts the caret at %1").arg(position);
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &enter);
    if (!enter.isAccepted())
        return {};
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &move);
    if (!move.isAccepted())
        return {};
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &dropped);
    return {};
}

QString throughAccessibility(QLineEdit *edit, Way way, const QString &text, int start, int end)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(edit);
    if (!iface)
        return QStringLiteral("the field has no accessible interface");
    if (way == Way::AccessibleValue) {
        iface->setText(QAccessible::Value, text);
        return {};
    }
    QAccessibleEditableTextInterface *editable = iface->editableTextInterface();
    if (!editable)
        return QStringLiteral("the field's accessible interface is not editable");
    if (way == Way::AccessibleInsert)
        editable->insertText(start, text);
    else if (way == Way::AccessibleReplace)
        editable->replaceText(start, end, text);
    else
        editable->deleteText(start, end);
    return {};
}

} // namespace

QByteArray name(Way way)
{
    return QMetaEnum::fromType<Way>().valueToKey(int(way));
}

std::optional<Way> wayNamed(const QString &name)
{
    bool ok = false;
    const int value = QMetaEnum::fromType<Way>().keyToValue(name.toLatin1().constData(), &ok);
    return ok ? std::optional(Way(value)) : std::nullopt;
}

QString unavailable(Way way)
{
    if (way == Way::MiddleClick && !QGuiApplication::clipboard()->supportsSelection())
        return QStringLiteral("no selection clipboard on this platform");
    return {};
}

QString put(QLineEdit *edit, Way way, const QString &text, int start, int end)
{
    switch (way) {
    case Way::Keys:
        for (const QString &k : keyTexts(text))
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, k, Qt::NoModifier);
        return {};
    case Way::CtrlV:
    case Way::ShiftInsert:
        if (QString failed = toClipboard(text, QClipboard::Clipboard); !failed.isEmpty())
            return failed;
        if (way == Way::CtrlV)
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        else
            QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        return {};
    case Way::MenuPaste:
        if (QString failed = toClipboard(text, QClipboard::Clipboard); !failed.isEmpty())
            return failed;
        return pasteThroughMenu(edit);
    case Way::MiddleClick: {
        if (QString failed = unavailable(way); !failed.isEmpty())
            return failed;
        if (QString failed = toClipboard(text, QClipboard::Selection); !failed.isEmpty())
            return failed;
        const QPoint at = pointAt(edit, start);
        if (at.x() < 0)
            return QStringLiteral("no point of the field puts the caret at %1").arg(start);
        QTest::mouseClick(edit, Qt::MiddleButton, {}, at);
        return {};
    }
    case Way::Drop:
        return drop(edit, text, start);
    case Way::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(edit, &commit);
        return {};
    }
    case Way::AccessibleValue:
    case Way::AccessibleInsert:
    case Way::AccessibleReplace:
    case Way::AccessibleDelete:
        return throughAccessibility(edit, way, text, start, end);
    case Way::SetText:
        edit->setText(text);
        return {};
    case Way::Insert:
        edit->insert(text);
        return {};
    }
    return QStringLiteral("the way in %1 names none of the ways").arg(int(way));
}

} // namespace TextInput
