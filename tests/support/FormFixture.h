#pragma once

#include "support/Keys.h"
#include "support/Locale.h"
#include "uMain.h"
#include "widgets/ListView.h"
#include "widgets/MaskEdit.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <memory>

// Waits until the window is active. On Wayland a program has no say in which window is
// active: the compositor activates a new window, and the window again when a box
// closes, in its own time.
bool waitForActive(QWidget *window);

// A fresh main window per test, shown and active, with its controls found by the
// names the program gives them.
struct FormFixture
{
    std::unique_ptr<TfrmMain> form;
    QLineEdit *eNome = nullptr;
    QLineEdit *eCPF = nullptr;
    TMaskEdit *meDtNasc = nullptr;
    QPushButton *btnSalvar = nullptr;
    QPushButton *btnRemover = nullptr;
    TListView *lvConsulta = nullptr;

    bool open();
    void close() { form.reset(); }

    // Clicks into a field and types, as a user would.
    void typeInto(QWidget *field, const QString &keys);
    // Tabs from the CPF field into the date field (which selects the whole picture)
    // and types there.
    void typeDate(const QString &keys);
    void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }
    // A left click in the middle of a row of the list.
    void clickRow(int row);
    QStringList rowTexts(int row) const;
    QList<QStringList> rows() const;
    QStringList codes() const;
    // Fills the three fields (Tab from one to the next) and clicks "Salvar"; an empty
    // dateKeys leaves the date field untouched.
    void save(const QString &nome, const QString &cpf, const QString &dateKeys);
};
