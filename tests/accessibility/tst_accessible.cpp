#include "controls/ListView.h"
#include "support/FormFixture.h"
#include "support/TestMain.h"
#include "uMain.h"

#include <QAccessible>
#include <QLineEdit>
#include <QScopeGuard>
#include <QVBoxLayout>

// The list and the window as assistive tools see them, through Qt's accessibility layer.
// Qt hands out accessibility events only while its platform bridge is active, so this runs
// with the AT-SPI bus of a private session (see atspi-session.sh).
class tst_Accessible : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void accessibleTable_data();
    void accessibleTable();
    void mainWindowIsAFrame();
};

void tst_Accessible::initTestCase()
{
    QAccessible::setActive(true);
    if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000))
        QSKIP("this platform has no accessibility bridge (run it through atspi-session.sh)");
}

namespace {

// What assistive tools hear from the list, as short texts: "inserted 0-2", "removed 1-1",
// "focus list", "focus 2,1" (a cell, by row and column).
QStringList heard;
QObject *heardFrom = nullptr;

void recordAccessibleEvent(QAccessibleEvent *event)
{
    if (event->object() != heardFrom)
        return;
    if (event->type() == QAccessible::TableModelChanged) {
        auto *change = static_cast<QAccessibleTableModelChangeEvent *>(event);
        const char *kind =
            change->modelChangeType() == QAccessibleTableModelChangeEvent::RowsInserted ? "inserted"
            : change->modelChangeType() == QAccessibleTableModelChangeEvent::RowsRemoved
                ? "removed"
                : "changed";
        heard << QStringLiteral("%1 %2-%3")
                     .arg(QLatin1String(kind))
                     .arg(change->firstRow())
                     .arg(change->lastRow());
    } else if (event->type() == QAccessible::Focus) {
        if (event->child() < 0) {
            heard << QStringLiteral("focus list");
            return;
        }
        QAccessibleInterface *cell = event->accessibleInterface();
        QAccessibleTableCellInterface *where = cell ? cell->tableCellInterface() : nullptr;
        heard
            << (where
                    ? QStringLiteral("focus %1,%2").arg(where->rowIndex()).arg(where->columnIndex())
                    : QStringLiteral("focus child %1").arg(event->child()));
    }
}

} // namespace

void tst_Accessible::accessibleTable_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("names"); // column "B" of each row left
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QStringList>("events"); // in this order, among others
    QTest::addColumn<QString>("lastFocus");

    QTest::newRow("empty list") << 0 << "" << QStringList{} << QList<int>{} << QStringList{} << "";
    QTest::newRow("three rows added")
        << 3 << "" << QStringList{"b1", "b2", "b3"} << QList<int>{}
        << QStringList{"inserted 0-0", "inserted 1-1", "inserted 2-2"} << "";
    QTest::newRow("middle row removed")
        << 3 << "remove 1" << QStringList{"b1", "b3"} << QList<int>{}
        << QStringList{"inserted 2-2", "removed 1-1"} << "";
    QTest::newRow("row selected by a click")
        << 3 << "click 2" << QStringList{"b1", "b2", "b3"} << QList<int>{2}
        << QStringList{"focus 2,1"} << "focus 2,1";
    QTest::newRow("tab into the list")
        << 3 << "tab" << QStringList{"b1", "b2", "b3"} << QList<int>{}
        << QStringList{"focus list", "focus 0,0"} << "focus 0,0";
    QTest::newRow("tab back to a selected row")
        << 3 << "select 1, tab" << QStringList{"b1", "b2", "b3"} << QList<int>{1}
        << QStringList{"focus list", "focus 1,0"} << "focus 1,0";
}

void tst_Accessible::accessibleTable()
{
    QFETCH(int, rows);
    QFETCH(QString, action);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, events);
    QFETCH(QString, lastFocus);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *view = new TListView(&window);
    layout->addWidget(before);
    layout->addWidget(view);
    view->setAccessibleName(QStringLiteral("Consulta"));
    view->setColumns({"A", "B", "C", "D"});
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    QVERIFY(waitForActive(&window));
    before->setFocus();

    heard.clear();
    heardFrom = view;
    QAccessible::setActive(true);
    const auto previous = QAccessible::installUpdateHandler(recordAccessibleEvent);
    const auto restore = qScopeGuard([previous] {
        QAccessible::installUpdateHandler(previous);
        QAccessible::setActive(false);
        heardFrom = nullptr;
    });

    for (int i = 0; i < rows; ++i) {
        TListItem item = view->Items().Add();
        item.setCaption(QString::number(i + 1));
        item.SubItems().Add(QStringLiteral("b%1").arg(i + 1));
    }
    if (action == u"remove 1") {
        view->Items().Item(1).Delete();
    } else if (action == u"click 2") {
        const QRect cell = view->visualRect(view->model()->index(2, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    } else if (action == u"select 1, tab") {
        view->selectRow(1);
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
    } else if (action == u"tab") {
        QTest::keyClick(before, Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), action.isEmpty() || action.startsWith(u"remove")
                                              ? static_cast<QWidget *>(before)
                                              : view);
    // The current row is announced once the list has taken the focus.
    QCoreApplication::processEvents();

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Table);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Consulta"));
    QAccessibleTableInterface *table = iface->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), names.size());
    QCOMPARE(table->columnCount(), 4);
    QCOMPARE((QStringList{table->columnDescription(0), table->columnDescription(1),
                          table->columnDescription(2), table->columnDescription(3)}),
             (QStringList{"A", "B", "C", "D"}));
    for (int r = 0; r < names.size(); ++r) {
        QAccessibleInterface *cell = table->cellAt(r, 1);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), names.at(r));
        QCOMPARE(table->isRowSelected(r), selected.contains(r));
    }
    QCOMPARE(table->selectedRows(), selected);

    qsizetype from = 0;
    for (const QString &e : events) {
        from = heard.indexOf(e, from);
        QVERIFY2(from >= 0, qPrintable(e + QStringLiteral(" not in ") + heard.join(u", ")));
        ++from;
    }
    QStringList focus;
    for (const QString &e : std::as_const(heard))
        if (e.startsWith(u"focus"))
            focus << e;
    QCOMPARE(focus.isEmpty() ? QString() : focus.last(), lastFocus);
}

void tst_Accessible::mainWindowIsAFrame()
{
    TfrmMain form;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&form);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Window);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Tarvi - Quenda"));
}

TARVI_TEST_MAIN(tst_Accessible)
#include "tst_accessible.moc"
