/*
 * Covers how clicks on the list load a saved row back into the name, CPF and date fields, which
 * gestures load nothing, how the remove button deletes the selected row, and how codes are
 * numbered after removals. Each test gets a freshly opened FormFixture and a Brazilian Portuguese
 * locale from init; some switch locale afterwards to check how dates are written into rows and
 * read back. Rows come either from saveRows, which saves them through the window, or are added
 * straight to the list when typing could not produce them. A QSignalSpy on the list's Click signal
 * tells which gestures count as clicks.
 */
#include "support/BoxTexts.h"
#include "support/BoxWatcher.h"
#include "support/FormFixture.h"
#include "support/TestMain.h"

#include "runtime/DateUtils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QSignalSpy>

class tst_SelectRemove : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void clickLoadsRow_data();
    void clickLoadsRow();
    void clickReplacesTyping();
    void gesturesThatLoadNothing_data();
    void gesturesThatLoadNothing();
    void doubleClickLoadsOnFirstClickOnly();
    void regressionHeaderOrScrollBarPressTookTheFocus_data();
    void regressionHeaderOrScrollBarPressTookTheFocus();
    void removeSelected();
    void removeWithoutSelection();
    void removeTwiceInARow();
    void codesAfterSavesAndRemovals_data();
    void codesAfterSavesAndRemovals();
    void rowFromAnotherLocaleShowsConversionError();
    void regressionLoadedCpfCutToTheTypingLimit_data();
    void regressionLoadedCpfCutToTheTypingLimit();

private:
    // Saves persons "Pessoa 1" .. "Pessoa n" through the window.
    void saveRows(int count);
    FormFixture f;
};

void tst_SelectRemove::init()
{
    useLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QVERIFY(f.open());
}

void tst_SelectRemove::cleanup()
{
    f.close();
}

void tst_SelectRemove::saveRows(int count)
{
    BoxWatcher watcher;
    // Row i gets CPF i padded to eleven digits and day i padded to two, so i = 2 gives 00000000002
    // and 02/12/1990; count must stay at most 31 for the day to remain valid.
    for (int i = 1; i <= count; ++i)
        f.save(QStringLiteral("Pessoa %1").arg(i), QStringLiteral("%1").arg(i, 11, 10, QChar(u'0')),
               QStringLiteral("%1").arg(i, 2, 10, QChar(u'0')) + QStringLiteral("121990"));
    // QStringList(count, kSaved) is count copies of the saved text, so every save must have raised
    // exactly that box and nothing else.
    QCOMPARE(watcher.texts(), QStringList(count, kSaved));
    QCOMPARE(f.lvConsulta->model()->rowCount(), count);
}

void tst_SelectRemove::clickLoadsRow_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("dateKeys");
    QTest::addColumn<QString>("rowDate");
    QTest::addColumn<QString>("fieldText");

    // Each locale both writes the date into the row and reads it back into the field, so the keys
    // are typed in that locale's own order.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    QTest::newRow("day/month/year") << br << "25121990"
                                    << "25/12/1990"
                                    << "25/12/1990";
    QTest::newRow("month/day/year") << us << "12251990"
                                    << "12/25/1990"
                                    << "12/25/1990";
    // The locale writes one-digit months and days without a zero; the field shows them
    // right-aligned in their two positions.
    QTest::newRow("one-digit parts right-aligned") << us << "05031990"
                                                   << "5/3/1990"
                                                   << " 5/ 3/1990";
    QTest::newRow("dot separator") << de << "25121990"
                                   << "25.12.1990"
                                   << "25.12.1990";
}

