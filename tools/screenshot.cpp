// Renders the main window as it first shows, and again with one saved person, to PNG
// files for the README. Run it on a real X server (xvfb-run) so fonts and the style are
// those a user sees.
#include "AppIcon.h"
#include "application/Application.h"
#include "uMain.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>

static bool save(QWidget *w, const QString &path)
{
    QApplication::processEvents();
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    app.setWindowIcon(applicationIcon());
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);

    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QEvent changed(QEvent::LocaleChange);
    QCoreApplication::sendEvent(&app, &changed);

    TfrmMain form;
    app.RegisterForm(&form);
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowExposed(&form) || !QTest::qWaitForWindowActive(&form))
        return 1;
    bool ok = save(&form, dir + QStringLiteral("/main-window.png"));

    auto *nome = form.findChild<QLineEdit *>(QStringLiteral("eNome"));
    auto *cpf = form.findChild<QLineEdit *>(QStringLiteral("eCPF"));
    auto *salvar = form.findChild<QPushButton *>(QStringLiteral("btnSalvar"));
    QTest::keyClicks(nome, QStringLiteral("Maria da Silva"));
    QTest::keyClick(nome, Qt::Key_Tab);
    QTest::keyClicks(cpf, QStringLiteral("12345678909"));
    QTest::keyClick(cpf, Qt::Key_Tab);
    QTest::keyClicks(form.findChild<QLineEdit *>(QStringLiteral("meDtNasc")),
                     QStringLiteral("25121990"));

    // Picture the confirmation too, then close it as a user would.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            poll.stop();
            ok = save(box, dir + QStringLiteral("/message-box.png")) && ok;
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    poll.start();
    QTest::mouseClick(salvar, Qt::LeftButton);
    ok = save(&form, dir + QStringLiteral("/main-window-one-row.png")) && ok;
    return ok ? 0 : 1;
}
