// Windows only: a message box stands in the middle of the work area, the part of the
// screen the taskbar leaves free, wherever the taskbar is. The work area is moved here
// as the taskbar moves it (SPI_SETWORKAREA, announced with WM_SETTINGCHANGE).
#include "support/BoxTexts.h"
#include "support/BoxWatcher.h"
#include "support/TestMain.h"

#include "application/Application.h"
#include "desktop/Dialogs.h"

#include <QScreen>
#include <QWidget>

#include <memory>

#include <windows.h>

class tst_WorkArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void boxCentredOnTheWorkArea_data();
    void boxCentredOnTheWorkArea();

private:
    std::unique_ptr<QWidget> FForm;
    RECT FWorkArea{};
};

static bool setWorkArea(RECT area)
{
    return SystemParametersInfoW(SPI_SETWORKAREA, 0, &area, SPIF_SENDCHANGE);
}

void tst_WorkArea::initTestCase()
{
    QVERIFY(SystemParametersInfoW(SPI_GETWORKAREA, 0, &FWorkArea, 0));
    FForm = std::make_unique<QWidget>();
    FForm->setWindowTitle(QStringLiteral("Tarvi - Quenda"));
    FForm->resize(300, 200);
    TApplication::Instance()->RegisterForm(FForm.get());
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
}

void tst_WorkArea::cleanupTestCase()
{
    setWorkArea(FWorkArea);
    FForm.reset();
}

void tst_WorkArea::boxCentredOnTheWorkArea_data()
{
    QTest::addColumn<QMargins>("taskbar");
    QTest::newRow("taskbar at the bottom") << QMargins(0, 0, 0, 40);
    QTest::newRow("taskbar on the left") << QMargins(120, 0, 0, 0);
    QTest::newRow("taskbar at the top, tall") << QMargins(0, 300, 0, 0);
    QTest::newRow("no taskbar") << QMargins();
}

void tst_WorkArea::boxCentredOnTheWorkArea()
{
    QFETCH(QMargins, taskbar);
    const QRect screen = FForm->screen()->geometry();
    const QRect work = screen.marginsRemoved(taskbar);
    const RECT area{work.left(), work.top(), work.right() + 1, work.bottom() + 1};
    QVERIFY(setWorkArea(area));
    // Qt, like every program, reads the work area from the monitor's information.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(HWND(FForm->winId()), MONITOR_DEFAULTTOPRIMARY), &monitor);
    if (!EqualRect(&monitor.rcWork, &area))
        QSKIP("this Windows keeps the monitor's work area when SPI_SETWORKAREA moves it");
    QTRY_COMPARE(FForm->screen()->availableGeometry(), work);

    RECT boxRect{};
    BoxWatcher watcher;
    watcher.onBox = [&](QMessageBox *box) { GetWindowRect(HWND(box->winId()), &boxRect); };
    ShowMessage(kNoName);
    QCOMPARE(watcher.boxes().size(), 1);

    // The box with its frame as Windows 10 and later show it: they draw nothing in the
    // resize borders at the sides and the bottom, and Qt places the frame without them.
    // (Wine draws them, so there the whole rectangle stands lower by half the bottom
    // border.) Twice the centres, so that an odd pixel is not lost.
    const int border = GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
    boxRect.left += border;
    boxRect.right -= border;
    boxRect.bottom -= border;
    const QPoint twiceCentre(boxRect.left + boxRect.right, boxRect.top + boxRect.bottom);
    const QPoint twiceWorkCentre(2 * work.left() + work.width(), 2 * work.top() + work.height());
    const QPoint offset = (twiceCentre - twiceWorkCentre) / 2;
    QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
             qPrintable(QStringLiteral("box %1,%2 %3x%4 in the work area %5,%6 %7x%8")
                            .arg(boxRect.left)
                            .arg(boxRect.top)
                            .arg(boxRect.right - boxRect.left)
                            .arg(boxRect.bottom - boxRect.top)
                            .arg(work.left())
                            .arg(work.top())
                            .arg(work.width())
                            .arg(work.height())));
}

TARVI_TEST_MAIN(tst_WorkArea)
#include "tst_workarea_win.moc"
