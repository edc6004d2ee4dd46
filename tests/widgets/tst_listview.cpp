#include "support/TestMain.h"
#include "widgets/ListView.h"

#include <QCommonStyle>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>

#include <vector>

// The list's row store against a plain vector of rows, across the block boundaries it
// keeps internally; and the list's keys and painting.
class tst_ListView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void randomAppendsAndRemovals_data();
    void randomAppendsAndRemovals();
    void textsKeepEveryCharacter();
    void textsPastTheLimitAreRefused();
    void malformedColumnWidthIsRefused_data();
    void malformedColumnWidthIsRefused();
    void deleteLeavesNoSelection();
    void keysMoveByRow_data();
    void keysMoveByRow();
    void noGridLines();
    void focusFrameSpansTheRow();
    void hugeTextDrawsItsStart();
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
    int rowHeight() const { return view.verticalHeader()->defaultSectionSize(); }
    int page() const { return view.viewport()->height() / rowHeight(); }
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

void tst_ListView::textsPastTheLimitAreRefused()
{
    TListView view;
    view.setColumns({"A", "B"});
    TListItem item = view.Items().Add();
    item.setCaption(QStringLiteral("0"));
    for (int i = 1; i < TListModel::kMaxTexts; ++i)
        item.SubItems().Add(QString::number(i));
    QVERIFY_THROWS_EXCEPTION(std::length_error, item.SubItems().Add(QStringLiteral("past")));
    // The row keeps what it held.
    QCOMPARE(item.SubItems().Count(), TListModel::kMaxTexts - 1);
    QCOMPARE(item.SubItems()[TListModel::kMaxTexts - 2],
             QString::number(TListModel::kMaxTexts - 1));

    QStringList tooMany;
    for (int i = 0; i <= TListModel::kMaxTexts; ++i)
        tooMany << QString::number(i);
    QVERIFY_THROWS_EXCEPTION(std::length_error, view.setColumns(tooMany));
    QCOMPARE(view.columns(), QStringList({"A", "B"}));
}

void tst_ListView::malformedColumnWidthIsRefused_data()
{
    QTest::addColumn<QString>("width");
    QTest::newRow("empty") << QString();
    QTest::newRow("words") << QStringLiteral("wide");
    QTest::newRow("unit") << QStringLiteral("40px");
    QTest::newRow("fraction") << QStringLiteral("40.5");
    QTest::newRow("negative") << QStringLiteral("-1");
}

void tst_ListView::malformedColumnWidthIsRefused()
{
    QFETCH(QString, width);
    TListView view;
    view.setColumns({"A", "B"});
    view.setColumnWidths({"40", "50"});
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, view.setColumnWidths({"70", width}));
    // None of the widths changed, the good one before it included.
    QCOMPARE(view.columnWidths(), QStringList({"40", "50"}));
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

void tst_ListView::noGridLines()
{
    ShownList list(3);
    QVERIFY(list.exposed());
    QVERIFY(!list.view.showGrid());
    const QColor base = list.view.palette().color(QPalette::Active, QPalette::Base);
    const int h = list.rowHeight();
    // Where a grid would run: the border between two columns, and between two rows, away
    // from any text and from the first row, which may be the current one and have a focus
    // frame (the Windows style draws one).
    const QList<QPoint> onGridLines{{59, h + h / 2}, {150, 2 * h - 1}};
    const auto unpainted = [&](const QImage &image) {
        QList<QPoint> out;
        for (const QPoint &at : onGridLines)
            if (image.pixelColor(at) == base)
                out << at;
        return out;
    };
    QCOMPARE(unpainted(list.view.viewport()->grab().toImage()), onGridLines);
    // The pixels are from a painted list: a row's text shows.
    const QImage image = list.view.viewport()->grab().toImage();
    bool anyText = false;
    for (int x = 0; x < 60 && !anyText; ++x)
        for (int y = 0; y < h && !anyText; ++y)
            anyText = image.pixelColor(x, y) != base;
    QVERIFY(anyText);
    // And a grid would show there: with the table's grid turned on, every one is drawn.
    list.view.setShowGrid(true);
    QCOMPARE(unpainted(list.view.viewport()->grab().toImage()), QList<QPoint>{});
}

void tst_ListView::focusFrameSpansTheRow()
{
    // A style that always draws the focus frame, a plain line one pixel inside the rect.
    QCommonStyle style;
    ShownList list(3);
    list.view.setStyle(&style);
    list.view.activateWindow();
    QVERIFY(list.exposed());
    QVERIFY(QTest::qWaitForWindowActive(&list.view));
    const int h = list.rowHeight();
    QTest::mouseClick(list.view.viewport(), Qt::LeftButton, {}, QPoint(60 + 30, h + h / 2));
    QCOMPARE(list.view.SelectedIndex(), 1);
    QVERIFY(list.view.hasFocus());

    const QImage image = list.view.viewport()->grab().toImage();
    const QColor highlight = list.view.palette().color(QPalette::Active, QPalette::Highlight);
    const int top = h + 1;
    const int middle = h + h / 2;
    // The frame's left and right ends are the row's, and its top line runs through every
    // column; nothing is drawn around the clicked cell alone.
    QVERIFY(image.pixelColor(1, middle) != highlight);
    QVERIFY(image.pixelColor(4 * 60 - 2, middle) != highlight);
    for (int x : {5, 60 + 5, 2 * 60 + 30, 3 * 60 + 50})
        QVERIFY2(image.pixelColor(x, top) != highlight, qPrintable(QString::number(x)));
    QCOMPARE(image.pixelColor(60 + 1, middle), highlight);
    QCOMPARE(image.pixelColor(2 * 60 - 2, middle), highlight);
    QCOMPARE(image.pixelColor(2 * 60 + 30, top + 1), highlight);
}

void tst_ListView::hugeTextDrawsItsStart()
{
    // A cell shows the start of its text and the mark of the cut, whatever the length.
    const QString start = QStringLiteral("Início ") + QString(300, u'x');
    const QString huge = QStringLiteral("Início ") + QString(1'000'000, u'x');
    QImage pictures[2];
    for (int i = 0; i < 2; ++i) {
        ShownList list(2);
        list.view.Items().Item(1).SubItems().Add(i == 0 ? start : huge);
        QVERIFY(list.exposed());
        pictures[i] = list.view.viewport()->grab().toImage();
        QCOMPARE(list.view.Items().Item(1).SubItems()[0].size(), (i == 0 ? start : huge).size());
    }
    QCOMPARE(pictures[1], pictures[0]);
}

TARVI_TEST_MAIN(tst_ListView)
#include "tst_listview.moc"