void tst_SelectRemove::clickLoadsRow()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, dateKeys);
    QFETCH(QString, rowDate);
    QFETCH(QString, fieldText);
    useLocale(locale);

    BoxWatcher watcher;
    // Blanks around the name and punctuation in the CPF must survive the round trip from row back
    // to field.
    f.save(QStringLiteral(" Ana Souza "), QStringLiteral("123.456-78"), dateKeys);
    f.save(QStringLiteral("Bia"), QStringLiteral("2"), dateKeys);
    // Column 3 holds the date as the active locale writes it.
    QCOMPARE(f.rowTexts(0).at(3), rowDate);

    f.clickRow(0);
    QCOMPARE(f.lvConsulta->SelectedIndex(), 0);
    QCOMPARE(f.eNome->text(), QStringLiteral(" Ana Souza "));
    QCOMPARE(f.eCPF->text(), QStringLiteral("123.456-78"));
    QCOMPARE(f.meDtNasc->Text(), fieldText);
    // Loading a row does not count as the user editing the date field.
    QVERIFY(!f.meDtNasc->Modified());
    QCOMPARE(watcher.texts().size(), 2); // the two saves, nothing from the click

    f.clickRow(1);
    QCOMPARE(f.eNome->text(), QStringLiteral("Bia"));
}

void tst_SelectRemove::clickReplacesTyping()
{
    saveRows(2);
    // A QCOMPARE failing inside saveRows returns only from that helper, so the test has to stop
    // here itself instead of going on with a half-built list.
    QVERIFY(!QTest::currentTestFailed());
    f.typeInto(f.eNome, QStringLiteral("digitado"));
    f.typeInto(f.eCPF, QStringLiteral("999"));
    QTest::keyClick(f.eCPF, Qt::Key_Tab);
    // Unsaved typing in all three fields, which the row click must overwrite.
    QTest::keyClicks(f.meDtNasc, QStringLiteral("01012000"));

    f.clickRow(1);
    QCOMPARE(f.eNome->text(), QStringLiteral("Pessoa 2"));
    QCOMPARE(f.eCPF->text(), QStringLiteral("00000000002"));
    QCOMPARE(f.meDtNasc->Text(), QStringLiteral("02/12/1990"));
}

void tst_SelectRemove::gesturesThatLoadNothing_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("clicks"); // Click signals the gesture produces
    QTest::addColumn<int>("selectedAfter");
    // Clicking below the last row is a Click but clears the selection instead of loading, so the
    // fields keep row 0's values.
    QTest::newRow("click below the rows clears the selection") << "empty" << 1 << -1;
    QTest::newRow("header click") << "header" << 0 << 0;
    QTest::newRow("right click on another row") << "right" << 0 << 1;
    QTest::newRow("keyboard moves the selection") << "down" << 0 << 1;
}

void tst_SelectRemove::gesturesThatLoadNothing()
{
    QFETCH(QString, gesture);
    QFETCH(int, clicks);
    QFETCH(int, selectedAfter);
    saveRows(3);
    QVERIFY(!QTest::currentTestFailed());
    f.clickRow(0);
    QCOMPARE(f.eNome->text(), QStringLiteral("Pessoa 1"));
    // Snapshot after loading row 0; every gesture below must leave these three texts as they are.
    const QStringList before{f.eNome->text(), f.eCPF->text(), f.meDtNasc->Text()};

    QSignalSpy spy(f.lvConsulta, &TListView::Click);
    QWidget *viewport = f.lvConsulta->viewport();
    if (gesture == u"empty") {
        // A point three pixels above the viewport's bottom edge, meant to lie below the last of
        // the three rows.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(20, viewport->height() - 3));
    } else if (gesture == u"header") {
        QHeaderView *header = f.lvConsulta->horizontalHeader();
        // Section 1 is the name column; a header click must neither sort the rows nor move the
        // selection.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
    } else if (gesture == u"right") {
        const QRect r = f.lvConsulta->visualRect(f.lvConsulta->model()->index(1, 1));
        QTest::mouseClick(viewport, Qt::RightButton, {}, r.center());
    } else if (gesture == u"down") {
        QTest::keyClick(f.lvConsulta, Qt::Key_Down);
    } else {
        // A misspelled gesture in the data table would otherwise do nothing and could still pass.
        QFAIL(qPrintable(QStringLiteral("the gesture \"%1\" names nothing").arg(gesture)));
    }

    QCOMPARE(spy.size(), clicks);
    QCOMPARE(f.lvConsulta->SelectedIndex(), selectedAfter);
    QCOMPARE((QStringList{f.eNome->text(), f.eCPF->text(), f.meDtNasc->Text()}), before);
    // Nothing was sorted or moved.
    QCOMPARE(f.codes(), (QStringList{"1", "2", "3"}));
}

