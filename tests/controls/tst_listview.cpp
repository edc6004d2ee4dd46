#include "controls/ListView.h"
#include "support/TestMain.h"

#include <QRandomGenerator>
#include <QSignalSpy>

#include <vector>

// The list's row store against a plain vector of rows, across the block boundaries it
// keeps internally.
class tst_ListView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void randomAppendsAndRemovals_data();
    void randomAppendsAndRemovals();
    void textsKeepEveryCharacter();
    void deleteLeavesNoSelection();
};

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

TARVI_TEST_MAIN(tst_ListView)
#include "tst_listview.moc"
