#include "accessibility/LineEditAccessible.h"

#include "widgets/Edit.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <QValidator>

TLineEditAccessible::TLineEditAccessible(QLineEdit *edit)
    : QAccessibleWidget(edit, QAccessible::EditableText)
{
    addControllingSignal(QStringLiteral("textChanged(QString)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
}

QLineEdit *TLineEditAccessible::lineEdit() const
{
    return static_cast<QLineEdit *>(widget());
}

void *TLineEditAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

bool TLineEditAccessible::hidesText() const
{
    return lineEdit()->echoMode() != QLineEdit::Normal;
}

QString TLineEditAccessible::accessibleText() const
{
    return lineEdit()->text();
}

QString TLineEditAccessible::readText() const
{
    switch (lineEdit()->echoMode()) {
    case QLineEdit::Normal:
        return accessibleText();
    case QLineEdit::NoEcho:
        return QString();
    default:
        return QString(accessibleText().size(), u'*');
    }
}

int TLineEditAccessible::clamped(int offset) const
{
    return qBound(0, offset, characterCount());
}

int TLineEditAccessible::queried(int offset) const
{
    return offset == -2 ? cursorPosition() : offset;
}

QString TLineEditAccessible::text(QAccessible::Text t) const
{
    QString s = t == QAccessible::Value ? readText() : QString();
    if (s.isEmpty())
        s = QAccessibleWidget::text(t);
    if (s.isEmpty() && t == QAccessible::Description)
        s = lineEdit()->placeholderText();
    return s;
}

void TLineEditAccessible::setText(QAccessible::Text t, const QString &text)
{
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    write(0, writableLength(), text);
}

QAccessible::State TLineEditAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = lineEdit()->isReadOnly();
    // Qt's own line edit stays editable when read-only. A screen reader then announces a
    // field it cannot type into as editable and offers to edit it; so a read-only field
    // is said to be read-only and nothing more.
    s.editable = !lineEdit()->isReadOnly();
    s.passwordEdit = hidesText();
    s.selectableText = true;
    return s;
}

void TLineEditAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !lineEdit()->hasSelectedText())
        return;
    const int start = clamped(lineEdit()->selectionStart());
    const int end = clamped(lineEdit()->selectionEnd());
    if (start < end) {
        *startOffset = start;
        *endOffset = end;
    }
}

int TLineEditAccessible::selectionCount() const
{
    int start = 0;
    int end = 0;
    selection(0, &start, &end);
    return start < end ? 1 : 0;
}

void TLineEditAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TLineEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        select(cursorPosition(), cursorPosition());
}

void TLineEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        select(clamped(startOffset), clamped(endOffset));
}

int TLineEditAccessible::cursorPosition() const
{
    return clamped(lineEdit()->cursorPosition());
}

void TLineEditAccessible::setCursorPosition(int position)
{
    select(clamped(position), clamped(position));
}

void TLineEditAccessible::select(int anchor, int cursor)
{
    if (anchor == cursor)
        lineEdit()->setCursorPosition(cursor);
    else
        lineEdit()->setSelection(anchor, cursor - anchor);
}

QString TLineEditAccessible::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset)
        return QString();
    return readText().mid(startOffset, endOffset - startOffset);
}

// A hidden text gives no words or lines away, as Qt's own interface does.
QString TLineEditAccessible::textBeforeOffset(int offset,
                                              QAccessible::TextBoundaryType boundaryType,
                                              int *startOffset, int *endOffset) const
{
    if (hidesText()) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    return QAccessibleTextInterface::textBeforeOffset(queried(offset), boundaryType, startOffset,
                                                      endOffset);
}

QString TLineEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int *startOffset, int *endOffset) const
{
    if (hidesText()) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    return QAccessibleTextInterface::textAfterOffset(queried(offset), boundaryType, startOffset,
                                                     endOffset);
}

