#include "uMain.h"

#include "application/Application.h"
#include "desktop/Dialogs.h"
#include "runtime/DateUtils.h"
#include "runtime/SysUtils.h"
#include "widgets/FormScaling.h"

TfrmMain *frmMain = nullptr;

TfrmMain::TfrmMain(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    // Bound here rather than by name in the layout, so that the compiler checks both ends.
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(btnSalvar); });
    connect(btnRemover, &QPushButton::clicked, this, [this] { btnRemoverClick(btnRemover); });
    connect(lvConsulta, &TListView::Click, this, [this] { lvConsultaClick(lvConsulta); });
    // The layout is in pixels at 96 pixels per inch and grows with the font where Qt
    // leaves the screen's density to the program. What a control works out from its font
    // is set again each time, once the controls have their fonts at the density:
    // - The list sits at fixed offsets inside its box, as the layout gives them, not below
    //   the style's own title margin, which the box sets again whenever its font changes.
    // - A caption sizes itself to its text from the place the layout gives it: the widths
    //   there were measured in Tahoma, and a stand-in font can be wider.
    new TFormScaling(this, [this] {
        gbxConsulta->setContentsMargins(0, 0, 0, 0);
        for (QLabel *label : {lbNome, lbCPF, lbDtNasc})
            label->adjustSize();
    });
}

void TfrmMain::btnSalvarClick(QObject *Sender)
{
    Q_UNUSED(Sender)
    TApplication::HandleEvent([this] {
        // A required field left empty stops the command at that field.
        auto proConsiste = [](QLineEdit *Value, const QString &Msg) {
            const auto *masked = qobject_cast<const TMaskEdit *>(Value);
            const QString content = masked ? masked->EditableText() : Value->text();
            if (Trim(content).isEmpty()) {
                ShowMessage(Msg);
                FocusControl(Value);
                Abort();
            }
        };

        proConsiste(eNome, QStringLiteral("Informe o nome."));
        proConsiste(eCPF, QStringLiteral("Informe o CPF."));
        proConsiste(meDtNasc, QStringLiteral("Informe a data de nascimento."));

        TDateTime dtNasc = 0;
        try {
            dtNasc = StrToDate(meDtNasc->Text(), FormatSettings);
        } catch (...) {
            ShowMessage(QStringLiteral("Data de nascimento não é uma data válida."));
            FocusControl(meDtNasc);
            Abort();
        }

        const auto _rPessoa = std::make_unique<TPessoa>();
        _rPessoa->setNome(eNome->text());
        _rPessoa->setCPF(eCPF->text());
        _rPessoa->setDtNasc(dtNasc);
        proGravaRegistro(*_rPessoa, lvConsulta);
        ShowMessage(QStringLiteral("Cadastro realizado com sucesso!"));
        eNome->clear();
        eCPF->clear();
        meDtNasc->Clear();
    });
}

void TfrmMain::btnRemoverClick(QObject *Sender)
{
    Q_UNUSED(Sender)
    TApplication::HandleEvent([this] {
        const int selected = lvConsulta->SelectedIndex();
        if (selected < 0) {
            ShowMessage(QStringLiteral("Selecione um registro."));
            return;
        }
        lvConsulta->Items().Item(selected).Delete();
        eNome->clear();
        eCPF->clear();
        meDtNasc->Clear();
    });
}

void TfrmMain::lvConsultaClick(QObject *Sender)
{
    Q_UNUSED(Sender)
    TApplication::HandleEvent([this] {
        const std::unique_ptr<TPessoa> _rPessoa = fncGetRegistro(lvConsulta);
        // Every saved row has a name, so an empty one means no row is selected.
        if (_rPessoa->Nome().isEmpty())
            return;
        eNome->setText(_rPessoa->Nome());
        eCPF->setText(_rPessoa->CPF());
        meDtNasc->SetText(DateToStr(_rPessoa->DtNasc(), FormatSettings));
    });
}

void TfrmMain::proGravaRegistro(const TPessoa &Value, TListView *ListView)
{
    TListItem Item = ListView->Items().Add();
    Item.setCaption(IntToStr(ListView->Items().Count()));
    Item.SubItems().Add(Value.Nome());
    Item.SubItems().Add(Value.CPF());
    Item.SubItems().Add(DateToStr(Value.DtNasc(), FormatSettings));
}

std::unique_ptr<TPessoa> TfrmMain::fncGetRegistro(TListView *ListView)
{
    auto Result = std::make_unique<TPessoa>();
    const int selected = ListView->SelectedIndex();
    if (selected < 0)
        return Result;
    const TListItem Item = ListView->Items().Item(selected);
    Result->setNome(Item.SubItems()[0]);
    Result->setCPF(Item.SubItems()[1]);
    // A date that no longer converts (the regional settings changed since the row was
    // saved) goes on to the caller; the record is released on the way.
    Result->setDtNasc(StrToDate(Item.SubItems()[2], FormatSettings));
    return Result;
}
