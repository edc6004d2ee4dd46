#pragma once

// The texts of the program's boxes as a user reads them, spelled once for every suite.
// They are the tests' own copy on purpose: taken from the program, a changed or
// misspelt text would pass unseen.

#include <QString>

// Salvar, checked field by field in this order.
inline const QString kNoName = QStringLiteral("Informe o nome.");
inline const QString kNoCpf = QStringLiteral("Informe o CPF.");
inline const QString kNoBirthDate = QStringLiteral("Informe a data de nascimento.");
inline const QString kBadBirthDate = QStringLiteral("Data de nascimento não é uma data válida.");
inline const QString kSaved = QStringLiteral("Cadastro realizado com sucesso!");

// Remover with no row selected.
inline const QString kSelectRow = QStringLiteral("Selecione um registro.");

// The date field's box when the user leaves it with a year digit blank. English in a
// Portuguese program, as the field has always shown it; the error box adds the last dot
// to the field's message.
inline const QString kInvalidInput =
    QStringLiteral("Invalid input value.  Use escape key to abandon changes.");

// The error box of a date text that does not convert, such as a row's date read under
// another locale's settings.
inline QString notAValidDate(const QString &text)
{
    return QStringLiteral("''%1'' is not a valid date.").arg(text);
}
