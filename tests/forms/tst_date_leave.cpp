#include "support/BoxTexts.h"
#include "support/BoxWatcher.h"
#include "support/FormFixture.h"
#include "support/TestMain.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>

// Leaving the date field while the user has left a year digit blank.
class tst_DateLeave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void incompleteYearKeepsTheFocus_data();
    void incompleteYearKeepsTheFocus();
    void escRestoresAndLetsGo_data();
    void escRestoresAndLetsGo();
    void losingTheWindowLeavesTheFieldAsItIs_data();
    void losingTheWindowLeavesTheFieldAsItIs();
    void typedThenDeletedDigitCountsAsEdited();
    void programSetContentIsNotChecked();
    void completeYearLeavesFreely();
    void realXClickOnSalvarIsDropped();

private:
    // Tabs into the date field and types day and month only.
    void typeDayAndMonth();
    // Tries to leave the date field one of the ways the tables name.
    void leave(const QString &how);
    FormFixture f;
};

void tst_DateLeave::init()
{
    useLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QVERIFY(f.open());
}

void tst_DateLeave::cleanup()
{
    f.close();
}

void tst_DateLeave::typeDayAndMonth()
{
    f.typeInto(f.eNome, QStringLiteral("Ana"));
    f.typeInto(f.eCPF, QStringLiteral("123"));
    QTest::keyClick(f.eCPF, Qt::Key_Tab);
    QTest::keyClicks(f.meDtNasc, QStringLiteral("2512"));
    QCOMPARE(QApplication::focusWidget(), f.meDtNasc);
}

