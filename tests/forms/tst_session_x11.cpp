/*
 * Runs one full session through the xdotool program: typing the three fields, saving, loading the
 * row back by clicking it, removing it and pressing remove again with nothing selected. It skips
 * unless the Qt platform is xcb and fails if xdotool cannot be found. Each box that opens is
 * answered with Return sent through xdotool. A timer rejects any box that key does not close and
 * counts it in forced, which must stay zero.
 */
#include "support/BoxTexts.h"
#include "support/BoxWatcher.h"
#include "support/FormFixture.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

// One whole session with real X input: the keys and clicks come from the X server, as
// a user's do, not from Qt's test events.
class tst_SessionX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void typeSaveSelectRemove();

private:
    bool xdo(const QStringList &args);
    bool clickAt(QWidget *w, QPoint pos = {});
    QString FXdotool;
    FormFixture f;
};

void tst_SessionX11::initTestCase()
{
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs a real X server");
    FXdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    // CI installs it: its absence is a broken machine, not a pass.
    if (FXdotool.isEmpty())
        QFAIL("xdotool is not installed (scripts/deps.sh installs it)");
    useLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void tst_SessionX11::init()
{
    QVERIFY(f.open());
}

void tst_SessionX11::cleanup()
{
    f.close();
}

bool tst_SessionX11::xdo(const QStringList &args)
{
    QProcess p;
    p.start(FXdotool, args);
    // Waits at most ten seconds; a timeout, a failed start or a nonzero exit all return false.
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

bool tst_SessionX11::clickAt(QWidget *w, QPoint pos)
{
    // A null pos means the widget's centre, so the point (0, 0) itself cannot be aimed at; the
    // point is mapped to screen coordinates because xdotool moves the real pointer.
    const QPoint at = w->mapToGlobal(pos.isNull() ? w->rect().center() : pos);
    return xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                QStringLiteral("click"), QStringLiteral("1")});
}

void tst_SessionX11::typeSaveSelectRemove()
{
    BoxWatcher watcher(0);
    int forced = 0;
    watcher.onBox = [&](QMessageBox *box) {
        if (!QTest::qWaitForWindowActive(box))
            qWarning("the box did not get the keyboard");
        // Let the focus request reach the X server before the key does.
        QTest::qWait(100);
        xdo({QStringLiteral("key"), QStringLiteral("Return")});
        // A box the key did not reach would block the test forever.
        QTimer::singleShot(3000, box, [&forced, box] {
            ++forced;
            box->reject();
        });
    };

    QVERIFY(clickAt(f.eNome));
    QVERIFY(xdo({"type", "--delay", "5", "Ana Souza"}));
    QVERIFY(xdo({"key", "Tab"}));
    // Twelve digits are typed, but the field keeps only the first eleven, as checked below.
    QVERIFY(xdo({"type", "--delay", "5", "123456789012"}));
    QVERIFY(xdo({"key", "Tab"}));
    QVERIFY(xdo({"type", "--delay", "5", "25121990"}));
    // QTRY polls because the X events reach the window asynchronously.
    QTRY_COMPARE(f.meDtNasc->Text(), QStringLiteral("25/12/1990"));
    QCOMPARE(f.eCPF->text(), QStringLiteral("12345678901"));

    QVERIFY(clickAt(f.btnSalvar));
    QTRY_COMPARE(watcher.texts(), QStringList{kSaved});
    QTRY_COMPARE(f.rows(), (QList<QStringList>{{"1", "Ana Souza", "12345678901", "25/12/1990"}}));
    QTRY_COMPARE(f.eNome->text(), QString());
    QCOMPARE(f.meDtNasc->displayText(), QStringLiteral("__/__/____"));

    const QRect row = f.lvConsulta->visualRect(f.lvConsulta->model()->index(0, 1));
    QVERIFY(clickAt(f.lvConsulta->viewport(), row.center()));
    QTRY_COMPARE(f.eNome->text(), QStringLiteral("Ana Souza"));
    QCOMPARE(f.eCPF->text(), QStringLiteral("12345678901"));
    QCOMPARE(f.meDtNasc->Text(), QStringLiteral("25/12/1990"));

    QVERIFY(clickAt(f.btnRemover));
    QTRY_COMPARE(f.lvConsulta->model()->rowCount(), 0);
    QTRY_COMPARE(f.eNome->text(), QString());

    QVERIFY(clickAt(f.btnRemover));
    // The second remove, with nothing selected, adds the select-a-row box after the saved one.
    QTRY_COMPARE(watcher.texts(), (QStringList{kSaved, kSelectRow}));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // A forced reject means Return never reached a box, so that box was not closed as a user would
    // close it.
    QCOMPARE(forced, 0);
}

TARVI_TEST_MAIN(tst_SessionX11)
#include "tst_session_x11.moc"
