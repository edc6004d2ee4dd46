#include "controls/ListView.h"
#include "support/TestMain.h"

#include <QHeaderView>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>

#include <vector>

// The list's row store against a plain vector of rows, across the block boundaries it
// keeps internally; and the view's row arithmetic: keys, scrolling, painting.
class tst_ListView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void randomAppendsAndRemovals_data();
    void randomAppendsAndRemovals();
    void textsKeepEveryCharacter();
    void deleteLeavesNoSelection();
    void keysMoveByRow_data();
    void keysMoveByRow();
    void cellsMapBackWhenScrolled_data();
    void cellsMapBackWhenScrolled();
    void pointsOutsideTheCellsHitNothing_data();
    void pointsOutsideTheCellsHitNothing();
    void lastRowEndsAtTheBottom_data();
    void lastRowEndsAtTheBottom();
    void scrollToRightAfterAppending();
    void noGridLines();
};

namespace {

// A shown list of rows numbered from 1, with columns wide enough to scroll across.
struct ShownList
{
    TListView view;

    explicit ShownList(int rows, int columnWidth = 60)
    {
        view.setColumns({"A", "B", "C", "D"});
        for (int c = 0; c < 4; ++c)
            view.setColumnWidth(c, columnWidth);
        for (int i = 0; i < rows; ++i)
            view.Items().Add().setCaption(QString::number(i + 1));
        view.resize(300, 200);
        view.show();
    }
    bool exposed() { return QTest::qWaitForWindowExposed(&view); }
    int page() const { return view.viewport()->height() / view.rowHeight(); }
};

} // namespace

void tst_ListView::randomAppendsAndRemovals_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("steps");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("a few rows") << 10 << 400 << 1u;
    QTest::newRow("around one block") << 1030 << 3000 << 2u;
    QTest::newRow("many blocks") << 5000 << 6000 << 3u;
}

void tst_ListView::randomAppendsAndRemovals()
{
    QFETCH(int, rows);
    QFETCH(int, steps);
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    TListView view;
    view.setColumns({"A", "B", "C", "D"});
    TListModel *model = view.listModel();
    std::vector<QStringList> reference;
    int serial = 0;

    auto append = [&] {
        const QStringList texts{QString::number(++serial), QStringLiteral("nome %1").arg(serial),
                                QString(serial % 7, u'x'), QStringLiteral("d%1").arg(serial)};
        TListItem item = view.Items().Add();
        item.setCaption(texts.at(0));
        for (int i = 1; i < texts.size(); ++i)
            item.SubItems().Add(texts.at(i));
        reference.push_back(texts);
    };
    auto check = [&](int row) {
        for (int c = 0; c < 4; ++c)
            if (model->index(row, c).data().toString() != reference[size_t(row)].at(c))
                return false;
        return true;
    };

    for (int i = 0; i < rows; ++i)
        append();
    for (int step = 0; step < steps; ++step) {
        if (reference.empty() || random.bounded(3) == 0) {
            append();
        } else {
            const int row = int(random.bounded(quint32(reference.size())));
            view.Items().Item(row).Delete();
            reference.erase(reference.begin() + row);
            // The rows on both sides of the gap, where a block may have been split or merged.
            for (int r : {row - 1, row, row + 1})
                if (r >= 0 && r < int(reference.size()))
                    QVERIFY2(check(r),
                             qPrintable(QStringLiteral("row %1 after step %2").arg(r).arg(step)));
        }
        QCOMPARE(view.Items().Count(), int(reference.size()));
    }
    for (int r = 0; r < int(reference.size()); ++r)
        QVERIFY2(check(r), qPrintable(QStringLiteral("row %1").arg(r)));
}

void tst_ListView::textsKeepEveryCharacter()
{
    TListView view;
    view.setColumns({"A", "B"});
    const QString hostile = QStringLiteral("a\nb\tc") + QChar(0) + QStringLiteral("😀\u202e");
    TListItem item = view.Items().Add();
    item.SubItems().Add(hostile);
    item.setCaption(QStringLiteral("1"));
    item.SubItems().Add(QString());
    QCOMPARE(item.Caption(), QStringLiteral("1"));
    QCOMPARE(item.SubItems()[0], hostile);
    QCOMPARE(item.SubItems()[1], QString());
    QCOMPARE(item.SubItems().Count(), 2);
}

