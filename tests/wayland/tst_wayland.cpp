#include "support/BoxTexts.h"
#include "support/BoxWatcher.h"
#include "support/FormFixture.h"
#include "support/TestMain.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QWindow>

#include <cmath>

// The window and its boxes on Wayland with no X server, where the compositor places every
// window itself and Qt draws the title bars (run by wayland-session.sh --no-x11).
class tst_Wayland : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void windowKeepsItsCaptionAndClientArea();
    void boxBelongsToTheWindowAndShowsItsCaption_data();
    void boxBelongsToTheWindowAndShowsItsCaption();

private:
    FormFixture f;
};

void tst_Wayland::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
}

void tst_Wayland::init()
{
    QVERIFY(f.open());
}

void tst_Wayland::cleanup()
{
    f.close();
}

void tst_Wayland::windowKeepsItsCaptionAndClientArea()
{
    QWindow *window = f.form->windowHandle();
    QCOMPARE(window->title(), QStringLiteral("Tarvi - Quenda"));
    QCOMPARE(f.form->size(), QSize(673, 199));
    // No compositor frame here: the title bar is Qt's own, above the client area.
    QVERIFY2(window->frameMargins().top() > 0, "no title bar on the window");
    QCOMPARE(f.form->geometry().size(), QSize(673, 199));
}

void tst_Wayland::boxBelongsToTheWindowAndShowsItsCaption_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::newRow("Salvar, fields empty") << "btnSalvar" << kNoName;
    QTest::newRow("Remover, no row selected") << "btnRemover" << kSelectRow;
}

void tst_Wayland::boxBelongsToTheWindowAndShowsItsCaption()
{
    QFETCH(QString, button);
    QFETCH(QString, message);

    struct Seen
    {
        const QWindow *transientParent = nullptr;
        Qt::WindowModality modality = Qt::NonModal;
        QMargins frame;
        int width = 0;
        QString caption;
    } seen;
    BoxWatcher watcher;
    watcher.onBox = [&seen](QMessageBox *box) {
        QWindow *window = box->windowHandle();
        seen.transientParent = window->transientParent();
        seen.modality = window->modality();
        // The title bar is made once the box is on screen, and Qt sizes the box again on
        // later changes: the width that counts is the one it keeps once drawn.
        QTRY_VERIFY(window->isExposed() && !window->frameMargins().isNull());
        BoxWatcher::drainEvents();
        seen.frame = window->frameMargins();
        seen.width = window->width();
        seen.caption = window->title();
    };
    f.click(f.form->findChild<QPushButton *>(button));
    QTRY_COMPARE(watcher.boxes().size(), qsizetype(1));
    QCOMPARE(watcher.boxes().first().text, message);

    // The compositor keeps a box above the window it belongs to, and the window takes no
    // input while it is open.
    QCOMPARE(seen.transientParent, f.form->windowHandle());
    QVERIFY(seen.modality != Qt::NonModal);
    QCOMPARE(seen.caption, TApplication::Instance()->Title());

    // Qt's title bar centres the caption, set at 14 pixels, on its whole width, and cuts
    // it 77 pixels from the right edge, where the minimise button begins (and 35 from the
    // left, after the window icon): whole only when the bar is that much wider than it.
    QFont titleFont = QGuiApplication::font();
    titleFont.setPixelSize(14);
    const qreal caption = QFontMetricsF(titleFont).horizontalAdvance(seen.caption);
    const int outer = seen.frame.left() + seen.width + seen.frame.right();
    QVERIFY2(outer >= std::ceil(caption) + 2 * 77,
             qPrintable(QStringLiteral("box %1 px wide with its title bar, caption %2 px")
                            .arg(outer)
                            .arg(caption)));
    qInfo("box %d px wide (client %d, frame %d,%d,%d,%d), caption \"%s\" %.1f px at 14 px", outer,
          seen.width, seen.frame.left(), seen.frame.top(), seen.frame.right(), seen.frame.bottom(),
          qPrintable(seen.caption), caption);
}

TARVI_TEST_MAIN(tst_Wayland)
#include "tst_wayland.moc"
