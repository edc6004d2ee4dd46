#pragma once

// The class Qt's own line-edit suite builds wherever it names QLineEdit, once its source
// has "#define QLineEdit TestedLineEdit" after its includes (tst_qlineedit.patch). The
// suite then makes, subclasses and drives the program's field, and still reaches it
// through QLineEdit's members, as any caller holding a QLineEdit * does.
//
// TARVI_TESTED_CLASS is the class put in place: QLineEdit itself (the substitution alone,
// which must change no result), TEdit or TMaskEdit (with no mask, as it is made). The
// class declares no Q_OBJECT: to the meta-object system, to qobject_cast and to the
// accessibility factory the widget is the program's class.

#include "widgets/Edit.h"
#include "widgets/MaskEdit.h"

#include <QLineEdit>

class TestedLineEdit : public TARVI_TESTED_CLASS
{
public:
    explicit TestedLineEdit(QWidget *parent = nullptr) : TARVI_TESTED_CLASS(parent) {}
    // QLineEdit's constructor with a text, which the program's classes leave out: the
    // text set as a caller would set it, after the field is made.
    explicit TestedLineEdit(const QString &contents, QWidget *parent = nullptr)
        : TARVI_TESTED_CLASS(parent)
    {
        QLineEdit::setText(contents);
    }

    // The date field hides these three on itself (its own names say which way in is
    // meant), and QWidget::render under a private member of its own; the suite calls them
    // as a caller holding a QLineEdit * does.
    using QLineEdit::clear;
    using QLineEdit::insert;
    using QLineEdit::setText;
    using QWidget::render;
};
