#include "controls/Edit.h"

#include "controls/LineEditAccessible.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    InstallLineEditAccessibility();
    // QLineEdit starts with no caret position on record and reports the first one it
    // places as a caret move. Unplaced, that comes at the first focus-in, and reaches a
    // screen reader before the focus does: Orca then takes the field as focused without
    // a word. QLineEdit's own maxLength, which this class leaves alone, would have placed
    // it here, as setting any text does.
    setCursorPosition(0);
}

void TEdit::setTypingLimit(int length)
{
    FTypingLimit = qMax(0, length);
}

QString TEdit::fitted(const QString &input, qsizetype kept) const
{
    const qsizetype room = qMax<qsizetype>(0, FTypingLimit - kept);
    if (input.size() <= room)
        return input;
    const bool splitsPair =
        room > 0 && input.at(room - 1).isHighSurrogate() && input.at(room).isLowSurrogate();
    return input.left(splitsPair ? room - 1 : room);
}

qsizetype TEdit::keptBySelection() const
{
    return text().size() - (hasSelectedText() ? selectionLength() : 0);
}

// Whether QLineEdit would insert the key's text: a printable character, a formatting one
// (ZWJ and the like, typed with Ctrl+Shift on Windows) or one of private use, but no
// Ctrl or Ctrl+Shift shortcut.
bool TEdit::keyInserts(const QKeyEvent *key) const
{
    const QString t = key->text();
    if (t.isEmpty())
        return false;
    const QChar c = t.front();
    if (c.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse ||
           (c.isHighSurrogate() && t.size() > 1 && t.at(1).isLowSurrogate());
}

bool TEdit::keyPress(QKeyEvent *key)
{
    if (isReadOnly())
        return false;
    if (key->matches(QKeySequence::Paste)) {
        // Ctrl+Shift+Insert pastes the selection where the desktop has one.
        const bool selection = key->key() == Qt::Key_Insert &&
                               key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                               QGuiApplication::clipboard()->supportsSelection();
        const QString clip = QGuiApplication::clipboard()->text(selection ? QClipboard::Selection
                                                                          : QClipboard::Clipboard);
        const QString cut = fitted(clip, keptBySelection());
        if (cut == clip)
            return false;
        if (!cut.isEmpty())
            insertAsOneStep(cut);
        key->accept();
        return true;
    }
    if (!keyInserts(key))
        return false;
    const QString cut = fitted(key->text(), keptBySelection());
    if (cut == key->text())
        return false;
    // A character that does not fit is refused, and the text and its selection stay.
    if (!cut.isEmpty()) {
        QKeyEvent shorter(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                          key->nativeVirtualKey(), key->nativeModifiers(), cut, key->isAutoRepeat(),
                          key->count(), key->device());
        QLineEdit::event(&shorter);
    }
    key->accept();
    return true;
}

bool TEdit::inputMethod(QInputMethodEvent *e)
{
    const QString commit = e->commitString();
    if (commit.isEmpty() || isReadOnly())
        return false;
    const qsizetype kept = qMax<qsizetype>(0, keptBySelection() - e->replacementLength());
    const QString cut = fitted(commit, kept);
    if (cut == commit)
        return false;
    // The composition and the attributes go on as the input method sent them.
    QInputMethodEvent shorter(e->preeditString(), e->attributes());
    shorter.setCommitString(cut, e->replacementStart(), e->replacementLength());
    QLineEdit::event(&shorter);
    e->setAccepted(shorter.isAccepted());
    return true;
}

bool TEdit::drop(QDropEvent *e)
{
    const QMimeData *data = e->mimeData();
    if (isReadOnly() || !data || !data->hasText())
        return false;
    // Text moved within the field leaves its old place.
    const bool moved = e->source() == this && e->dropAction() == Qt::MoveAction;
    const QString dropped = data->text();
    const QString cut = fitted(dropped, moved ? keptBySelection() : text().size());
    if (cut == dropped)
        return false;
    if (cut.isEmpty()) {
        e->ignore();
        return true;
    }
    QMimeData shorterData;
    shorterData.setText(cut);
    QDropEvent shorter(e->position(), e->possibleActions(), &shorterData, e->buttons(),
                       e->modifiers(), e->type());
    shorter.setDropAction(e->dropAction());
    QLineEdit::dropEvent(&shorter);
    e->setDropAction(shorter.dropAction());
    e->setAccepted(shorter.isAccepted());
    return true;
}

// The middle button pastes the selection where the desktop has one, as QLineEdit does:
// at the caret the press put, with nothing selected.
bool TEdit::middleRelease(QMouseEvent *e)
{
    if (e->button() != Qt::MiddleButton || isReadOnly() ||
        !QGuiApplication::clipboard()->supportsSelection())
        return false;
    const QString clip = QGuiApplication::clipboard()->text(QClipboard::Selection);
    const QString cut = fitted(clip, text().size());
    if (cut == clip)
        return false;
    deselect();
    if (!cut.isEmpty())
        insertAsOneStep(cut);
    e->accept();
    return true;
}

void TEdit::pasteFrom(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    const QString clip = QGuiApplication::clipboard()->text(mode);
    const QString cut = fitted(clip, keptBySelection());
    if (cut == clip && mode == QClipboard::Clipboard)
        paste();
    else if (!cut.isEmpty())
        insertAsOneStep(cut);
}

// QLineEdit's own paste makes its insert an undo step of its own; an insert of a cut
// text is made one the same way, so that Undo takes back that paste alone, and not the
// typing before or after it.
void TEdit::insertAsOneStep(const QString &text)
{
    startUndoStep();
    insert(text);
    startUndoStep();
}

// QLineEdit begins a new undo step where the caret moves or a selection is replaced;
// with no selection to replace, the caret steps aside and back.
void TEdit::startUndoStep()
{
    if (hasSelectedText() || text().isEmpty())
        return;
    const int at = cursorPosition();
    setCursorPosition(at > 0 ? at - 1 : at + 1);
    setCursorPosition(at);
}

void TEdit::replaceAsTyped(int start, int end, const QString &text)
{
    const QString current = this->text();
    start = qBound(0, start, int(current.size()));
    end = qBound(start, end, int(current.size()));
    const QString cut = fitted(text, current.size() - (end - start));
    if (cut.isEmpty() && start == end)
        return;
    QString changed = current;
    changed.replace(start, end - start, cut);
    if (changed != current)
        setText(changed);
}

bool TEdit::event(QEvent *e)
{
    bool handled = false;
    switch (e->type()) {
    case QEvent::KeyPress:
        handled = keyPress(static_cast<QKeyEvent *>(e));
        break;
    case QEvent::InputMethod:
        handled = inputMethod(static_cast<QInputMethodEvent *>(e));
        break;
    case QEvent::MouseButtonRelease:
        handled = middleRelease(static_cast<QMouseEvent *>(e));
        break;
    case QEvent::Drop:
        handled = drop(static_cast<QDropEvent *>(e));
        break;
    default:
        break;
    }
    return handled || QLineEdit::event(e);
}

void TEdit::contextMenuEvent(QContextMenuEvent *e)
{
    // The menu's paste is QLineEdit's own, past the limit; this one meets it. The entry
    // is found by what it is wired to, which no translation of its text changes.
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction *action : menu->actions()) {
        // Qt wires it by name in some versions and by pointer in others.
        const bool pastes = disconnect(action, &QAction::triggered, this, &QLineEdit::paste) ||
                            disconnect(action, SIGNAL(triggered()), this, SLOT(paste()));
        if (pastes)
            connect(action, &QAction::triggered, this,
                    [this] { pasteFrom(QClipboard::Clipboard); });
    }
    menu->popup(e->globalPos());
    e->accept();
}