void tst_SelectRemove::doubleClickLoadsOnFirstClickOnly()
{
    saveRows(2);
    QVERIFY(!QTest::currentTestFailed());
    QSignalSpy spy(f.lvConsulta, &TListView::Click);
    QWidget *viewport = f.lvConsulta->viewport();
    // The centre of row 1's name cell; column 0 is the code shown as the item caption.
    const QPoint at = f.lvConsulta->visualRect(f.lvConsulta->model()->index(1, 1)).center();

    // The window system's double click: press, release, a second press that becomes
    // the double click, release. Only the first click is the list's click.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(f.eNome->text(), QStringLiteral("Pessoa 2"));

    // Changed so the next click can pass only if it loads the row again.
    f.eNome->setText(QStringLiteral("mudado"));
    // The next single click counts again.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QCOMPARE(spy.size(), 2);
    QCOMPARE(f.eNome->text(), QStringLiteral("Pessoa 2"));
}

void tst_SelectRemove::regressionHeaderOrScrollBarPressTookTheFocus_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<bool>("yearIncomplete"); // the date field edited, its year left blank
    QTest::addColumn<QString>("focusAfter");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("selectedAfter");

    const QString invalid = QStringLiteral("meDtNasc");
    // The header and both scroll bars are each tried twice: with only the name typed, where the
    // focus must stay in eNome, and with a half-typed date, where it must stay in the date field;
    // neither case raises a box or a Click, and row 1 stays selected.
    for (bool incomplete : {false, true}) {
        const QString field = incomplete ? invalid : QStringLiteral("eNome");
        const char *suffix = incomplete ? ", year incomplete" : "";
        QTest::newRow(qPrintable(QStringLiteral("header%1").arg(QLatin1String(suffix))))
            << "header" << incomplete << field << 0 << 0 << 1;
        QTest::newRow(
            qPrintable(QStringLiteral("vertical scroll bar%1").arg(QLatin1String(suffix))))
            << "vertical" << incomplete << field << 0 << 0 << 1;
        QTest::newRow(
            qPrintable(QStringLiteral("horizontal scroll bar%1").arg(QLatin1String(suffix))))
            << "horizontal" << incomplete << field << 0 << 0 << 1;
    }
    // With nothing left invalid, a row click loads row 3, moves the focus to the list and emits
    // one Click.
    QTest::newRow("row click still loads") << "row" << false << "lvConsulta" << 0 << 1 << 3;
    // The press is refused, and the click with it: nothing is loaded over the fields
    // being edited, as a refused click on a button runs nothing.
    QTest::newRow("row click, year incomplete: the field's box")
        << "row" << true << invalid << 1 << 0 << 1;
}

