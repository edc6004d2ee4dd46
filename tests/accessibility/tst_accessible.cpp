/*
 * Checks, with Qt's accessibility layer active, what assistive tools learn from the list and the
 * main window. For the list, that is its table shape, its cell texts and descriptions, its
 * selected rows, and the order of its change and focus events. It also checks that a field reached
 * by Tab or Shift+Tab reports the focus before any caret move. initTestCase turns the layer on.
 * Each test that listens installs an update handler that records events of one watched object as
 * short strings in a file-level list. A scope guard puts the earlier handler back and stops the
 * watching when the test ends.
 */
#include "support/FormFixture.h"
#include "support/TestMain.h"
#include "uMain.h"
#include "widgets/ListView.h"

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
    void fieldFocusComesFirst_data();
    void fieldFocusComesFirst();
};

void tst_Accessible::initTestCase()
{
    QAccessible::setActive(true);
    // Activation goes through the platform bridge and may not be immediate, so the test waits up
    // to ten seconds before failing.
    if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000))
        QFAIL("this platform has no accessibility bridge (run it through atspi-session.sh)");
}

namespace {

// What assistive tools hear from the list, as short texts: "inserted 0-2", "removed 1-1",
// "focus list", "focus 2,1" (a cell, by row and column), "described 2,1" (a cell's
// description changed).
QStringList heard;
// Only events whose object is this one are recorded. It stays null outside accessibleTable, so
// nothing is heard then.
QObject *heardFrom = nullptr;

void recordAccessibleEvent(QAccessibleEvent *event)
{
    if (event->object() != heardFrom)
        return;
    if (event->type() == QAccessible::TableModelChanged) {
        auto *change = static_cast<QAccessibleTableModelChangeEvent *>(event);
        // Any model change other than an insertion or removal of rows is recorded as "changed".
        const char *kind =
            change->modelChangeType() == QAccessibleTableModelChangeEvent::RowsInserted ? "inserted"
            : change->modelChangeType() == QAccessibleTableModelChangeEvent::RowsRemoved
                ? "removed"
                : "changed";
        heard << QStringLiteral("%1 %2-%3")
                     .arg(QLatin1String(kind))
                     .arg(change->firstRow())
                     .arg(change->lastRow());
    } else if (event->type() == QAccessible::DescriptionChanged) {
        QAccessibleInterface *cell = event->accessibleInterface();
        QAccessibleTableCellInterface *where = cell ? cell->tableCellInterface() : nullptr;
        // An event whose interface is not a table cell is recorded by its child index.
        heard << (where ? QStringLiteral("described %1,%2")
                              .arg(where->rowIndex())
                              .arg(where->columnIndex())
                        : QStringLiteral("described child %1").arg(event->child()));
    } else if (event->type() == QAccessible::Focus) {
        // A negative child means the event is about the list itself rather than one of its cells.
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

    // No rows and no action: nothing need be heard and no focus report is expected.
    QTest::newRow("empty list") << 0 << "" << QStringList{} << QList<int>{} << QStringList{} << "";
    // Rows are added one at a time, so each gives a single-row insertion.
    QTest::newRow("three rows added")
        << 3 << "" << QStringList{"b1", "b2", "b3"} << QList<int>{}
        << QStringList{"inserted 0-0", "inserted 1-1", "inserted 2-2"} << "";
    // Only the last insertion and then the removal are required, in that order.
    QTest::newRow("middle row removed")
        << 3 << "remove 1" << QStringList{"b1", "b3"} << QList<int>{}
        << QStringList{"inserted 2-2", "removed 1-1"} << "";
    // The click lands on column 1 of row 2. Descriptions of the row's first and last cells change
    // before the focus report names the clicked cell.
    QTest::newRow("row selected by a click")
        << 3 << "click 2" << QStringList{"b1", "b2", "b3"} << QList<int>{2}
        << QStringList{"described 2,0", "described 2,3", "focus 2,1"} << "focus 2,1";
    // The row left and the row reached both read otherwise now.
    QTest::newRow("selection moved by Down")
        << 3 << "select 1, tab, down" << QStringList{"b1", "b2", "b3"} << QList<int>{2}
        << QStringList{"focus 1,0", "described 2,0", "described 1,0", "focus 2,0"} << "focus 2,0";
    // Tab from the line edit before the list, with nothing selected: the list is focused, then its
    // first cell.
    QTest::newRow("tab into the list")
        << 3 << "tab" << QStringList{"b1", "b2", "b3"} << QList<int>{}
        << QStringList{"focus list", "focus 0,0"} << "focus 0,0";
    // The selected row, not row 0, is the one announced when Tab brings the focus in.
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
    // The line edit comes before the list in the tab order, so a Tab from it goes into the list.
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
    // Switched on again because the previous row's scope guard switched it off.
    QAccessible::setActive(true);
    const auto previous = QAccessible::installUpdateHandler(recordAccessibleEvent);
    const auto restore = qScopeGuard([previous] {
        QAccessible::installUpdateHandler(previous);
        QAccessible::setActive(false);
        heardFrom = nullptr;
    });

    // The caption fills column "A" and the first sub item, "b1", "b2" and so on, fills column "B".
    for (int i = 0; i < rows; ++i) {
        TListItem item = view->Items().Add();
        item.setCaption(QString::number(i + 1));
        item.SubItems().Add(QStringLiteral("b%1").arg(i + 1));
    }
    if (action == u"remove 1") {
        view->Items().Item(1).Delete();
    } else if (action == u"click 2") {
        // Clicks the centre of the cell at row 2, column 1, on the viewport where the cells are
        // drawn.
        const QRect cell = view->visualRect(view->model()->index(2, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    } else if (action.startsWith(u"select 1, tab")) {
        view->selectRow(1);
        // The focus goes back to the line edit so the Tab starts from it.
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        // Lets the list finish taking the focus before Down is sent to it.
        QCoreApplication::processEvents();
        if (action.endsWith(u"down"))
            QTest::keyClick(view, Qt::Key_Down);
    } else if (action == u"tab") {
        QTest::keyClick(before, Qt::Key_Tab);
    } else if (!action.isEmpty()) {
        QFAIL(qPrintable(QStringLiteral("the action \"%1\" names nothing").arg(action)));
    }
    // The list has the focus after any click or Tab. It stays on the line edit with no action or a
    // removal.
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
        // Selection is checked row by row here and as the whole list of rows below.
        QCOMPARE(table->isRowSelected(r), selected.contains(r));
        // Qt gives a table no selection interface on Linux: a screen reader tells the
        // current row from the selected one by what its cells describe.
        for (int c = 0; c < 4; ++c)
            QCOMPARE(table->cellAt(r, c)->text(QAccessible::Description),
                     selected.contains(r) ? QString() : QStringLiteral("não selecionado"));
    }
    QCOMPARE(table->selectedRows(), selected);

    // The expected events must appear in heard in this order, though not next to each other. Each
    // search starts just after the previous match, so in "selection moved by Down" "described 2,0"
    // is sought only after "focus 1,0".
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
    // Only the last focus report is compared. An empty string means no focus was heard at all.
    QCOMPARE(focus.isEmpty() ? QString() : focus.last(), lastFocus);
}

void tst_Accessible::mainWindowIsAFrame()
{
    // The form is never shown; its interface is read as built.
    TfrmMain form;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&form);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Window);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Tarvi - Quenda"));
}

namespace {

// What a field reports while the focus moves into it, in order: "focus", "caret",
// "selection".
QStringList fieldHeard;
// Only events of this field are recorded. It is null outside fieldFocusComesFirst.
QObject *fieldWatched = nullptr;

void recordFieldEvent(QAccessibleEvent *event)
{
    if (event->object() != fieldWatched)
        return;
    if (event->type() == QAccessible::Focus)
        fieldHeard << QStringLiteral("focus");
    else if (event->type() == QAccessible::TextCaretMoved)
        fieldHeard << QStringLiteral("caret");
    else if (event->type() == QAccessible::TextSelectionChanged)
        fieldHeard << QStringLiteral("selection");
}

} // namespace

void tst_Accessible::fieldFocusComesFirst_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("typed"); // into the field first, then the focus taken away
    QTest::addColumn<bool>("cleared");  // then the field emptied, as a save does

