#include "FormFixture.h"

#include "application/Application.h"

#include <QGuiApplication>
#include <QRegularExpression>

namespace {

// Only the net for a window that never comes: the compositor of a loaded machine can take
// seconds to show and activate one.
constexpr int kNetMs = 30000;

} // namespace

bool waitForActive(QWidget *window)
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return QTest::qWaitFor([window] { return window->isActiveWindow(); }, kNetMs);
    return QTest::qWaitForWindowActive(window);
}

bool FormFixture::open()
{
    // The layout's bindings are made by name at run time (uic writes string connections
    // and connectSlotsByName): a handler renamed on one side only warns, so here the
    // warning fails the test.
    QTest::failOnWarning(
        QRegularExpression(QStringLiteral("^(QObject::connect|QMetaObject::connectSlotsByName)")));
    form = std::make_unique<TfrmMain>();
    TApplication::Instance()->RegisterForm(form.get());
    eNome = form->findChild<QLineEdit *>(QStringLiteral("eNome"));
    eCPF = form->findChild<QLineEdit *>(QStringLiteral("eCPF"));
    meDtNasc = form->findChild<TMaskEdit *>(QStringLiteral("meDtNasc"));
    btnSalvar = form->findChild<QPushButton *>(QStringLiteral("btnSalvar"));
    btnRemover = form->findChild<QPushButton *>(QStringLiteral("btnRemover"));
    lvConsulta = form->findChild<TListView *>(QStringLiteral("lvConsulta"));
    if (!eNome || !eCPF || !meDtNasc || !btnSalvar || !btnRemover || !lvConsulta)
        return false;
    form->show();
    form->activateWindow();
    return QTest::qWaitForWindowExposed(form.get(), kNetMs) && waitForActive(form.get());
}

void FormFixture::typeInto(QWidget *field, const QString &keys)
{
    click(field);
    QTest::keyClicks(field, keys);
}

void FormFixture::typeDate(const QString &keys)
{
    eCPF->setFocus();
    QTest::keyClick(eCPF, Qt::Key_Tab);
    QTest::keyClicks(meDtNasc, keys);
}

void FormFixture::clickRow(int row)
{
    const QRect r = lvConsulta->visualRect(lvConsulta->model()->index(row, 1));
    QTest::mouseClick(lvConsulta->viewport(), Qt::LeftButton, {}, r.center());
}

QStringList FormFixture::rowTexts(int row) const
{
    QStringList out;
    for (int c = 0; c < lvConsulta->model()->columnCount(); ++c)
        out << lvConsulta->model()->index(row, c).data().toString();
    return out;
}

QList<QStringList> FormFixture::rows() const
{
    QList<QStringList> out;
    for (int r = 0; r < lvConsulta->model()->rowCount(); ++r)
        out << rowTexts(r);
    return out;
}

QStringList FormFixture::codes() const
{
    QStringList out;
    for (int r = 0; r < lvConsulta->model()->rowCount(); ++r)
        out << lvConsulta->model()->index(r, 0).data().toString();
    return out;
}

void FormFixture::save(const QString &nome, const QString &cpf, const QString &dateKeys)
{
    typeInto(eNome, nome);
    QTest::keyClick(eNome, Qt::Key_Tab);
    QTest::keyClicks(eCPF, cpf);
    if (!dateKeys.isEmpty()) {
        QTest::keyClick(eCPF, Qt::Key_Tab);
        QTest::keyClicks(meDtNasc, dateKeys);
    }
    click(btnSalvar);
    // The box that answered gave the activation back; let it arrive.
    if (!waitForActive(form.get()))
        QTest::qFail("the window did not become active again", __FILE__, __LINE__);
}
