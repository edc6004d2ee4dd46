#include "support/BoxTexts.h"
#include "support/BoxWatcher.h"
#include "support/FormFixture.h"
#include "support/TestMain.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

// The window opened, used and closed again and again on Wayland with no X server (run by
// wayland-session.sh --no-x11, beside the rest of the suite): each close and each box
// that closes is a chance for Qt's frame-event thread to race with the window's end, and
// a lost race ends the process. TARVI_CLOSE_CYCLES sets the cycles of each row.
class tst_CloseCycles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void openUseClose_data();
    void openUseClose();
};

namespace {

enum class Close
{
    CloseBox,  // the compositor's close request: the close box, Alt+F4
    Destroyed, // the window deleted while shown, as a program's end or a test's cleanup does
    Hidden,    // hidden by the program and then deleted
};

} // namespace

Q_DECLARE_METATYPE(Close)

void tst_CloseCycles::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    // The program ends when its window closes; here the next cycle opens another.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

void tst_CloseCycles::openUseClose_data()
{
    QTest::addColumn<Close>("how");
    QTest::newRow("close box") << Close::CloseBox;
    QTest::newRow("destroyed while shown") << Close::Destroyed;
    QTest::newRow("hidden, then destroyed") << Close::Hidden;
}

void tst_CloseCycles::openUseClose()
{
    QFETCH(Close, how);
    bool set = false;
    const int cycles = qEnvironmentVariableIntValue("TARVI_CLOSE_CYCLES", &set);
    BoxWatcher boxes;
    // The race is lost when the compositor's answer to a frame comes while the window
    // ends: each cycle closes the box and the window at another point of the frame
    // interval (60 Hz) after they last drew.
    int lag = 0;
    boxes.onBox = [&lag](QMessageBox *) { QTest::qWait(lag); };
    for (int cycle = 0; cycle < (set ? cycles : 70); ++cycle) {
        lag = cycle % 17;
        FormFixture f;
        QVERIFY2(f.open(), qPrintable(QStringLiteral("cycle %1: no window").arg(cycle)));
        // Used as a user would: a person saved, its box closed with Enter, the row there.
        f.save(QStringLiteral("Pessoa %1").arg(cycle), QStringLiteral("12345678901"),
               QStringLiteral("01022000"));
        QTRY_COMPARE(boxes.boxes().size(), cycle + 1);
        QCOMPARE(boxes.boxes().last().text, kSaved);
        QCOMPARE(f.rows().size(), 1);
        f.eNome->clear();
        QTest::qWait(lag);
        QPointer<QWindow> window = f.form->windowHandle();
        switch (how) {
        case Close::CloseBox: {
            // What Qt makes of the compositor's close request.
            QCloseEvent request;
            QCoreApplication::sendEvent(window, &request);
            QVERIFY(request.isAccepted());
            QVERIFY(!f.form->isVisible());
            break;
        }
        case Close::Destroyed:
            break;
        case Close::Hidden:
            f.form->hide();
            QVERIFY(!f.form->isVisible());
            break;
        }
        f.close();
        QVERIFY(!window);
    }
}

TARVI_TEST_MAIN(tst_CloseCycles)
#include "tst_close_cycles.moc"