    // Each row names the control the focus starts on, the direction of the key, and the field it
    // should reach. It also gives text typed there beforehand and whether that field was emptied
    // afterwards.
    QTest::newRow("first Tab into the CPF") << "eNome" << false << "eCPF"
                                            << "" << false;
    QTest::newRow("first Tab into the date") << "eCPF" << false << "meDtNasc"
                                             << "" << false;
    QTest::newRow("first Shift+Tab into the name") << "eCPF" << true << "eNome"
                                                   << "" << false;
    QTest::newRow("first Shift+Tab into the date") << "btnSalvar" << true << "meDtNasc"
                                                   << "" << false;
    QTest::newRow("Tab into a typed CPF") << "eNome" << false << "eCPF"
                                          << "123" << false;
    QTest::newRow("Shift+Tab into a typed name") << "eCPF" << true << "eNome"
                                                 << "Ana" << false;
    QTest::newRow("Shift+Tab into a typed date") << "btnSalvar" << true << "meDtNasc"
                                                 << "2512" << false;
    QTest::newRow("Tab into a cleared CPF") << "eNome" << false << "eCPF"
                                            << "123" << true;
    QTest::newRow("Shift+Tab into a cleared date") << "btnSalvar" << true << "meDtNasc"
                                                   << "25121990" << true;
}