// Qt 6.4's shared helper, QAccessibleTextInterface::textAtOffset, loops for ever on two
// word or sentence queries. It looks back from the offset for the start of the item (a
// word, a run of blanks, a sentence) and then forward for its end with
// QTextBoundaryFinder::toNextBoundary(), until that gives the length; but the finder,
// once past either end of the text, gives -1, and -1 is less than the length for ever.
// It gets there at the end of a text that ends with a word or a sentence (the offset is
// the length, or -1 for it: where the caret stands after typing, so where a screen
// reader asks for the word it says), and at 0 before a text that starts with blanks.
// The field answers word and sentence queries itself, by the same walk kept within the
// text: at the end, the word or the sentence the text ends with; at 0, the item that
// starts there. Everywhere else the answer is Qt's.
QString TLineEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int *startOffset, int *endOffset) const
{
    if (hidesText()) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    offset = queried(offset);
    if (boundaryType != QAccessible::WordBoundary && boundaryType != QAccessible::SentenceBoundary)
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);

    *startOffset = *endOffset = -1;
    const QString text = readText();
    const int length = int(text.size());
    if (offset == -1)
        offset = length;
    if (length == 0 || offset < 0 || offset > length)
        return QString();

    const auto item = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
    QTextBoundaryFinder finder(boundaryType == QAccessible::WordBoundary
                                   ? QTextBoundaryFinder::Word
                                   : QTextBoundaryFinder::Sentence,
                               text);
    finder.setPosition(offset);
    // At the end, the item is the one that ends there.
    if (offset == length && (finder.boundaryReasons() & item))
        finder.toPreviousBoundary();
    while (finder.position() > 0 && !(finder.boundaryReasons() & item))
        finder.toPreviousBoundary();
    const int start = int(finder.position());
    int end = int(finder.toNextBoundary());
    while (end < length && !(finder.boundaryReasons() & item))
        end = int(finder.toNextBoundary());
    *startOffset = start;
    *endOffset = end;
    return text.mid(start, end - start);
}

int TLineEditAccessible::characterCount() const
{
    return int(readText().size());
}

QRect TLineEditAccessible::characterRect(int offset) const
{
    const QLineEdit *edit = lineEdit();
    const QString shown = edit->displayText();
    if (offset < 0 || offset >= characterCount() || offset >= shown.size())
        return QRect();
    // The field tells where its caret stands; every other place is that far from it in
    // the text's own advances.
    const QFontMetrics metrics(edit->font());
    const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int cursor = qBound(0, edit->cursorPosition(), int(shown.size()));
    const int x = caret.center().x() + metrics.horizontalAdvance(shown.left(offset)) -
                  metrics.horizontalAdvance(shown.left(cursor));
    const QRect r(x, caret.top(), metrics.horizontalAdvance(shown.mid(offset, 1)),
                  metrics.height());
    return QRect(edit->mapToGlobal(r.topLeft()), r.size());
}

int TLineEditAccessible::offsetAtPoint(const QPoint &point) const
{
    return clamped(lineEdit()->cursorPositionAt(lineEdit()->mapFromGlobal(point)));
}

void TLineEditAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The field scrolls to keep its caret in view: the end first, then the start.
    setCursorPosition(endIndex);
    setCursorPosition(startIndex);
}

// The fields have no text attributes, so one run of no attributes covers the whole text.
// Qt 6.4's own line-edit interface reports a run of length zero at every offset instead,
// and Orca, which builds the line it speaks from the runs, then leaves out the last
// character ("Maria Souz" for "Maria Souza").
QString TLineEditAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    Q_UNUSED(offset)
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

void TLineEditAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void TLineEditAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void TLineEditAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    const int length = writableLength();
    write(qBound(0, qMin(startOffset, endOffset), length),
          qBound(0, qMax(startOffset, endOffset), length), text);
}

// A field that hides its text still takes a tool's writes, as from dictation or an
// on-screen keyboard: the offsets are the same in the hidden text as in the real one.
void TLineEditAccessible::write(int start, int end, const QString &text)
{
    QLineEdit *edit = lineEdit();
    if (edit->isReadOnly())
        return;
    QString changed = edit->text();
    changed.replace(start, end - start, text);
    if (const QValidator *validator = edit->validator()) {
        int pos = 0;
        if (validator->validate(changed, pos) != QValidator::Acceptable)
            return;
    }
    edit->setText(changed);
}

// The CPF's edit: a tool's write is the user's input, held to the typing limit.
class TEditAccessible : public TLineEditAccessible
{
public:
    explicit TEditAccessible(TEdit *edit) : TLineEditAccessible(edit) {}

protected:
    void write(int start, int end, const QString &text) override
    {
        if (!lineEdit()->isReadOnly())
            static_cast<TEdit *>(lineEdit())->replaceAsTyped(start, end, text);
    }
};

QAccessibleInterface *CreateEditAccessible(TEdit *edit)
{
    return new TEditAccessible(edit);
}