void tst_ListView::deleteLeavesNoSelection()
{
    TListView view;
    view.setColumns({"A"});
    for (int i = 0; i < 3; ++i)
        view.Items().Add().setCaption(QString::number(i + 1));
    view.selectRow(1);
    QCOMPARE(view.SelectedIndex(), 1);
    view.Items().Item(1).Delete();
    QCOMPARE(view.SelectedIndex(), -1);
    QCOMPARE(view.Items().Item(1).Caption(), QStringLiteral("3"));
}

void tst_ListView::keysMoveByRow_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("pages"); // whole pages added to "to"
    QTest::newRow("down") << 3 << int(Qt::Key_Down) << 4 << 0;
    QTest::newRow("down at the last row stays") << 49 << int(Qt::Key_Down) << 49 << 0;
    QTest::newRow("up at the first row stays") << 0 << int(Qt::Key_Up) << 0 << 0;
    QTest::newRow("page down") << 0 << int(Qt::Key_PageDown) << 0 << 1;
    QTest::newRow("page down stops at the last row") << 47 << int(Qt::Key_PageDown) << 49 << 0;
    QTest::newRow("page up stops at the first row") << 2 << int(Qt::Key_PageUp) << 0 << 0;
    QTest::newRow("home") << 30 << int(Qt::Key_Home) << 0 << 0;
    QTest::newRow("end") << 3 << int(Qt::Key_End) << 49 << 0;
    QTest::newRow("left keeps the row") << 5 << int(Qt::Key_Left) << 5 << 0;
    QTest::newRow("right keeps the row") << 5 << int(Qt::Key_Right) << 5 << 0;
}

void tst_ListView::keysMoveByRow()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    QFETCH(int, pages);
    ShownList list(50);
    QVERIFY(list.exposed());
    QVERIFY(list.page() > 1 && list.page() < 40);
    list.view.selectRow(from);
    QTest::keyClick(&list.view, Qt::Key(key));
    const int expected = to + pages * list.page();
    QCOMPARE(list.view.SelectedIndex(), expected);
    QCOMPARE(list.view.currentIndex().row(), expected);
    // The row the keys moved to is in view.
    const QRect row = list.view.visualRect(list.view.currentIndex());
    QVERIFY2(list.view.viewport()->rect().contains(row),
             qPrintable(QStringLiteral("row at %1").arg(row.top())));
}

void tst_ListView::cellsMapBackWhenScrolled_data()
{
    QTest::addColumn<int>("top");    // first row in view
    QTest::addColumn<int>("across"); // horizontal scroll, pixels
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("unscrolled") << 0 << 0 << 0 << 0;
    QTest::newRow("scrolled down") << 500 << 0 << 503 << 1;
    QTest::newRow("scrolled across") << 0 << 150 << 2 << 2;
    QTest::newRow("scrolled both ways") << 900 << 100 << 901 << 3;
}

void tst_ListView::cellsMapBackWhenScrolled()
{
    QFETCH(int, top);
    QFETCH(int, across);
    QFETCH(int, row);
    QFETCH(int, column);
    ShownList list(1000, 200);
    QVERIFY(list.exposed());
    list.view.verticalScrollBar()->setValue(top);
    list.view.horizontalScrollBar()->setValue(across);
    QCOMPARE(list.view.verticalScrollBar()->value(), top);
    QCOMPARE(list.view.horizontalScrollBar()->value(), across);

    const QModelIndex index = list.view.model()->index(row, column);
    const QRect rect = list.view.visualRect(index);
    QCOMPARE(rect.top(), (row - top) * list.view.rowHeight());
    QCOMPARE(rect.left(), column * 200 - across);
    QCOMPARE(rect.size(), QSize(200, list.view.rowHeight()));
    // The header scrolls with the rows.
    QCOMPARE(list.view.horizontalHeader()->sectionViewportPosition(column), rect.left());
    const QPoint inside(std::max(rect.left(), 0) + 1, rect.top() + 1);
    QCOMPARE(list.view.indexAt(inside), index);
    QCOMPARE(list.view.indexAt(rect.bottomRight()), index);
}

