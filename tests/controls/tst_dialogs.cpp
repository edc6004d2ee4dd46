#include "controls/Application.h"
#include "controls/Dialogs.h"
#include "support/BoxTexts.h"
#include "support/BoxWatcher.h"
#include "support/TestMain.h"

#include <QScreen>
#include <QTest>
#include <QWidget>

class tst_Dialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void messageBoxAsSeen_data();
    void messageBoxAsSeen();
    void errorBoxText_data();
    void errorBoxText();

private:
    QWidget *FForm = nullptr;
};

void tst_Dialogs::init()
{
    FForm = new QWidget;
    FForm->setWindowTitle(QStringLiteral("Tarvi - Quenda"));
    FForm->resize(300, 200);
    TApplication::Instance()->RegisterForm(FForm);
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm));
}

void tst_Dialogs::cleanup()
{
    delete FForm;
    FForm = nullptr;
}

void tst_Dialogs::messageBoxAsSeen_data()
{
    QTest::addColumn<bool>("error");
    QTest::addColumn<int>("closeKey");
    QTest::newRow("message closed by Enter") << false << int(Qt::Key_Return);
    QTest::newRow("message closed by Esc") << false << int(Qt::Key_Escape);
    QTest::newRow("message closed by keypad Enter") << false << int(Qt::Key_Enter);
    QTest::newRow("error closed by Enter") << true << int(Qt::Key_Return);
    QTest::newRow("error closed by Esc") << true << int(Qt::Key_Escape);
}

void tst_Dialogs::messageBoxAsSeen()
{
    QFETCH(bool, error);
    QFETCH(int, closeKey);
    BoxWatcher watcher(closeKey);
    const QString text = kNoName;
    if (error)
        ShowErrorBox(QStringLiteral("Falhou"));
    else
        ShowMessage(text);

    // ShowMessage returned, so the key closed the box.
    QCOMPARE(watcher.boxes().size(), 1);
    const SeenBox &box = watcher.boxes().first();
    QCOMPARE(box.text, error ? QStringLiteral("Falhou.") : text);
    QCOMPARE(box.icon, error ? QMessageBox::Critical : QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
    // The executable's name, not the main window's caption.
    QCOMPARE(box.title, QStringLiteral("tst_dialogs"));

    const QRect work = FForm->screen()->availableGeometry();
    QVERIFY2(qAbs(box.geometry.center().x() - work.center().x()) <= 1,
             qPrintable(QStringLiteral("box at %1, work area centre %2")
                            .arg(box.geometry.center().x())
                            .arg(work.center().x())));
    QVERIFY(qAbs(box.geometry.center().y() - work.center().y()) <= 1);
}

void tst_Dialogs::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "''x'' is not a valid date"
                            << "''x'' is not a valid date.";
    QTest::newRow("digit") << "1"
                           << "1.";
    QTest::newRow("slash comes after dot") << "a/"
                                           << "a/.";
    QTest::newRow("already a dot") << "Fim."
                                   << "Fim.";
    QTest::newRow("comma comes before dot") << "a,"
                                            << "a,";
    QTest::newRow("exclamation comes before dot") << "Erro!"
                                                  << "Erro!";
    QTest::newRow("trailing blank") << "Erro "
                                    << "Erro ";
    QTest::newRow("hyphen comes before dot") << "a-"
                                             << "a-";
    QTest::newRow("empty gets nothing") << ""
                                        << "";
    QTest::newRow("two blanks inside kept") << kInvalidInput.chopped(1) << kInvalidInput;
}

void tst_Dialogs::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(message), shown);
}

TARVI_TEST_MAIN(tst_Dialogs)
#include "tst_dialogs.moc"
