#include "application/Application.h"
#include "desktop/Dialogs.h"
#include "desktop/FrameCentring.h"
#include "support/BoxTexts.h"
#include "support/BoxWatcher.h"
#include "support/TestMain.h"
#include "support/WindowManager.h"

#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <tuple>

class tst_Dialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void messageBoxAsSeen_data();
    void messageBoxAsSeen();
    void centredTopLeft_data();
    void centredTopLeft();
    void boxCentredOnTheOwnersScreen_data();
    void boxCentredOnTheOwnersScreen();
    void boxFrameCentredUnderWindowManager();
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
    QCOMPARE(box.geometry.topLeft(), CentredTopLeft(box.geometry.size(), work));
}

void tst_Dialogs::centredTopLeft_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("even room") << QRect(0, 0, 1280, 1024) << QSize(300, 200) << QPoint(490, 412);
    // The odd pixel to the right and below: half of 725 and of 569 rounded down.
    QTest::newRow("odd area, even window")
        << QRect(0, 0, 1025, 769) << QSize(300, 200) << QPoint(362, 284);
    QTest::newRow("odd area, odd window")
        << QRect(0, 0, 1025, 769) << QSize(301, 201) << QPoint(362, 284);
    QTest::newRow("even area, odd window")
        << QRect(0, 0, 1024, 768) << QSize(301, 201) << QPoint(361, 283);
    QTest::newRow("work area beside a taskbar on the left, odd")
        << QRect(57, 31, 1223, 993) << QSize(300, 200) << QPoint(518, 427);
    // A monitor left of and above the primary one: the same split as at the origin.
    QTest::newRow("negative origin, even area")
        << QRect(-1280, -1024, 1280, 1024) << QSize(300, 200) << QPoint(-790, -612);
    QTest::newRow("negative origin, odd area")
        << QRect(-1025, -769, 1025, 769) << QSize(300, 200) << QPoint(-663, -485);
    QTest::newRow("window as large as the area")
        << QRect(10, 20, 300, 200) << QSize(300, 200) << QPoint(10, 20);
    QTest::newRow("window larger than the area")
        << QRect(0, 0, 800, 600) << QSize(1001, 701) << QPoint(-100, -50);
}

void tst_Dialogs::centredTopLeft()
{
    QFETCH(QRect, area);
    QFETCH(QSize, outer);
    QFETCH(QPoint, topLeft);
    QCOMPARE(CentredTopLeft(outer, area), topLeft);
}

void tst_Dialogs::boxCentredOnTheOwnersScreen_data()
{
    // Every screen of the run: screens-odd.json and the odd X server give an odd-sized
    // one, where the centre of the area and that of the box, each rounded on its own, put
    // a box of even size a pixel off. (A monitor with a negative origin is only in the
    // table above: the offscreen platform pushes a window placed there back by its frame.)
    QTest::addColumn<QString>("screenName");
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        QTest::addRow("%s, work area %dx%d at %d,%d", qPrintable(screen->name()), area.width(),
                      area.height(), area.x(), area.y())
            << screen->name();
    }
}

void tst_Dialogs::boxCentredOnTheOwnersScreen()
{
    QFETCH(QString, screenName);
    QScreen *screen = nullptr;
    for (QScreen *candidate : QGuiApplication::screens()) {
        if (candidate->name() == screenName)
            screen = candidate;
    }
    if (!screen)
        QFAIL("the screen of the row is gone");
    FForm->move(screen->geometry().center() - FForm->rect().center());
    QTRY_VERIFY(FForm->screen() == screen);

    BoxWatcher watcher;
    ShowMessage(QStringLiteral("Informe o nome."));
    QCOMPARE(watcher.boxes().size(), 1);
    const QRect box = watcher.boxes().first().geometry;
    // To the pixel: under X11 the box is placed again once it is mapped, and a first
    // placement by another rounding would make it jump.
    QCOMPARE(box.topLeft(), CentredTopLeft(box.size(), screen->availableGeometry()));
}

void tst_Dialogs::boxFrameCentredUnderWindowManager()
{
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs a real X server");
    // Generous: only the net for a window manager that never gets going.
    constexpr int kNetMs = 60000;
    WindowManager wm;
    const QString notManaged = wm.start(kNetMs);
    QVERIFY2(notManaged.isEmpty(), qPrintable(notManaged));

    // The box is placed by its client area first, the frame being unknown until it is
    // mapped, and again once the window manager has framed it: the end is the frame
    // centred to the pixel, by the same rule as the first placement.
    const QRect work = FForm->screen()->availableGeometry();
    QRect frame;
    QRect client;
    BoxWatcher watcher(0);
    watcher.onBox = [&](QMessageBox *box) {
        const QWindow *window = box->windowHandle();
        // The checks below tell what was seen when the wait ran out.
        std::ignore = QTest::qWaitFor(
            [&] {
                frame = window->frameGeometry();
                client = window->geometry();
                return frame != client && frame.topLeft() == CentredTopLeft(frame.size(), work);
            },
            kNetMs);
        QTest::keyClick(box, Qt::Key_Return);
    };
    ShowMessage(QStringLiteral("Informe o nome."));
    QCOMPARE(watcher.boxes().size(), 1);
    QVERIFY2(frame != client, "the window manager gave the box no frame");
    QCOMPARE(frame.topLeft(), CentredTopLeft(frame.size(), work));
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