void tst_DateLeave::leave(const QString &how)
{
    if (how == u"Tab") {
        QTest::keyClick(f.meDtNasc, Qt::Key_Tab);
    } else if (how == u"Backtab") {
        QTest::keyClick(f.meDtNasc, Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (how == u"Enter") {
        QTest::keyClick(f.meDtNasc, Qt::Key_Return);
    } else if (how == u"lvConsulta") {
        QTest::mouseClick(f.lvConsulta->viewport(), Qt::LeftButton);
    } else if (how.startsWith(u"grab:")) {
        // What Qt's AT-SPI bridge does with a Component.GrabFocus on the target.
        QAccessibleInterface *target =
            QAccessible::queryAccessibleInterface(f.form->findChild<QWidget *>(how.mid(5)));
        QVERIFY(target && target->actionInterface());
        target->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    } else if (QWidget *target = f.form->findChild<QWidget *>(how)) {
        f.click(target);
    } else {
        QFAIL(qPrintable(QStringLiteral("the way \"%1\" names nothing").arg(how)));
    }
}

void tst_DateLeave::incompleteYearKeepsTheFocus_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("click on Salvar") << "btnSalvar";
    QTest::newRow("click on Remover") << "btnRemover";
    QTest::newRow("click on the name") << "eNome";
    QTest::newRow("click on the list") << "lvConsulta";
    QTest::newRow("Tab") << "Tab";
    QTest::newRow("Shift+Tab") << "Backtab";
    QTest::newRow("Enter") << "Enter";
    QTest::newRow("assistive focus move to the name") << "grab:eNome";
    QTest::newRow("assistive focus move to Salvar") << "grab:btnSalvar";
}

void tst_DateLeave::incompleteYearKeepsTheFocus()
{
    QFETCH(QString, how);
    typeDayAndMonth();

    BoxWatcher watcher;
    leave(how);
    BoxWatcher::drainEvents();

    // Only the field's own box: the command behind a button never ran.
    QCOMPARE(watcher.texts(), QStringList{kInvalidInput});
    QCOMPARE(watcher.boxes().first().icon, QMessageBox::Critical);
    QCOMPARE(watcher.boxes().first().buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(f.lvConsulta->model()->rowCount(), 0);
    QTRY_COMPARE(QApplication::focusWidget(), f.meDtNasc);
    QCOMPARE(f.meDtNasc->cursorPosition(), 6);
    QCOMPARE(f.meDtNasc->Text(), QStringLiteral("25/12/    "));
    QVERIFY(f.meDtNasc->Modified());
    QVERIFY(!f.btnSalvar->isDown());
    QVERIFY(!f.btnRemover->isDown());
}

void tst_DateLeave::escRestoresAndLetsGo_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("after Tab") << "Tab";
    QTest::newRow("after an assistive focus move") << "grab:eNome";
}

// A refused leave is part of the same visit: the field still refuses the next one, and
// Esc goes back to what it held when the focus came in.
void tst_DateLeave::escRestoresAndLetsGo()
{
    QFETCH(QString, how);
    typeDayAndMonth();
    BoxWatcher watcher;
    leave(how);
    QTRY_COMPARE(watcher.texts(), QStringList{kInvalidInput});
    QTRY_COMPARE(QApplication::focusWidget(), f.meDtNasc);

    watcher.clear();
    f.click(f.btnSalvar);
    QCOMPARE(watcher.texts(), QStringList{kInvalidInput});
    QTRY_COMPARE(QApplication::focusWidget(), f.meDtNasc);

    QTest::keyClick(f.meDtNasc, Qt::Key_Escape);
    QCOMPARE(f.meDtNasc->Text(), QStringLiteral("  /  /    "));
    QVERIFY(!f.meDtNasc->Modified());
    watcher.clear();
    f.click(f.btnSalvar);
    QCOMPARE(watcher.texts(), QStringList{kNoBirthDate});
}

void tst_DateLeave::losingTheWindowLeavesTheFieldAsItIs_data()
{
    QTest::addColumn<bool>("closed");
    QTest::newRow("another program's window takes the activation") << false;
    QTest::newRow("the window closes") << true;
}

void tst_DateLeave::losingTheWindowLeavesTheFieldAsItIs()
{
    QFETCH(bool, closed);
    typeDayAndMonth();
    const int cursor = f.meDtNasc->cursorPosition();
    BoxWatcher watcher;
    if (closed) {
        f.form->close();
        BoxWatcher::drainEvents();
        QVERIFY(!f.form->isVisible());
    } else {
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        BoxWatcher::drainEvents();
        QCOMPARE(watcher.texts(), QStringList{});
        f.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        QTRY_COMPARE(QApplication::focusWidget(), f.meDtNasc);
        QCOMPARE(f.meDtNasc->cursorPosition(), cursor);
    }
    BoxWatcher::drainEvents();
    QCOMPARE(watcher.texts(), QStringList{});
    QCOMPARE(f.meDtNasc->Text(), QStringLiteral("25/12/    "));
    QVERIFY(f.meDtNasc->Modified());
}

void tst_DateLeave::typedThenDeletedDigitCountsAsEdited()
{
    f.eNome->setFocus();
    QTest::keyClick(f.eNome, Qt::Key_Tab);
    QTest::keyClick(f.eCPF, Qt::Key_Tab);
    QTest::keyClicks(f.meDtNasc, QStringLiteral("1"));
    QTest::keyClick(f.meDtNasc, Qt::Key_Backspace);
    QCOMPARE(f.meDtNasc->Text(), QStringLiteral("  /  /    "));
    BoxWatcher watcher;
    QTest::keyClick(f.meDtNasc, Qt::Key_Tab);
    QCOMPARE(watcher.texts(), QStringList{kInvalidInput});
    QTRY_COMPARE(QApplication::focusWidget(), f.meDtNasc);
}

void tst_DateLeave::programSetContentIsNotChecked()
{
    // A row saved under a locale whose pattern does not fit the field leaves a blank year
    // position when loaded; the field was not edited, so it may be left.
    f.meDtNasc->setFocus(Qt::TabFocusReason);
    f.meDtNasc->SetText(QStringLiteral("1/2/3"));
    QCOMPARE(f.meDtNasc->Text(), QStringLiteral(" 1/ 2/   3"));
    BoxWatcher watcher;
    QTest::keyClick(f.meDtNasc, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.btnSalvar);
    f.meDtNasc->Clear();
    f.meDtNasc->setFocus(Qt::TabFocusReason);
    f.click(f.eNome);
    QCOMPARE(QApplication::focusWidget(), f.eNome);
    QCOMPARE(watcher.texts(), QStringList{});
}

void tst_DateLeave::completeYearLeavesFreely()
{
    typeDayAndMonth();
    QTest::keyClicks(f.meDtNasc, QStringLiteral("1990"));
    BoxWatcher watcher;
    f.click(f.btnSalvar);
    QCOMPARE(watcher.texts(), QStringList{kSaved});
    QCOMPARE(f.lvConsulta->model()->rowCount(), 1);
}

void tst_DateLeave::realXClickOnSalvarIsDropped()
{
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs a real X server");
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    // CI installs it: its absence is a broken machine, not a pass.
    if (xdotool.isEmpty())
        QFAIL("xdotool is not installed (scripts/deps.sh installs it)");
    typeDayAndMonth();

    BoxWatcher watcher;
    const QPoint at = f.btnSalvar->mapToGlobal(f.btnSalvar->rect().center());
    QProcess click;
    click.start(xdotool, {QStringLiteral("mousemove"), QString::number(at.x()),
                          QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    QVERIFY(click.waitForStarted());
    QTRY_VERIFY(click.state() == QProcess::NotRunning);
    QTRY_COMPARE(watcher.texts(), QStringList{kInvalidInput});
    // The focus comes back once the box is gone, in events the X server sent after the
    // click's own; when they are handled, so is the whole click.
    QTRY_COMPARE(QApplication::focusWidget(), f.meDtNasc);
    BoxWatcher::drainEvents();
    QCOMPARE(watcher.texts(), QStringList{kInvalidInput});
    QCOMPARE(f.lvConsulta->model()->rowCount(), 0);
    QVERIFY(!f.btnSalvar->isDown());
}

TARVI_TEST_MAIN(tst_DateLeave)
#include "tst_date_leave.moc"
