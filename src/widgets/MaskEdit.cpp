#include "widgets/MaskEdit.h"

#include "desktop/Dialogs.h"
#include "runtime/DateUtils.h"
#include "widgets/PressFocusGuard.h"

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

namespace {

// The field's refusal, in English on purpose: like the "OK" of the box, it is a text of the
// platform's masked edit, not one of the program's own, which are all in Portuguese. The
// error box ends it with a full stop.
constexpr QStringView kInvalidInputMessage =
    u"Invalid input value.  Use escape key to abandon changes";

} // namespace

TMaskEdit::TMaskEdit(QWidget *parent) : QLineEdit(parent)
{
    // First in line, so that whoever hears the signal next reads the new text here too.
    connect(this, &QLineEdit::textChanged, this, &TMaskEdit::mirror);
    connect(this, &QLineEdit::textEdited, this, &TMaskEdit::userEdited);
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
    // A drop would be inserted by QLineEdit itself, past the rules of the mask. With no
    // mask the field is a plain QLineEdit in these too.
    setAcceptDrops(!hasMask());
    setInputMethodHints(hasMask() ? Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText : Qt::ImhNone);
    // A new mask is not a text of the program's: QLineEdit's own blank mask, when it shows
    // the same, is left as it came.
    showProgramText(false);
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
    if (!hasMask()) {
        QLineEdit::setText(text);
        return;
    }
    FEngine.SetText(text);
    FEntryContent = FEngine.Content();
    showProgramText(true);
}

void TMaskEdit::Clear()
{
    SetText(QString());
}

// The separator is read again each time the field is formatted, and the order of a date's
// parts may have moved with the settings: QLineEdit's mask follows the picture.
void TMaskEdit::followLineEditMask()
{
    const QString mask = FEngine.LineEditMask();
    if (mask == FLineEditMask)
        return;
    const QScopedValueRollback<bool> showing(FShowing, true);
    FLineEditMask = mask;
    setInputMask(mask);
}

// The program's text: QLineEdit's setText, which forgets the undo steps and the edited
// state, and tells of the change once.
void TMaskEdit::showProgramText(bool always)
{
    {
        const QScopedValueRollback<bool> showing(FShowing, true);
        followLineEditMask();
        if (hasMask() && (always || displayText() != FEngine.DisplayText())) {
            // Only a digit stands in a digit's place.
            QString shown = FEngine.DisplayText();
            for (int i = 0; i < FEngine.Length(); ++i)
                if (FEngine.IsEditable(i) && !(shown.at(i) >= u'0' && shown.at(i) <= u'9'))
                    shown[i] = FEngine.Blank();
            QLineEdit::setText(shown);
            // QLineEdit leaves the caret at the end; the field's rests before its first
            // position, where typing would start.
            if (always)
                setCursorPosition(FEngine.Cursor());
        }
    }
    textToEngine();
    FShown = displayText();
    markEdited(false);
}

void TMaskEdit::textToEngine()
{
    FEngine.Mirror(displayText());
}

// QLineEdit tells of an edit (textEdited) just before it tells of the change it made
// (textChanged); a change it tells of alone is a text set through a QLineEdit pointer
// (setText, clear), which, as the program's, counts as unedited. QLineEdit forgets an edit
// once it is undone, and takes one that changed nothing as an edit; the field goes by what
// the user changed, as typing a digit and deleting it again is an edit too.
void TMaskEdit::userEdited()
{
    FEditInHand = true;
}

void TMaskEdit::mirror()
{
    if (FShowing)
        return;
    textToEngine();
    const bool edit = FEditInHand;
    FEditInHand = false;
    if (!hasMask())
        return;
    const bool changed = displayText() != FShown;
    FShown = displayText();
    markEdited(edit && (FEdited || changed));
}

void TMaskEdit::markEdited(bool edited)
{
    FEdited = edited;
    FEngine.SetEdited(edited);
    setModified(edited);
    watchPresses();
}

