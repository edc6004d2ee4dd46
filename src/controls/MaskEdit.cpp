#include "controls/MaskEdit.h"

#include "controls/Dialogs.h"
#include "controls/LineEditAccessible.h"
#include "controls/PressFocusGuard.h"
#include "runtime/DateUtils.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTimer>

#include <functional>

TMaskEdit::TMaskEdit(QWidget *parent) : QLineEdit(parent)
{
    // A drop would be inserted by QLineEdit itself, past every rule of the mask.
    setAcceptDrops(false);
    setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
    InstallLineEditAccessibility();
    connect(this, &QLineEdit::textEdited, this, &TMaskEdit::textEditedOutside);
    connect(this, &QLineEdit::textChanged, this, &TMaskEdit::textChangedOutside);
    setEditMask(QString());
}

TMaskEdit::~TMaskEdit()
{
    if (FPressGuard)
        FPressGuard->release(this);
}

void TMaskEdit::setEditMask(const QString &mask)
{
    FEngine.SetEditMask(TMaskEngine::InDateOrder(mask));
    FEntryContent = FEngine.Content();
    setMaxLength(qMax(1, FEngine.Length()));
    render();
}

void TMaskEdit::followDateOrder()
{
    // What Esc puts back moves with the parts as well.
    TMaskEngine entry(FEngine.EditMask());
    entry.SetContent(FEntryContent);
    if (!FEngine.FollowDateOrder())
        return;
    entry.FollowDateOrder();
    FEntryContent = entry.Content();
}

void TMaskEdit::SetText(const QString &text)
{
    FEngine.SetText(text);
    FEntryContent = FEngine.Content();
    render();
}

void TMaskEdit::Clear()
{
    FEngine.Clear();
    FEntryContent = FEngine.Content();
    render();
}

bool TMaskEdit::ValidateEdit()
{
    takeSelection();
    const int blank = FEngine.FirstBlankRequired();
    if (!FEngine.Edited() || blank < 0)
        return true;
    QApplication::beep();
    FEngine.SetCursor(blank);
    render();
    ShowErrorBox(QStringLiteral("Invalid input value.  Use escape key to abandon changes"));
    return false;
}

bool TMaskEdit::allowLeave()
{
    takeSelection();
    return !FEngine.Edited() || ValidateEdit();
}

bool TMaskEdit::leaveWouldBeRefused()
{
    takeSelection();
    return FEngine.Edited() && FEngine.FirstBlankRequired() >= 0;
}

// Qt's setFocus gives the control being left no way to keep the focus: the move can only
// be undone once it is over. Undoing it inside focusOutEvent, in the middle of Qt's own
// move, ends with the accessibility bridge announcing the focus on the control it was
// taken from, or, with the box shown there, with no focus at all; so the focus comes
// back, and the box shows, once the move has run its course.
void TMaskEdit::refuseLeaveAfterTheMove()
{
    FRefusalQueued = false;
    if (!leaveWouldBeRefused() || !isVisible() || !isEnabled())
        return;
    if (!hasFocus()) {
        // While the window is inactive the focus arrives only with the activation.
        FReturning = true;
        setFocus(Qt::OtherFocusReason);
    }
    ValidateEdit();
}

// Only an edited field can refuse to be left, so only then is it asked about the presses
// in its window. It stays the window's focus widget while a box or a menu has the
// keyboard, and a quick click right after the box closes is still its to refuse.
void TMaskEdit::watchPresses()
{
    TPressFocusGuard *guard = nullptr;
    if (isModified() && window()->focusWidget() == this)
        guard = TPressFocusGuard::of(window()->windowHandle());
    if (guard == FPressGuard)
        return;
    if (FPressGuard)
        FPressGuard->release(this);
    FPressGuard = guard;
    if (guard)
        guard->askBeforeLeaving(this, [this] { return allowLeave(); });
}

// The engine is the truth for the content; the caret, the selection and the modified
// flag may also have been changed by QLineEdit (mouse, a setText of the same text) or by
// a caller, so they are read back before each use.
void TMaskEdit::takeSelection()
{
    FEngine.SetEdited(isModified());
    const int cursor = cursorPosition();
    int anchor = cursor;
    if (hasSelectedText())
        anchor = cursor == selectionStart() ? selectionEnd() : selectionStart();
    FEngine.SetSelection(anchor, cursor);
}

