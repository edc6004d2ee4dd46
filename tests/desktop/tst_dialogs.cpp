#include "application/Application.h"
#include "desktop/Dialogs.h"
#include "support/BoxTexts.h"
#include "support/BoxWatcher.h"
#include "support/TestMain.h"

#include <QScopeGuard>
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
    void boxTakesWhatItIsTold_data();
    void boxTakesWhatItIsTold();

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

// The application object tells the boxes their caption and owner; whoever tells them
// otherwise, or tells them nothing, is heard.
void tst_Dialogs::boxTakesWhatItIsTold_data()
{
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("owner");
    QTest::newRow("as the application tells") << "application"
                                              << "tst_dialogs"
                                              << "form";
    QTest::newRow("another caption and owner") << "other"
                                               << "Outro título"
                                               << "other";
    QTest::newRow("told nothing") << "nothing"
                                  << "sem nome"
                                  << "";
}

void tst_Dialogs::boxTakesWhatItIsTold()
{
    QFETCH(QString, told);
    QFETCH(QString, title);
    QFETCH(QString, owner);
    const QString programName = QCoreApplication::applicationName();
    const auto toldAgain = qScopeGuard([&] {
        QCoreApplication::setApplicationName(programName);
        SetBoxCaption(TApplication::Instance()->Title());
        SetBoxOwner(TApplication::Instance()->MainForm());
    });
    // Apart from the title, so that a box that fell back to the name shows it.
    QCoreApplication::setApplicationName(QStringLiteral("sem nome"));
    QWidget other;
    other.setObjectName(QStringLiteral("other"));
    FForm->setObjectName(QStringLiteral("form"));
    if (told == u"other") {
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        SetBoxCaption(QStringLiteral("Outro título"));
        SetBoxOwner(&other);
    } else if (told == u"nothing") {
        SetBoxCaption(QString());
        SetBoxOwner(nullptr);
    }

    BoxWatcher watcher;
    QString seenOwner = QStringLiteral("(none seen)");
    watcher.onBox = [&seenOwner](QMessageBox *box) {
        seenOwner = box->parentWidget() ? box->parentWidget()->objectName() : QString();
        box->accept();
    };
    ShowMessage(kSelectRow);
    QCOMPARE(watcher.boxes().size(), 1);
    QCOMPARE(watcher.boxes().first().title, title);
    QCOMPARE(seenOwner, owner);
}

TARVI_TEST_MAIN(tst_Dialogs)
#include "tst_dialogs.moc"
