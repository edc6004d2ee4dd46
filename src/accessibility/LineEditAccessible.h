#pragma once

#include <QAccessibleWidget>

class QLineEdit;
class TEdit;

// What an assistive tool sees of a one-line field and how it writes to it: the text, the
// caret and the selection, where each character stands on screen, and the edits a tool
// may make. Qt's own interface for a line edit is private to Qt, so the program's fields
// (the name, the CPF and the date) share this one, and each kind of field says in the
// overrides what its text is to a tool and how a tool's write reaches it.
class TLineEditAccessible : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface
{
public:
    explicit TLineEditAccessible(QLineEdit *edit);

    void *interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

protected:
    QLineEdit *lineEdit() const;

    // The field's text as a tool would read it were it shown. Every offset the interface
    // takes or gives counts in this text; the caret and the selection are clamped to it.
    // A field that hides its text gives it to the tool hidden, as readText() does.
    virtual QString accessibleText() const;
    // A tool's write: [start, end) of accessibleText() replaced by text. The plain field
    // takes it as Qt's own interface does, as a new text.
    virtual void write(int start, int end, const QString &text);
    // How far a tool's write may reach: the end of the text, unless the field has
    // positions past it.
    virtual int writableLength() const { return int(accessibleText().size()); }
    // A tool moves the caret or the selection; anchor == cursor moves the caret alone.
    virtual void select(int anchor, int cursor);

private:
    bool hidesText() const;
    // accessibleText() as the field's echo mode lets a tool read it.
    QString readText() const;
    int clamped(int offset) const;
    // The offset a text query means: -2 stands for the caret, as in Qt's interfaces.
    int queried(int offset) const;
};

// The CPF field's interface: as the plain field's, and a tool's write is the user's input,
// held to the typing limit.
QAccessibleInterface *CreateEditAccessible(TEdit *edit);