void TMaskEdit::render()
{
    const QScopedValueRollback<bool> rendering(FRendering, true);
    const QString shown = FEngine.DisplayText();
    if (QLineEdit::text() != shown)
        QLineEdit::setText(shown);
    setModified(FEngine.Edited());
    if (FEngine.HasSelection())
        setSelection(FEngine.Anchor(), FEngine.Cursor() - FEngine.Anchor());
    else
        setCursorPosition(FEngine.Cursor());
    watchPresses();
}

// Reached only when the text changed without the engine: QLineEdit's own setText
// called through a base pointer, the way a caller that sees only a line edit sets the
// program's text. It is taken as SetText takes it.
void TMaskEdit::textChangedOutside(const QString &text)
{
    if (FRendering)
        return;
    if (FEditHandled) {
        FEditHandled = false;
        return;
    }
    SetText(text);
}

// QLineEdit's other editing calls through a base pointer (insert, del, backspace,
// paste, cut): the stretch they changed is replaced by the typing rules, as a paste
// over that stretch would be.
void TMaskEdit::textEditedOutside(const QString &text)
{
    if (FRendering)
        return;
    FEditHandled = true;
    // QLineEdit::clear() empties the text as an edit; for the field it is Clear().
    if (text.isEmpty()) {
        Clear();
        return;
    }
    const QString shown = FEngine.DisplayText();
    qsizetype head = 0;
    while (head < shown.size() && head < text.size() && shown.at(head) == text.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < shown.size() - head && tail < text.size() - head &&
           shown.at(shown.size() - 1 - tail) == text.at(text.size() - 1 - tail))
        ++tail;
    replaceAsTyped(int(head), int(shown.size() - tail), text.mid(head, text.size() - head - tail));
}

void TMaskEdit::replaceAsTyped(int start, int end, const QString &text)
{
    const int anchor = FEngine.Anchor();
    const int cursor = FEngine.Cursor();
    FEngine.SetSelection(start, end);
    bool accepted = true;
    if (text.isEmpty())
        FEngine.DeleteSelection();
    else
        accepted = FEngine.Paste(text);
    if (!accepted) {
        FEngine.SetSelection(anchor, cursor);
        QApplication::beep();
    }
    render();
}

void TMaskEdit::selectAsTyped(int anchor, int cursor)
{
    FEngine.SetSelection(anchor, cursor);
    render();
}

// What was typed, as a tool reads it: the text up to the last filled position and the
// separators right after it ("25/12/" for "25/12/____"), a blank before that as a space,
// and nothing at all while the field is empty. It is what the field shows, cut short, so
// the offsets of the caret and the selection mean the same in both.
QString TMaskEdit::accessibleValue() const
{
    const QString shown = FEngine.DisplayText();
    const QString &content = FEngine.Content();
    int end = 0;
    for (int i = 0; i < FEngine.Length(); ++i)
        if (FEngine.IsEditable(i) && content.at(i) != u' ')
            end = i + 1;
    if (end == 0)
        return QString();
    while (end < FEngine.Length() && !FEngine.IsEditable(end))
        ++end;
    QString value = shown.left(end);
    for (int i = 0; i < end; ++i)
        if (FEngine.IsEditable(i) && content.at(i) == u' ')
            value[i] = u' ';
    return value;
}

// The parts of a date picture in words, in the order the user's settings give them
// ("dia/mês/ano"); empty for any other mask.
QString TMaskEdit::datePartWords() const
{
    if (!FEngine.IsDatePicture())
        return QString();
    QStringList words;
    if (IsYearFirst(FormatSettings))
        words = {QStringLiteral("ano"), QStringLiteral("mês"), QStringLiteral("dia")};
    else if (IsDayFirst(FormatSettings))
        words = {QStringLiteral("dia"), QStringLiteral("mês"), QStringLiteral("ano")};
    else
        words = {QStringLiteral("mês"), QStringLiteral("dia"), QStringLiteral("ano")};
    return words.join(FormatSettings.DateSeparator);
}

