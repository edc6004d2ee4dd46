#include "controls/Edit.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QValidator>

// Every change QLineEdit makes to its text passes its validator, which may rewrite the
// result: a user's change that grows the text past the limit keeps only the whole
// characters of what it inserted that still fit.
class TEdit::Limit : public QValidator
{
public:
    explicit Limit(TEdit *edit) : QValidator(edit), FEdit(edit) {}

    State validate(QString &input, int &pos) const override
    {
        const QString &before = FEdit->FBefore;
        const qsizetype limit = FEdit->FMaxLength;
        if (!FEdit->FUserInput || input.size() <= limit)
            return Acceptable;

        // The change as one stretch replaced: before = head + old + tail, input = head +
        // inserted + tail, with neither end inside a surrogate pair of the input.
        qsizetype head = 0;
        while (head < before.size() && head < input.size() && before.at(head) == input.at(head))
            ++head;
        if (head > 0 && head < input.size() && input.at(head).isLowSurrogate() &&
            input.at(head - 1).isHighSurrogate())
            --head;
        qsizetype tail = 0;
        while (tail < before.size() - head && tail < input.size() - head &&
               before.at(before.size() - 1 - tail) == input.at(input.size() - 1 - tail))
            ++tail;
        if (tail > 0 && input.at(input.size() - tail).isLowSurrogate() &&
            input.size() - tail - 1 >= head && input.at(input.size() - tail - 1).isHighSurrogate())
            --tail;

        QString inserted = input.mid(head, input.size() - head - tail);
        const qsizetype room = qMax<qsizetype>(0, limit - head - tail);
        if (inserted.size() > room) {
            const bool splitsPair = room > 0 && inserted.at(room - 1).isHighSurrogate() &&
                                    inserted.at(room).isLowSurrogate();
            inserted.truncate(splitsPair ? room - 1 : room);
        }
        input = input.left(head) + inserted + input.right(tail);
        pos = int(head + inserted.size());
        return Acceptable;
    }

private:
    TEdit *FEdit;
};

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new Limit(this));
    // QLineEdit starts with no caret position on record and reports the first one it
    // places as a caret move. Unplaced, that comes at the first focus-in, and reaches a
    // screen reader before the focus does: Orca then takes the field as focused without
    // a word. QLineEdit's own maxLength, which this class leaves alone, would have placed
    // it here, as setting any text does.
    setCursorPosition(0);
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) { FBefore = text; });
}

void TEdit::setMaxLength(int length)
{
    FMaxLength = qMax(0, length);
}

bool TEdit::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::KeyPress: {
        // Undo and redo only go back to texts the field already held.
        const auto *key = static_cast<QKeyEvent *>(e);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo))
            break;
        const QScopedValueRollback<bool> user(FUserInput, true);
        return QLineEdit::event(e);
    }
    case QEvent::InputMethod:
    case QEvent::MouseButtonRelease: // the selection pasted with the middle button
    case QEvent::Drop: {
        const QScopedValueRollback<bool> user(FUserInput, true);
        return QLineEdit::event(e);
    }
    default:
        break;
    }
    return QLineEdit::event(e);
}

void TEdit::contextMenuEvent(QContextMenuEvent *e)
{
    // The menu's paste runs after this event has returned, so it gets its own scope. The
    // entry is found by what it is wired to, which no translation of its text changes.
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction *action : menu->actions()) {
        // Qt wires it by name in some versions and by pointer in others.
        const bool pastes = disconnect(action, &QAction::triggered, this, &QLineEdit::paste) ||
                            disconnect(action, SIGNAL(triggered()), this, SLOT(paste()));
        if (pastes)
            connect(action, &QAction::triggered, this, [this] {
                const QScopedValueRollback<bool> user(FUserInput, true);
                paste();
            });
    }
    menu->popup(e->globalPos());
    e->accept();
}
