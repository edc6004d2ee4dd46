#include "widgets/Edit.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalBlocker>

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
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

QString TEdit::CpfDigits(const QString &text)
{
    static const QRegularExpression written(
        QStringLiteral("^(?:[0-9]{3}\\.[0-9]{3}\\.[0-9]{3}-[0-9]{2}|[0-9]{11})$"));
    const QString core = text.trimmed();
    if (!written.match(core).hasMatch())
        return QString();
    QString digits = core;
    digits.remove(u'.').remove(u'-');
    return digits;
}

QString TEdit::pasteWanted(const QString &input, qsizetype kept) const
{
    if (!FCpfPaste || fitted(input, kept) == input)
        return input;
    const QString digits = CpfDigits(input);
    return digits.isEmpty() ? input : digits;
}

void TEdit::refused(bool bell)
{
    if (bell)
        QApplication::beep();
    Q_EMIT inputRejected();
}

void TEdit::insertPaste(const QString &wanted, qsizetype kept)
{
    const QString cut = fitted(wanted, kept);
    if (!cut.isEmpty())
        insertAsOneStep(cut);
    if (cut != wanted)
        refused(true);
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
        const qsizetype kept = keptBySelection();
        const QString wanted = pasteWanted(clip, kept);
        if (wanted == clip && fitted(clip, kept) == clip)
            return false;
        insertPaste(wanted, kept);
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
    refused(false);
    key->accept();
    return true;
}

bool TEdit::inputMethod(QInputMethodEvent *e)
{
    const QString commit = e->commitString();
    if (commit.isEmpty())
        return false;
    // Qt keeps input methods away from a read-only field, but takes a commit sent anyway.
    if (isReadOnly()) {
        e->ignore();
        return true;
    }
    const qsizetype kept = qMax<qsizetype>(0, keptBySelection() - e->replacementLength());
    const QString cut = fitted(commit, kept);
    if (cut == commit)
        return false;
    // The composition and the attributes go on as the input method sent them.
    QInputMethodEvent shorter(e->preeditString(), e->attributes());
    shorter.setCommitString(cut, e->replacementStart(), e->replacementLength());
    QLineEdit::event(&shorter);
    e->setAccepted(shorter.isAccepted());
    refused(false);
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
    const qsizetype kept = moved ? keptBySelection() : text().size();
    const QString wanted = pasteWanted(dropped, kept);
    const QString cut = fitted(wanted, kept);
    if (cut == dropped)
        return false;
    if (cut != wanted)
        refused(true);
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
    const qsizetype kept = text().size();
    const QString wanted = pasteWanted(clip, kept);
    if (wanted == clip && fitted(clip, kept) == clip)
        return false;
    deselect();
    insertPaste(wanted, kept);
    e->accept();
    return true;
}

void TEdit::pasteFrom(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    const QString clip = QGuiApplication::clipboard()->text(mode);
    const qsizetype kept = keptBySelection();
    const QString wanted = pasteWanted(clip, kept);
    if (wanted == clip && fitted(clip, kept) == clip && mode == QClipboard::Clipboard)
        paste();
    else
        insertPaste(wanted, kept);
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

namespace {

void dropAccessibilityEvent(QAccessibleEvent *) {}

} // namespace

// QLineEdit begins a new undo step where the caret moves or a selection is replaced, and
// offers no other way to begin one. With no selection to replace, the caret steps aside
// and back, unseen: the moves reach neither the field's signals (its text control, the
// child that tells the field of them, is held silent) nor an assistive tool, which
// would otherwise follow the caret through two moves the user never made.
void TEdit::startUndoStep()
{
    if (hasSelectedText() || text().isEmpty())
        return;
    QObject *control = nullptr;
    for (QObject *child : children())
        if (child->inherits("QWidgetLineControl"))
            control = child;
    const QSignalBlocker silent(control);
    const QAccessible::UpdateHandler listening =
        QAccessible::installUpdateHandler(dropAccessibilityEvent);
    const int at = cursorPosition();
    setCursorPosition(at > 0 ? at - 1 : at + 1);
    setCursorPosition(at);
    QAccessible::installUpdateHandler(listening);
}

void TEdit::replaceAsTyped(int start, int end, const QString &text)
{
    const QString current = this->text();
    start = qBound(0, start, int(current.size()));
    end = qBound(start, end, int(current.size()));
    const qsizetype kept = current.size() - (end - start);
    const QString wanted = pasteWanted(text, kept);
    const QString cut = fitted(wanted, kept);
    if (cut != wanted)
        refused(true);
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
