#include "AppIcon.h"

#include <QTest>

// The window icon comes from resources compiled into a static library, which a link
// can silently drop; the program would then show a blank icon without any error.
class tst_AppIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offersEveryDrawnSize();
    void eachSizeIsTheThemeIcon_data();
    void eachSizeIsTheThemeIcon();
};

void tst_AppIcon::offersEveryDrawnSize()
{
    const QList<QSize> expected{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {256, 256}};
    QCOMPARE(applicationIcon().availableSizes(), expected);
}

void tst_AppIcon::eachSizeIsTheThemeIcon_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 24, 32, 48, 256}) {
        QTest::addRow("%dpx", size) << size;
    }
}

void tst_AppIcon::eachSizeIsTheThemeIcon()
{
    QFETCH(int, size);
    const QImage installed(
        QStringLiteral(TARVI_HICOLOR_DIR "/%1x%1/apps/tarvi-quenda.png").arg(size));
    QVERIFY(!installed.isNull());
    const QImage shown = applicationIcon().pixmap(size, size).toImage();
    QCOMPARE(shown.size(), QSize(size, size));
    QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
             installed.convertToFormat(QImage::Format_ARGB32));
}

QTEST_MAIN(tst_AppIcon)
#include "tst_appicon.moc"