void TMaskEdit::typeText(const QString &text)
{
    bool refused = false;
    for (const QChar c : text)
        if (!FEngine.TypeChar(c))
            refused = true;
    if (refused)
        QApplication::beep();
}

void TMaskEdit::pasteFrom(QClipboard::Mode mode)
{
    if (!FEngine.Paste(QGuiApplication::clipboard()->text(mode)))
        QApplication::beep();
    render();
}

void TMaskEdit::copySelection()
{
    if (FEngine.HasSelection())
        QGuiApplication::clipboard()->setText(FEngine.SelectedText());
}

void TMaskEdit::cutSelection()
{
    copySelection();
    FEngine.DeleteSelection();
    render();
}

// Tab and Shift+Tab reach this hook before the focus moves (QWidget's own test of the
// key, without Ctrl or Alt); a refusal counts as handled, so the key goes no further and
// the focus stays.
bool TMaskEdit::focusNextPrevChild(bool next)
{
    return !allowLeave() || QLineEdit::focusNextPrevChild(next);
}

void TMaskEdit::keyPressEvent(QKeyEvent *e)
{
    takeSelection();
    const bool extend = e->modifiers() & Qt::ShiftModifier;
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);

    if (e->matches(QKeySequence::Cut)) {
        cutSelection();
    } else if (e->matches(QKeySequence::Copy)) {
        copySelection();
    } else if (e->matches(QKeySequence::Paste)) {
        pasteFrom(QClipboard::Clipboard);
    } else if (e->matches(QKeySequence::SelectAll)) {
        FEngine.SelectAll();
    } else if (e->matches(QKeySequence::MoveToPreviousChar) ||
               e->matches(QKeySequence::SelectPreviousChar)) {
        FEngine.MoveLeft(extend);
    } else if (e->matches(QKeySequence::MoveToNextChar) ||
               e->matches(QKeySequence::SelectNextChar)) {
        FEngine.MoveRight(extend);
    } else if (e->matches(QKeySequence::MoveToStartOfLine) ||
               e->matches(QKeySequence::MoveToStartOfDocument) ||
               e->matches(QKeySequence::SelectStartOfLine) ||
               e->matches(QKeySequence::SelectStartOfDocument)) {
        FEngine.MoveHome(extend);
    } else if (e->matches(QKeySequence::MoveToEndOfLine) ||
               e->matches(QKeySequence::MoveToEndOfDocument) ||
               e->matches(QKeySequence::SelectEndOfLine) ||
               e->matches(QKeySequence::SelectEndOfDocument)) {
        FEngine.MoveEnd(extend);
    } else {
        switch (e->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            break;
        case Qt::Key_Escape:
            if (!FEngine.Edited()) {
                e->ignore();
                return;
            }
            FEngine.SetContent(FEntryContent);
            FEngine.SetEdited(false);
            FEngine.SelectAll();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (ValidateEdit())
                QLineEdit::keyPressEvent(e); // returnPressed, and the key goes on
            return;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            if (mods != Qt::NoModifier) {
                e->ignore();
                return;
            }
            if (e->key() == Qt::Key_Backspace)
                FEngine.Backspace();
            else
                FEngine.Delete();
            break;
        default: {
            const QString text = e->text();
            // Ctrl with a character is a shortcut; Ctrl+Alt is AltGr on Windows.
            const bool shortcut =
                (mods & (Qt::ControlModifier | Qt::MetaModifier)) && !(mods & Qt::AltModifier);
            if (text.isEmpty() || !text.at(0).isPrint() || shortcut) {
                e->ignore();
                return;
            }
            typeText(text);
            break;
        }
        }
    }
    render();
    e->accept();
}

void TMaskEdit::inputMethodEvent(QInputMethodEvent *e)
{
    // No composition is shown: what the input method commits is typed like keys.
    takeSelection();
    if (!e->commitString().isEmpty()) {
        typeText(e->commitString());
        render();
    }
    e->accept();
}

