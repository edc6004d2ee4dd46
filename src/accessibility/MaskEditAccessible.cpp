#include "accessibility/MaskEditAccessible.h"

#include "accessibility/LineEditAccessible.h"
#include "widgets/MaskEdit.h"

// What an assistive tool sees of the masked field and how it writes to it. The field
// shows a picture of blanks ("25/12/____"); a tool is given what was typed instead, so
// that a screen reader says the field is empty rather than reading the picture out, and
// the description tells which part of the date goes where. A tool acts for the user, so
// its text meets the typing rules; QLineEdit::setText here would be the program's way in.
class TMaskEditAccessible : public TLineEditAccessible
{
public:
    explicit TMaskEditAccessible(TMaskEdit *edit) : TLineEditAccessible(edit) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Description)
            return TLineEditAccessible::text(t);
        const QString own = TLineEditAccessible::text(t);
        const QString parts = edit()->datePartWords();
        if (own.isEmpty() || parts.isEmpty())
            return own + parts;
        return own + QStringLiteral(", ") + parts;
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t != QAccessible::Value || !edit()->hasMask()) {
            TLineEditAccessible::setText(t, text);
            return;
        }
        edit()->replaceAsTyped(0, edit()->FEngine.Length(), text);
    }

protected:
    // With no mask the field is a plain line edit, to a tool as well.
    QString accessibleText() const override
    {
        return edit()->hasMask() ? edit()->accessibleValue()
                                 : TLineEditAccessible::accessibleText();
    }
    // What a tool reads ends where the typing ends; the blank positions after it are
    // still there to write to ("12" inserted at 3 is the month).
    int writableLength() const override
    {
        return edit()->hasMask() ? edit()->FEngine.Length() : characterCount();
    }

    void write(int start, int end, const QString &text) override
    {
        if (!edit()->hasMask()) {
            TLineEditAccessible::write(start, end, text);
            return;
        }
        if (edit()->isReadOnly())
            return;
        // Past the end of what a tool reads there are only blanks and separators, so a
        // write up to that end reaches the end of the field.
        if (end >= characterCount())
            end = writableLength();
        edit()->replaceAsTyped(start, end, text);
    }

    void select(int anchor, int cursor) override
    {
        if (edit()->hasMask())
            edit()->selectAsTyped(anchor, cursor);
        else
            TLineEditAccessible::select(anchor, cursor);
    }

private:
    TMaskEdit *edit() const { return static_cast<TMaskEdit *>(widget()); }
};

QAccessibleInterface *CreateMaskEditAccessible(TMaskEdit *maskEdit)
{
    return new TMaskEditAccessible(maskEdit);
}
