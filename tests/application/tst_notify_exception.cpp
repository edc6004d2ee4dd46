#include "application/Application.h"
#include "runtime/SysUtils.h"
#include "support/BoxWatcher.h"
#include "support/TestMain.h"

#include <QTest>
#include <QWidget>

#include <memory>

// An exception that leaves an event handler unwinds through QApplication::notify to the
// program's last net. Qt's widget library is built without exception cleanups, so what
// notify holds on its stack is lost on the way: this test runs on its own, with its own
// leak suppressions (notify-exception.lsan.supp), so that the rest of the suite needs none
// for Qt's containers.
class tst_NotifyException : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exceptionLeavingAnEventIsShownAndProgramGoesOn();
};

namespace {
class ThrowingWidget : public QWidget
{
protected:
    void mousePressEvent(QMouseEvent *) override { throw Exception(QStringLiteral("boom")); }
};
} // namespace

void tst_NotifyException::exceptionLeavingAnEventIsShownAndProgramGoesOn()
{
    const auto form = std::make_unique<QWidget>();
    form->setWindowTitle(QStringLiteral("Tarvi - Quenda"));
    form->resize(300, 200);
    TApplication::Instance()->RegisterForm(form.get());
    auto *w = new ThrowingWidget;
    w->setParent(form.get());
    w->setGeometry(0, 0, 50, 50);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    BoxWatcher watcher;
    QTest::mouseClick(w, Qt::LeftButton);
    QCOMPARE(watcher.texts(), QStringList{QStringLiteral("boom.")});
    QTest::mouseClick(w, Qt::LeftButton);
    QCOMPARE(watcher.texts().size(), 2);
}

TARVI_TEST_MAIN(tst_NotifyException)
#include "tst_notify_exception.moc"