void tst_ListView::pointsOutsideTheCellsHitNothing_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("belowRows"); // point.y() counts from the last row's bottom
    QTest::newRow("just below the last row") << 3 << QPoint(10, 0) << true;
    QTest::newRow("far below the last row") << 3 << QPoint(10, 60) << true;
    QTest::newRow("right of the last column") << 3 << QPoint(4 * 60 + 1, 1) << false;
    QTest::newRow("above the first row") << 3 << QPoint(10, -1) << false;
    QTest::newRow("no rows at all") << 0 << QPoint(1, 1) << false;
}

void tst_ListView::pointsOutsideTheCellsHitNothing()
{
    QFETCH(int, rows);
    QFETCH(QPoint, point);
    QFETCH(bool, belowRows);
    ShownList list(rows);
    QVERIFY(list.exposed());
    if (belowRows)
        point.ry() += rows * list.view.rowHeight();
    QVERIFY(list.view.viewport()->rect().contains(point) || point.y() < 0);
    QCOMPARE(list.view.indexAt(point), QModelIndex());
    // One pixel up is still the last row.
    if (belowRows && point.y() == rows * list.view.rowHeight())
        QCOMPARE(list.view.indexAt(point - QPoint(0, 1)).row(), rows - 1);
}

void tst_ListView::lastRowEndsAtTheBottom_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("removed"); // from the end, after scrolling to it
    QTest::newRow("many rows") << 1000 << 0;
    QTest::newRow("many rows, some removed") << 1000 << 5;
    QTest::newRow("down to fewer than a page") << 40 << 35;
    QTest::newRow("every row removed") << 20 << 20;
}

void tst_ListView::lastRowEndsAtTheBottom()
{
    QFETCH(int, rows);
    QFETCH(int, removed);
    ShownList list(rows);
    QVERIFY(list.exposed());
    list.view.scrollTo(list.view.model()->index(rows - 1, 0));
    for (int i = 0; i < removed; ++i)
        list.view.Items().Item(list.view.Items().Count() - 1).Delete();
    QCoreApplication::processEvents();

    const int left = rows - removed;
    QScrollBar *bar = list.view.verticalScrollBar();
    QCOMPARE(bar->maximum(), std::max(0, left - list.page()));
    QVERIFY(bar->value() <= bar->maximum());
    if (left == 0)
        return;
    const QRect last = list.view.visualRect(list.view.model()->index(left - 1, 0));
    const int height = list.view.viewport()->height();
    QVERIFY2(last.bottom() < height, qPrintable(QString::number(last.bottom())));
    // Either the rows fill the viewport down to the last one, or all of them are in view.
    if (left > list.page())
        QVERIFY2(last.bottom() >= height - list.view.rowHeight(),
                 qPrintable(QString::number(last.bottom())));
    else
        QCOMPARE(list.view.visualRect(list.view.model()->index(0, 0)).top(), 0);
}

void tst_ListView::scrollToRightAfterAppending()
{
    ShownList list(5);
    QVERIFY(list.exposed());
    // No event loop between the appends and the scroll, as in a save that shows its row.
    for (int i = 0; i < 500; ++i)
        list.view.Items().Add();
    const QModelIndex last = list.view.model()->index(504, 0);
    list.view.scrollTo(last);
    QVERIFY(list.view.viewport()->rect().contains(list.view.visualRect(last)));
}

void tst_ListView::noGridLines()
{
    ShownList list(3);
    QVERIFY(list.exposed());
    const QImage image = list.view.viewport()->grab().toImage();
    const QColor base = list.view.palette().color(QPalette::Active, QPalette::Base);
    const int h = list.view.rowHeight();
    // Where a grid would run: the border between two columns, and between two rows, away
    // from any text.
    QCOMPARE(image.pixelColor(59, h + h / 2), base);
    QCOMPARE(image.pixelColor(60, h + h / 2), base);
    QCOMPARE(image.pixelColor(150, h - 1), base);
    QCOMPARE(image.pixelColor(150, h), base);
    // The pixels are from a painted list: a row's text shows.
    bool anyText = false;
    for (int x = 0; x < 60 && !anyText; ++x)
        for (int y = 0; y < h && !anyText; ++y)
            anyText = image.pixelColor(x, y) != base;
    QVERIFY(anyText);
}

TARVI_TEST_MAIN(tst_ListView)
#include "tst_listview.moc"