// Pins a fault: a press on the header or a scroll bar took the focus from the date field
// and set off its leave check.
void tst_SelectRemove::regressionHeaderOrScrollBarPressTookTheFocus()
{
    QFETCH(QString, part);
    QFETCH(bool, yearIncomplete);
    QFETCH(QString, focusAfter);
    QFETCH(int, boxes);
    QFETCH(int, clicks);
    QFETCH(int, selectedAfter);

    TListView *list = f.lvConsulta;
    // Thirty rows are added straight to the list so it is tall enough for a vertical scroll bar
    // without thirty saves.
    for (int i = 1; i <= 30; ++i) {
        TListItem item = list->Items().Add();
        item.setCaption(QString::number(i));
        item.SubItems().Add(QStringLiteral("Pessoa %1").arg(i));
        item.SubItems().Add(QString::number(i));
        item.SubItems().Add(QStringLiteral("01/01/1990"));
    }
    // Wide enough to scroll across as well.
    list->setColumnWidth(1, 400);
    list->selectRow(1);
    // Polls until the layout shows both bars, since the scroll-bar cases click on them.
    QTRY_VERIFY(list->verticalScrollBar()->isVisible() && list->horizontalScrollBar()->isVisible());

    if (yearIncomplete) {
        // typeDate leaves day and month filled but no year, with the focus still in the date
        // field.
        f.typeDate(QStringLiteral("2512"));
        QCOMPARE(QApplication::focusWidget(), f.meDtNasc);
    } else {
        f.typeInto(f.eNome, QStringLiteral("digitado"));
    }
    // Whatever is in the name field now must still be there unless a Click loaded a row.
    const QString typed = f.eNome->text();
    QSignalSpy spy(list, &TListView::Click);
    BoxWatcher watcher;

    QScrollBar *bar = nullptr;
    if (part == u"header") {
        QHeaderView *header = list->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    } else if (part == u"row") {
        const QRect r = list->visualRect(list->model()->index(3, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    } else if (part == u"vertical" || part == u"horizontal") {
        bar = part == u"vertical" ? list->verticalScrollBar() : list->horizontalScrollBar();
        // On the groove, past the handle: a page on.
        const QPoint end = bar->orientation() == Qt::Vertical
                               ? QPoint(bar->width() / 2, bar->height() - bar->width() - 2)
                               : QPoint(bar->width() - bar->height() - 2, bar->height() / 2);
        QTest::mouseClick(bar, Qt::LeftButton, {}, end);
    } else {
        QFAIL(qPrintable(QStringLiteral("the part \"%1\" names nothing").arg(part)));
    }

    // The window's own: right after a box the window may not be active again yet.
    const QWidget *focus = f.form->focusWidget();
    QCOMPARE(focus ? focus->objectName() : QStringLiteral("nothing"), focusAfter);
    QCOMPARE(watcher.texts().size(), boxes);
    QCOMPARE(spy.size(), clicks);
    QCOMPARE(list->SelectedIndex(), selectedAfter);
    // A page step on the groove must have moved the bar off zero.
    if (bar)
        QVERIFY(bar->value() > 0);
    // A loaded row puts its own name in the field: row 3 holds Pessoa 4, since names were numbered
    // from 1.
    if (clicks)
        QCOMPARE(f.eNome->text(), QStringLiteral("Pessoa %1").arg(selectedAfter + 1));
    else
        QCOMPARE(f.eNome->text(), typed);
}

void tst_SelectRemove::removeSelected()
{
    saveRows(3);
    QVERIFY(!QTest::currentTestFailed());
    f.clickRow(1);
    // Unsaved typing is discarded too.
    f.typeInto(f.eNome, QStringLiteral(" extra"));
    BoxWatcher watcher;
    f.click(f.btnRemover);

    QCOMPARE(watcher.texts(), QStringList{});
    // Row 1, code 2, is gone; the remaining rows keep their codes, so codes no longer match
    // positions.
    QCOMPARE(f.codes(), (QStringList{"1", "3"}));
    QCOMPARE(f.rowTexts(1).at(1), QStringLiteral("Pessoa 3"));
    QCOMPARE(f.lvConsulta->SelectedIndex(), -1);
    QCOMPARE(f.eNome->text(), QString());
    QCOMPARE(f.eCPF->text(), QString());
    QCOMPARE(f.meDtNasc->Text(), QStringLiteral("  /  /    "));
}

void tst_SelectRemove::removeWithoutSelection()
{
    saveRows(2);
    QVERIFY(!QTest::currentTestFailed());
    f.typeInto(f.eNome, QStringLiteral("digitado"));
    BoxWatcher watcher;
    f.click(f.btnRemover);

    // Without a selection the button shows one plain box and changes neither the list nor the
    // typed name.
    QCOMPARE(watcher.texts(), QStringList{kSelectRow});
    QCOMPARE(watcher.boxes().first().icon, QMessageBox::NoIcon);
    QCOMPARE(f.lvConsulta->model()->rowCount(), 2);
    QCOMPARE(f.eNome->text(), QStringLiteral("digitado"));
    // The focus stays with the button that was pressed.
    QTRY_COMPARE(QApplication::focusWidget(), f.btnRemover);
}

void tst_SelectRemove::removeTwiceInARow()
{
    saveRows(3);
    QVERIFY(!QTest::currentTestFailed());
    f.clickRow(0);
    BoxWatcher watcher;
    // The first click removes row 0 and clears the selection, so the second finds nothing selected
    // and gives the select-a-row box.
    f.click(f.btnRemover);
    f.click(f.btnRemover);
    QCOMPARE(watcher.texts(), QStringList{kSelectRow});
    QCOMPARE(f.codes(), (QStringList{"2", "3"}));
}

void tst_SelectRemove::codesAfterSavesAndRemovals_data()
{
    // "save" saves the next person (the n-th save is "Pessoa n"); "remove N" clicks row N
    // (from 0) and then "Remover".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("names");

    const QString save = QStringLiteral("save");
    QTest::newRow("saves count the rows")
        << QStringList{save, save, save, save} << QStringList{"1", "2", "3", "4"}
        << QStringList{"Pessoa 1", "Pessoa 2", "Pessoa 3", "Pessoa 4"};
    // A code is the number of rows once the new one is in, so it can repeat one in use.
    QTest::newRow("middle row removed: the next code repeats the last")
        << QStringList{save, save, save, "remove 1", save} << QStringList{"1", "3", "3"}
        << QStringList{"Pessoa 1", "Pessoa 3", "Pessoa 4"};
    QTest::newRow("first row removed")
        << QStringList{save, save, save, "remove 0", save} << QStringList{"2", "3", "3"}
        << QStringList{"Pessoa 2", "Pessoa 3", "Pessoa 4"};
    QTest::newRow("last row removed: no repeat")
        << QStringList{save, save, save, "remove 2", save} << QStringList{"1", "2", "3"}
        << QStringList{"Pessoa 1", "Pessoa 2", "Pessoa 4"};
    // Removing codes 1 and 2 leaves one row, so the next save gets code 2, below the 3 still in
    // use.
    QTest::newRow("two rows removed: a code below one in use")
        << QStringList{save, save, save, "remove 0", "remove 0", save} << QStringList{"3", "2"}
        << QStringList{"Pessoa 3", "Pessoa 4"};
    QTest::newRow("the only row removed: codes start again")
        << QStringList{save, "remove 0", save} << QStringList{"1"} << QStringList{"Pessoa 2"};
}

void tst_SelectRemove::codesAfterSavesAndRemovals()
{
    QFETCH(QStringList, steps);

    BoxWatcher watcher;
    QStringList boxes;
    // Counts only the saves, so the n-th save is Pessoa n whatever removals came between.
    int saved = 0;
    for (const QString &step : steps) {
        if (step == u"save") {
            ++saved;
            f.save(QStringLiteral("Pessoa %1").arg(saved), QString::number(saved),
                   QStringLiteral("01011990"));
            // A removal with a row selected raises no box, so only saves add to the expected
            // texts.
            boxes << kSaved;
        } else if (step.startsWith(u"remove ")) {
            bool isRow = false;
            // section(u' ', 1) takes the word after "remove"; toInt fails on anything but a
            // number, and QVERIFY2 then names the bad step.
            const int row = step.section(u' ', 1).toInt(&isRow);
            QVERIFY2(isRow, qPrintable(step));
            f.clickRow(row);
            f.click(f.btnRemover);
        } else {
            QFAIL(qPrintable(QStringLiteral("the step \"%1\" names nothing").arg(step)));
        }
    }
    QCOMPARE(watcher.texts(), boxes);
    // QTEST compares against the "codes" column of the current data row.
    QTEST(f.codes(), "codes");
    QStringList names;
    for (const QStringList &row : f.rows())
        names << row.at(1);
    QTEST(names, "names");
}

void tst_SelectRemove::rowFromAnotherLocaleShowsConversionError()
{
    {
        BoxWatcher saved;
        f.save(QStringLiteral("Ana"), QStringLiteral("1"), QStringLiteral("25121990"));
    }
    f.typeInto(f.eNome, QStringLiteral("digitado"));
    // Switched after the row was written, so the row keeps its day/month/year text while loading
    // now reads month/day/year, where 25 is no valid month.
    useLocale(QLocale(QLocale::English, QLocale::UnitedStates));

    BoxWatcher watcher;
    f.clickRow(0);
    // A failed load shows one critical box with only OK, leaves the typed name and puts nothing in
    // the date field.
    QCOMPARE(watcher.texts(), QStringList{notAValidDate(QStringLiteral("25/12/1990"))});
    QCOMPARE(watcher.boxes().first().icon, QMessageBox::Critical);
    QCOMPARE(watcher.boxes().first().buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(f.eNome->text(), QStringLiteral("digitado"));
    QCOMPARE(f.meDtNasc->Text(), QStringLiteral("  /  /    "));
    // Texts already shown are not re-formatted, and the program goes on.
    QCOMPARE(f.rowTexts(0).at(3), QStringLiteral("25/12/1990"));
    // The row that could not be loaded stays selected, so the remove button still deletes it.
    f.click(f.btnRemover);
    QCOMPARE(f.lvConsulta->model()->rowCount(), 0);
}

void tst_SelectRemove::regressionLoadedCpfCutToTheTypingLimit_data()
{
    // Typed into the CPF field after a click into it; none: not even the click.
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("cpf");

    // Fifteen characters, longer than the eleven a user may type into the field.
    const QString loaded = QStringLiteral("123.456.789-01X");
    // What the clipboard holds, too.
    const QString digits = QStringLiteral("987654321098765");
    const QTestEventList selectAll = key(Qt::Key_A, Qt::ControlModifier);
    QTest::newRow("loaded and kept whole") << QTestEventList() << loaded;
    QTest::newRow("a digit typed at the end is refused") << key(Qt::Key_End) + typed("7") << loaded;
    // After one Backspace the text is 14 characters, still over 11, so the typed 7 is refused
    // again.
    QTest::newRow("still over the limit after a Backspace")
        << key(Qt::Key_End) + key(Qt::Key_Backspace) + typed("7") << loaded.chopped(1);
    // Replacing the whole text starts from empty, so only the first 11 of the 15 digits are kept.
    QTest::newRow("typed over the whole text, the limit holds")
        << selectAll + typed(digits) << QStringLiteral("98765432109");
    QTest::newRow("pasted over the whole text, the limit holds")
        << selectAll + key(Qt::Key_V, Qt::ControlModifier) << QStringLiteral("98765432109");
}

// Pins a fault: a CPF loaded from a row was cut to the 11 characters a user may type.
// A text the program sets is kept whole; only the user's typing meets the limit. No CPF
// longer than 11 can be typed, so the row is put into the list directly.
void tst_SelectRemove::regressionLoadedCpfCutToTheTypingLimit()
{
    QFETCH(QTestEventList, keys);
    const QString loaded = QStringLiteral("123.456.789-01X");
    TListItem item = f.lvConsulta->Items().Add();
    item.setCaption(QStringLiteral("1"));
    item.SubItems().Add(QStringLiteral("Ana"));
    item.SubItems().Add(loaded);
    item.SubItems().Add(QStringLiteral("25/12/1990"));

    f.clickRow(0);
    QCOMPARE(f.eCPF->text(), loaded);

    if (QTest::currentDataTag() == QLatin1String("pasted over the whole text, the limit holds") &&
        QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        QSKIP("on Wayland the clipboard goes through the compositor, and under mutter a paste "
              "of what the program itself has just copied comes back empty now and then; "
              "the limit on a paste is checked on the other platforms");
    // Set for every row; only the paste row reads it.
    QGuiApplication::clipboard()->setText(QStringLiteral("987654321098765"));
    if (!keys.isEmpty()) {
        f.click(f.eCPF);
        keys.simulate(f.eCPF);
    }
    QTEST(f.eCPF->text(), "cpf");

    // Saved as it stands, and loaded back whole again.
    BoxWatcher watcher;
    // The field's text at this point is saved as a second row, code 2, and loading that row must
    // give it back unchanged.
    f.click(f.btnSalvar);
    QCOMPARE(watcher.texts(), QStringList{kSaved});
    QTEST(f.rowTexts(1).at(2), "cpf");
    f.clickRow(1);
    QTEST(f.eCPF->text(), "cpf");
}

TARVI_TEST_MAIN(tst_SelectRemove)
#include "tst_select_remove.moc"