// A screen reader that hears of a caret move in a focused field before it hears of the
// focus takes the field as focused without a word, and stays silent at the focus report
// (Orca says only "tab"). Qt reports the focus once the field has handled its focus-in,
// so whatever caret the focus-in places must not be reported as a move.
void tst_Accessible::fieldFocusComesFirst()
{
    QFETCH(QString, from);
    QFETCH(bool, backwards);
    QFETCH(QString, to);
    QFETCH(QString, typed);
    QFETCH(bool, cleared);

    TfrmMain form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *source = form.findChild<QWidget *>(from);
    auto *target = form.findChild<QWidget *>(to);
    QVERIFY(source && target);
    if (!typed.isEmpty()) {
        // Given the focus as a Tab would, so the typing meets the field in the state a user's Tab
        // leaves it in.
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(target, typed);
    }
    if (cleared) {
        // On a TMaskEdit clear() is deleted, so the program's Clear is used. Other fields use
        // QLineEdit's clear().
        if (auto *date = qobject_cast<TMaskEdit *>(target))
            date->Clear();
        else
            static_cast<QLineEdit *>(target)->clear();
    }
    source->setFocus(Qt::OtherFocusReason);
    // Waits until the focus has really moved, so the field's focus-out has run before listening
    // starts.
    QTRY_VERIFY(source->hasFocus());

    fieldHeard.clear();
    fieldWatched = target;
    // Listening begins only now, so events from the typing and clearing above are not counted.
    const auto previous = QAccessible::installUpdateHandler(recordFieldEvent);
    const auto restore = qScopeGuard([previous] {
        QAccessible::installUpdateHandler(previous);
        fieldWatched = nullptr;
    });
    QTest::keyClick(source, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    QVERIFY(target->hasFocus());
    const qsizetype focus = fieldHeard.indexOf(u"focus");
    QVERIFY2(focus >= 0, qPrintable(fieldHeard.join(u", ")));
    // A focus report must be heard, and no caret move may come before it. Selection events before
    // it are allowed.
    QVERIFY2(!fieldHeard.mid(0, focus).contains(u"caret"), qPrintable(fieldHeard.join(u", ")));
}

TARVI_TEST_MAIN(tst_Accessible)
#include "tst_accessible.moc"