void TMaskEdit::refuse()
{
    QApplication::beep();
    Q_EMIT inputRejected();
}

bool TMaskEdit::ValidateEdit()
{
    if (!hasMask())
        return true;
    caretToEngine();
    const int blank = FEngine.FirstBlankRequired();
    if (!FEngine.Edited() || blank < 0)
        return true;
    QApplication::beep();
    setCursorPosition(blank);
    FEngine.SetCursor(blank);
    ShowErrorBox(kInvalidInputMessage.toString());
    return false;
}

bool TMaskEdit::allowLeave()
{
    caretToEngine();
    return !FEngine.Edited() || ValidateEdit();
}

bool TMaskEdit::leaveWouldBeRefused()
{
    caretToEngine();
    return FEngine.Edited() && FEngine.FirstBlankRequired() >= 0;
}

// Qt's setFocus gives the control being left no way to keep the focus: the move can only
// be undone once it is over. Undoing it inside focusOutEvent, in the middle of Qt's own
// move, ends with the accessibility bridge announcing the focus on the control it was
// taken from, or, with the box shown there, with no focus at all; so the focus comes
// back, and the box shows, once the move has run its course.
void TMaskEdit::refuseLeaveAfterTheMove()
{
    FVisit = Visit::Open;
    if (!leaveWouldBeRefused() || !isVisible() || !isEnabled())
        return;
    if (!hasFocus()) {
        // While the window is inactive the focus arrives only with the activation.
        FVisit = Visit::Returning;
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

// QLineEdit holds the text, the caret and the selection; the engine reads them back before
// each use of its rules, the text and the edited state first, as the caret's offsets mean
// something only in the text they stand in.
void TMaskEdit::caretToEngine()
{
    textToEngine();
    // setModified through a QLineEdit pointer counts as well.
    FEdited = isModified();
    FEngine.SetEdited(FEdited);
    const int cursor = cursorPosition();
    int anchor = cursor;
    if (hasSelectedText())
        anchor = cursor == selectionStart() ? selectionEnd() : selectionStart();
    FEngine.SetSelection(anchor, cursor);
}

// The caret and the selection the rules left go back to QLineEdit, which is told only
// where they differ: each move it makes is one signal, and news to a screen reader.
void TMaskEdit::caretFromEngine()
{
    if (FEngine.HasSelection()) {
        setSelection(FEngine.Anchor(), FEngine.Cursor() - FEngine.Anchor());
        return;
    }
    if (hasSelectedText() || cursorPosition() != FEngine.Cursor())
        setCursorPosition(FEngine.Cursor());
}

// What the rules made of an edit that QLineEdit's mask would read otherwise goes in as one
// edit of QLineEdit's, over the stretch it changed, so that it is one undo step and one
// change; the separators stay as QLineEdit shows them.
void TMaskEdit::editFromEngine()
{
    const QString want = FEngine.DisplayText();
    const QString have = displayText();
    int first = -1;
    int last = -1;
    for (int i = 0; i < FEngine.Length() && i < have.size(); ++i) {
        if (FEngine.IsEditable(i) && want.at(i) != have.at(i)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first >= 0) {
        QString stretch = have.mid(first, last + 1 - first);
        for (int i = first; i <= last; ++i)
            if (FEngine.IsEditable(i))
                stretch[i - first] = want.at(i);
        const TMaskEngine wanted = FEngine;
        setSelection(last + 1, first - last - 1);
        QLineEdit::insert(stretch);
        FEngine = wanted;
    }
    caretFromEngine();
}

// Typed text that is not one digit (a separator, a letter, an input method's commit): by
// the typing rules, a refused character beeping; what goes in reaches QLineEdit as the
// characters the rules put in place, from the start of the selection to the new caret.
void TMaskEdit::typeAsInput(const QString &text)
{
    TMaskEngine work = FEngine;
    const int start = work.SelectionStart();
    bool refused = false;
    for (const QChar c : text)
        if (!work.TypeChar(c))
            refused = true;
    if (refused)
        refuse();
    const QString shown = work.DisplayText();
    const bool changed = shown != FEngine.DisplayText();
    FEngine = work;
    if (!changed) {
        caretFromEngine();
        return;
    }
    QInputMethodEvent typed;
    typed.setCommitString(shown.mid(start, work.Cursor() - start));
    QLineEdit::inputMethodEvent(&typed);
    FEngine = work;
    caretFromEngine();
}

// A paste is refused whole when the typing rules refuse any of it. QLineEdit's mask pastes
// what they take as they would, except blanks written as spaces: those go in as the rules
// read them. Returns whether QLineEdit's own paste should run.
bool TMaskEdit::qtMayPaste(const QString &text)
{
    if (text.isEmpty())
        return false;
    caretToEngine();
    TMaskEngine work = FEngine;
    if (!work.Paste(text)) {
        refuse();
        return false;
    }
    if (!text.contains(u' '))
        return true;
    FEngine = work;
    editFromEngine();
    return false;
}

void TMaskEdit::pasteFromMenu()
{
    if (!isReadOnly() && qtMayPaste(QGuiApplication::clipboard()->text()))
        QLineEdit::paste();
}

// Esc: back to what the field held when the focus came in, as an edit that Undo takes back,
// and unedited again.
void TMaskEdit::restoreEntryContent()
{
    TMaskEngine entry = FEngine;
    entry.SetContent(FEntryContent);
    entry.SelectAll();
    const QString shown = entry.DisplayText();
    if (shown != FEngine.DisplayText()) {
        selectAll();
        QLineEdit::insert(shown);
    }
    FEngine = entry;
    caretFromEngine();
    markEdited(false);
}

void TMaskEdit::replaceAsTyped(int start, int end, const QString &text)
{
    if (isReadOnly() || !hasMask())
        return;
    caretToEngine();
    TMaskEngine work = FEngine;
    work.SetSelection(start, end);
    if (text.isEmpty()) {
        work.DeleteSelection();
    } else if (!work.Paste(text)) {
        refuse();
        return;
    }
    FEngine = work;
    editFromEngine();
}

void TMaskEdit::selectAsTyped(int anchor, int cursor)
{
    if (!hasMask()) {
        setSelection(anchor, cursor - anchor);
        return;
    }
    caretToEngine();
    FEngine.SetSelection(anchor, cursor);
    caretFromEngine();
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

// Tab and Shift+Tab reach this hook before the focus moves (QWidget's own test of the
// key, without Ctrl or Alt); a refusal counts as handled, so the key goes no further and
// the focus stays. The program hiding or disabling the field moves the focus on through
// the same hook: that is not the user leaving, and the field lets it go.
bool TMaskEdit::focusNextPrevChild(bool next)
{
    if (isVisible() && isEnabled() && !allowLeave())
        return true;
    return QLineEdit::focusNextPrevChild(next);
}

void TMaskEdit::keyPressEvent(QKeyEvent *e)
{
    if (!hasMask()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    caretToEngine();
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);

    if (e->matches(QKeySequence::Paste)) {
        // Ctrl+Shift+Insert pastes the selection where the desktop has one, as in QLineEdit.
        const bool selection = e->key() == Qt::Key_Insert &&
                               e->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                               QGuiApplication::clipboard()->supportsSelection();
        const QString clip = QGuiApplication::clipboard()->text(selection ? QClipboard::Selection
                                                                          : QClipboard::Clipboard);
        if (isReadOnly() || qtMayPaste(clip))
            QLineEdit::keyPressEvent(e);
        e->accept();
        return;
    }
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        e->accept();
        return;
    case Qt::Key_Escape:
        if (!FEngine.Edited() || isReadOnly()) {
            e->ignore();
            return;
        }
        restoreEntryContent();
        e->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ValidateEdit())
            QLineEdit::keyPressEvent(e); // returnPressed, and the key goes on
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // A word at a time means nothing among the positions of a picture.
        if (mods != Qt::NoModifier && !e->matches(QKeySequence::Cut)) {
            e->ignore();
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
    default:
        break;
    }
    const QString text = e->text();
    // Ctrl with a character is a shortcut; Ctrl+Alt is AltGr on Windows.
    const bool shortcut =
        (mods & (Qt::ControlModifier | Qt::MetaModifier)) && !(mods & Qt::AltModifier);
    if (text.isEmpty() || shortcut || isReadOnly()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // QLineEdit would take a character outside the basic plane, blanking the selection
    // before its mask refuses it; no such character is a digit.
    if (!text.at(0).isPrint()) {
        e->ignore();
        return;
    }
    e->accept();
    const QChar first = text.at(0);
    if (text.size() == 1 && first >= u'0' && first <= u'9') {
        // QLineEdit's mask puts a digit where the rules put it; what it cannot take, the
        // rules refuse, before QLineEdit would report it as a change.
        if (!FEngine.TypeChar(first)) {
            refuse();
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
    }
    typeAsInput(text);
}

void TMaskEdit::inputMethodEvent(QInputMethodEvent *e)
{
    if (isReadOnly()) {
        e->ignore();
        return;
    }
    if (!hasMask()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    // No composition is shown: what the input method commits is typed like keys.
    e->accept();
    if (e->commitString().isEmpty())
        return;
    caretToEngine();
    typeAsInput(e->commitString());
}

void TMaskEdit::focusInEvent(QFocusEvent *e)
{
    if (!hasMask()) {
        QLineEdit::focusInEvent(e);
        return;
    }
    // QLineEdit puts the caret of a masked edit on its first blank when the focus comes
    // with the keyboard; this field selects its whole content instead, so QLineEdit hears
    // of no reason it acts on.
    const Qt::FocusReason reason = e->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
        reason == Qt::ShortcutFocusReason) {
        QFocusEvent other(e->type(), Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&other);
    } else {
        QLineEdit::focusInEvent(e);
    }
    caretToEngine();
    const Visit visit = FVisit;
    // A refusal still queued runs whatever the focus did meanwhile.
    if (visit != Visit::RefusalQueued)
        FVisit = Visit::Open;
    if (visit == Visit::Returning) {
        // Back after a refused leave: the same visit, the content and its edited state
        // as they were.
        watchPresses();
        return;
    }
    switch (reason) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        // Back from a box or a menu (the field's own error box among them): the same
        // visit goes on, so Esc must still reach what the field held before it. But
        // when the focus was sent here while the window was inactive (a command moved
        // it after its box), this is a new visit that only arrives late.
        if (visit == Visit::Paused)
            break;
        FEntryContent = FEngine.Content();
        selectAll();
        break;
    case Qt::MouseFocusReason:
        // The press that gave the focus places the cursor.
        FEntryContent = FEngine.Content();
        break;
    default:
        FEntryContent = FEngine.Content();
        selectAll();
        break;
    }
    watchPresses();
}

void TMaskEdit::focusOutEvent(QFocusEvent *e)
{
    if (!hasMask()) {
        QLineEdit::focusOutEvent(e);
        return;
    }
    const bool withTheWindow =
        e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
    if (FVisit != Visit::RefusalQueued)
        FVisit = withTheWindow ? Visit::Paused : Visit::Open;
    QLineEdit::focusOutEvent(e);
    caretToEngine();
    watchPresses();
    // Tab, Enter and a press are judged before the focus moves. Any other way to another
    // control of this window, an assistive tool's focus move among them (Qt carries it out
    // as a plain setFocus on the target), is judged now. The window losing the activation
    // pauses the visit; with no focus widget left the window is closing or the field going
    // away, and it is left as it is.
    const QWidget *to = QApplication::focusWidget();
    if (FVisit != Visit::Open || !to || to == this || to->window() != window() ||
        !leaveWouldBeRefused())
        return;
    FVisit = Visit::RefusalQueued;
    QTimer::singleShot(0, this, &TMaskEdit::refuseLeaveAfterTheMove);
}

void TMaskEdit::mousePressEvent(QMouseEvent *e)
{
    QLineEdit::mousePressEvent(e);
    // QLineEdit's mask puts a caret that falls before a separator on the side it came
    // from; the field puts it past the separator, before the next digit, wherever it was.
    if (!hasMask() || e->button() != Qt::LeftButton || hasSelectedText())
        return;
    caretToEngine();
    FEngine.SetCursor(cursorPositionAt(e->position().toPoint()));
    caretFromEngine();
}

void TMaskEdit::mouseReleaseEvent(QMouseEvent *e)
{
    if (hasMask() && e->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        // QLineEdit pastes the selection at the caret the press put, with nothing selected.
        caretToEngine();
        FEngine.SetCursor(cursorPosition());
        if (!qtMayPaste(QGuiApplication::clipboard()->text(QClipboard::Selection))) {
            e->accept();
            return;
        }
    }
    QLineEdit::mouseReleaseEvent(e);
}

void TMaskEdit::contextMenuEvent(QContextMenuEvent *e)
{
    // QLineEdit's own menu, with its Undo and Redo; only its Paste, which would take any
    // text its mask can place, goes through the typing rules.
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (hasMask()) {
        for (QAction *action : menu->actions()) {
            // WORKAROUND(Qt 6.4 and later): the menu's Paste calls QLineEdit::paste, not virtual.
            // The entry is found by what it is wired to, which no translation of its text
            // changes, and wired to the field's paste instead. Qt wires it by name in some
            // versions and by pointer in others: both are undone.
            // Pinned by: tst_MaskEdit::refusedInputIsRejected (the menu's paste with a letter),
            //   for the wiring by name; the wiring by pointer is not pinned: Qt 6.4, the one
            //   the program builds against here and for Windows, wires by name.
            // Qt: qtbase src/widgets/widgets/qlineedit.cpp, QLineEdit::createStandardContextMenu,
            //     `connect(action, SIGNAL(triggered()), SLOT(paste()))` in 6.4.2; a newer qtbase
            //     connects `&QLineEdit::paste`. No guard: the release that changed the wiring
            //     is not known here, and either disconnect is harmless where it finds nothing.
            const bool pastes = disconnect(action, &QAction::triggered, this, &QLineEdit::paste) ||
                                disconnect(action, SIGNAL(triggered()), this, SLOT(paste()));
            if (pastes)
                connect(action, &QAction::triggered, this, &TMaskEdit::pasteFromMenu);
        }
    }
    menu->popup(e->globalPos());
    e->accept();
}

void TMaskEdit::showEvent(QShowEvent *e)
{
    QLineEdit::showEvent(e);
    if (!hasMask())
        return;
    caretToEngine();
    followLineEditMask();
    textToEngine();
}

void TMaskEdit::changeEvent(QEvent *e)
{
    QLineEdit::changeEvent(e);
    // The news reaches the widgets only after the application object has rebuilt
    // FormatSettings from it (TApplication::event, before Qt passes it on), so the field
    // follows the new settings at once; tst_DateOrder::changeKeepsDigitsWithTheirParts
    // fails if the order is ever the other way round.
    if (e->type() == QEvent::LocaleChange)
        followFormatSettings();
}

// The separator and the order of a date's parts as FormatSettings now has them, the
// content, its edited state, the caret and the selection kept.
void TMaskEdit::followFormatSettings()
{
    if (!hasMask())
        return;
    caretToEngine();
    const bool edited = isModified();
    followDateOrder();
    {
        const QScopedValueRollback<bool> showing(FShowing, true);
        followLineEditMask();
        if (displayText() != FEngine.DisplayText())
            QLineEdit::setText(FEngine.DisplayText());
    }
    textToEngine();
    FShown = displayText();
    // QLineEdit puts the caret at the end of a new mask; the field keeps its own.
    caretFromEngine();
    markEdited(edited);
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
}
