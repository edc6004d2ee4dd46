#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// What the session scripts say of a command that failed, crashed, or left a crashed
// program behind: its own status or signal, apart from the session's servers, and the
// frame it died in, read from its core.
class tst_SessionReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commandEnd_data();
    void commandEnd();
};

namespace {

constexpr int kNetMs = 120000;

QString crasher()
{
    return QStringLiteral(TARVI_SESSION_CRASHER);
}

} // namespace

void tst_SessionReport::commandEnd_data()
{
    QTest::addColumn<QStringList>("session"); // the script and its options
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("report"); // empty: nothing may be reported
    const QStringList wayland{QStringLiteral(TARVI_WAYLAND_SESSION), QStringLiteral("--no-x11")};
    const QStringList withBus = wayland + QStringList{QStringLiteral("--atspi")};
    const QStringList atspi{QStringLiteral(TARVI_ATSPI_SESSION)};
    const QString aborted =
        QStringLiteral("died of SIGABRT in crashOnPurpose (session_crasher.cpp:11)");
    // A test that starts the program sees only that it failed: the program's own crash
    // is found by its core.
    const QStringList startsOneThatAborts{"/bin/sh", "-c", crasher() + " abort; exit 1"};
    const QString itsProgramAborted = QStringLiteral(
        "a process of the command crashed in crashOnPurpose (session_crasher.cpp:11)");

    QTest::newRow("Wayland, succeeded") << wayland << QStringList{crasher(), "0"} << 0 << "";
    QTest::newRow("Wayland, status 3")
        << wayland << QStringList{crasher(), "3"} << 3 << "the command ended with status 3";
    QTest::newRow("Wayland, abort") << wayland << QStringList{crasher(), "abort"} << 134 << aborted;
    QTest::newRow("Wayland, segmentation fault")
        << wayland << QStringList{crasher(), "segv"} << 139
        << "died of SIGSEGV in crashOnPurpose (session_crasher.cpp:13)";
    QTest::newRow("Wayland, a program it started aborted")
        << wayland << startsOneThatAborts << 1 << itsProgramAborted;
    QTest::newRow("Wayland with the bus, succeeded")
        << withBus << QStringList{crasher(), "0"} << 0 << "";
    QTest::newRow("Wayland with the bus, abort")
        << withBus << QStringList{crasher(), "abort"} << 134 << aborted;
    QTest::newRow("AT-SPI, succeeded") << atspi << QStringList{crasher(), "0"} << 0 << "";
    QTest::newRow("AT-SPI, status 3")
        << atspi << QStringList{crasher(), "3"} << 3 << "the command ended with status 3";
    QTest::newRow("AT-SPI, abort") << atspi << QStringList{crasher(), "abort"} << 134 << aborted;
    QTest::newRow("AT-SPI, a program it started aborted")
        << atspi << startsOneThatAborts << 1 << itsProgramAborted;
}

void tst_SessionReport::commandEnd()
{
    QFETCH(QStringList, session);
    QFETCH(QStringList, command);
    QFETCH(int, status);
    QFETCH(QString, report);
    if (!report.contains(QStringLiteral("status"))) {
        QFile pattern(QStringLiteral("/proc/sys/kernel/core_pattern"));
        if (pattern.open(QIODevice::ReadOnly) && pattern.readAll().startsWith('|') &&
            !report.isEmpty())
            QSKIP("cores are handed to a program here; the report cannot read them");
    }

    // Where the cores are written (a core pattern of a file name) and must not stay.
    QTemporaryDir cwd;
    QVERIFY(cwd.isValid());
    QProcess run;
    run.setWorkingDirectory(cwd.path());
    run.start(session.first(), session.mid(1) + command);
    QVERIFY(run.waitForFinished(kNetMs));
    const QString err = QString::fromLocal8Bit(run.readAllStandardError());

    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QVERIFY2(run.exitCode() == status,
             qPrintable(QStringLiteral("status %1; it said:\n%2").arg(run.exitCode()).arg(err)));
    if (report.isEmpty()) {
        for (const char *word : {"died of", "ended with status", "crashed", "mutter ",
                                 "accessibility bus", "did not run"})
            QVERIFY2(!err.contains(QLatin1String(word)), qPrintable(err));
    } else {
        QVERIFY2(err.contains(report), qPrintable(err));
        // Only the command's end: the compositor and the buses ended as they should.
        QVERIFY2(!err.contains(QStringLiteral("mutter died")) &&
                     !err.contains(QStringLiteral("mutter ended")) &&
                     !err.contains(QStringLiteral("during the run")),
                 qPrintable(err));
    }
    QCOMPARE(QDir(cwd.path()).entryList(QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(tst_SessionReport)
#include "tst_session_report.moc"
