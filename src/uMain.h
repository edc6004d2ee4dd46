#pragma once

#include "desktop/Form.h"
#include "uPessoa.h"
#include "widgets/ListView.h"
#include "widgets/MaskEdit.h"

#include "ui_uMain.h"

#include <memory>

// The program's one window: the entry panel on the left, the register on the right.
// The list control is the register itself; a TPessoa only carries one person from
// the fields to a new row, or from the selected row back to the fields. The layout
// comes from uMain.ui; the constructor binds the three handlers to their controls.
class TfrmMain : public TForm, private Ui::TfrmMain
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);

    // The handlers of the buttons' clicked() and the list's Click(). Sender is the
    // control that raised the event; no handler reads it.
    void btnSalvarClick(QObject *Sender = nullptr);
    void btnRemoverClick(QObject *Sender = nullptr);
    void lvConsultaClick(QObject *Sender = nullptr);

private:
    void proGravaRegistro(const TPessoa &Value, TListView *ListView);
    std::unique_ptr<TPessoa> fncGetRegistro(TListView *ListView);
};

extern TfrmMain *frmMain;