void TMaskEdit::focusInEvent(QFocusEvent *e)
{
    takeSelection();
    QLineEdit::focusInEvent(e);
    const bool visitGoesOn = FVisitGoesOn;
    const bool returning = FReturning;
    FVisitGoesOn = false;
    FReturning = false;
    if (returning) {
        // Back after a refused leave: the same visit, the content and its edited state
        // as they were.
        render();
        return;
    }
    switch (e->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        // Back from a box or a menu (the field's own error box among them): the same
        // visit goes on, so Esc must still reach what the field held before it. But
        // when the focus was sent here while the window was inactive (a command moved
        // it after its box), this is a new visit that only arrives late.
        if (visitGoesOn)
            break;
        FEntryContent = FEngine.Content();
        FEngine.SelectAll();
        break;
    case Qt::MouseFocusReason:
        // The press that gave the focus places the cursor.
        FEntryContent = FEngine.Content();
        break;
    default:
        FEntryContent = FEngine.Content();
        FEngine.SelectAll();
        break;
    }
    render();
}

void TMaskEdit::focusOutEvent(QFocusEvent *e)
{
    FVisitGoesOn =
        e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
    QLineEdit::focusOutEvent(e);
    takeSelection();
    watchPresses();
    // Tab, Enter and a press are judged before the focus moves. Any other way to another
    // control of this window, an assistive tool's focus move among them (Qt carries it out
    // as a plain setFocus on the target), is judged now. The window losing the activation
    // keeps the visit; with no focus widget left the window is closing or the field going
    // away, and it is left as it is.
    const QWidget *to = QApplication::focusWidget();
    if (FVisitGoesOn || FRefusalQueued || !to || to == this || to->window() != window() ||
        !leaveWouldBeRefused())
        return;
    FRefusalQueued = true;
    QTimer::singleShot(0, this, &TMaskEdit::refuseLeaveAfterTheMove);
}

void TMaskEdit::mousePressEvent(QMouseEvent *e)
{
    QLineEdit::mousePressEvent(e);
    takeSelection();
    render();
}

void TMaskEdit::mouseMoveEvent(QMouseEvent *e)
{
    QLineEdit::mouseMoveEvent(e);
    takeSelection();
    render();
}

void TMaskEdit::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::MiddleButton) {
        // QLineEdit would insert the selection clipboard straight into its text.
        if (QGuiApplication::clipboard()->supportsSelection()) {
            takeSelection();
            pasteFrom(QClipboard::Selection);
        }
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
    takeSelection();
    render();
}

void TMaskEdit::mouseDoubleClickEvent(QMouseEvent *e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    takeSelection();
    render();
}

void TMaskEdit::contextMenuEvent(QContextMenuEvent *e)
{
    // QLineEdit's standard menu is wired to its own cut and paste, which know nothing
    // of the mask; this one offers the same entries through the engine.
    takeSelection();
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [&](const char *text, QKeySequence::StandardKey key, bool enabled,
                         std::function<void()> run) {
        QString label = QCoreApplication::translate("QLineEdit", text);
        const QString keys = QKeySequence(key).toString(QKeySequence::NativeText);
        if (!keys.isEmpty())
            label += u'\t' + keys;
        QAction *action = menu->addAction(label);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
            takeSelection();
            run();
            render();
        });
    };
    const bool selected = FEngine.HasSelection();
    add("Cu&t", QKeySequence::Cut, selected, [this] { cutSelection(); });
    add("&Copy", QKeySequence::Copy, selected, [this] { copySelection(); });
    add("&Paste", QKeySequence::Paste, !QGuiApplication::clipboard()->text().isEmpty(),
        [this] { pasteFrom(QClipboard::Clipboard); });
    add("Delete", QKeySequence::UnknownKey, selected, [this] { FEngine.DeleteSelection(); });
    menu->addSeparator();
    add("Select All", QKeySequence::SelectAll, FEngine.Length() > 0,
        [this] { FEngine.SelectAll(); });
    menu->popup(e->globalPos());
    e->accept();
}

void TMaskEdit::showEvent(QShowEvent *e)
{
    QLineEdit::showEvent(e);
    render();
}

void TMaskEdit::changeEvent(QEvent *e)
{
    QLineEdit::changeEvent(e);
    // The application refreshes FormatSettings on the same news; showing the new
    // separator and the new order of a date waits until it has.
    if (e->type() == QEvent::LocaleChange)
        QTimer::singleShot(0, this, [this] {
            takeSelection();
            followDateOrder();
            render();
            QAccessibleEvent described(this, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&described);
        });
}
