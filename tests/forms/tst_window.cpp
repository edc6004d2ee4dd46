/*
 * Qt Test checks of the program's main window: its fixed settings, the place and text of each
 * control, the list's behaviour, field limits, resizing, focus and keys, accessible names and the
 * platform menus under several locales. Qt Test runs init before and cleanup after every test
 * function and every data row, so each row meets a freshly opened form in the Brazilian Portuguese
 * locale. Each function with a _data partner runs once per row and reads that row with QFETCH or
 * QTEST. Tests that expect or rule out boxes compare what a BoxWatcher collects, while it lives,
 * against the kNoName, kSelectRow, kNoCpf, kNoBirthDate, kBadBirthDate and kInvalidInput texts.
 */
#include "support/BoxTexts.h"
#include "support/BoxWatcher.h"
#include "support/CaptionSpace.h"
#include "support/FormFixture.h"
#include "support/TestMain.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>

#include <initializer_list>

// Every private slot is a test function; a slot ending in _data only declares columns and rows,
// and its partner runs once for each row.
class tst_Window : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void windowSettings();
    void controlGeometry_data();
    void controlGeometry();
    void captions_data();
    void captions();
    void regressionCaptionCutInAWiderFont_data();
    void regressionCaptionCutInAWiderFont();
    void listSettings();
    void fieldLimits_data();
    void fieldLimits();
    void resizeWidensOnlyTheLeftBox_data();
    void resizeWidensOnlyTheLeftBox();
    void firstFocusAndTabCycle();
    void enterAndEscOnButtons_data();
    void enterAndEscOnButtons();
    void keyboardEntrySelectsAll_data();
    void keyboardEntrySelectsAll();
    void clickEntryPutsCursorAtClick();
    void programFocusSelectsAll_data();
    void programFocusSelectsAll();
    void returnFromAnotherProgramKeepsTheCursor_data();
    void returnFromAnotherProgramKeepsTheCursor();
    void accessibleNames_data();
    void accessibleNames();
    void selectionHiddenWithoutFocus();
    void platformTextsInTheUsersLanguage_data();
    void platformTextsInTheUsersLanguage();

private:
    FormFixture f;
};

void tst_Window::init()
{
    // The locale is set before the form opens, so whatever the form reads from it at creation is
    // Brazilian Portuguese; platformTextsInTheUsersLanguage switches it again afterwards.
    useLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // A failing QVERIFY returns from init, and Qt Test then skips the test function for that row
    // instead of running it on an unopened form.
    QVERIFY(f.open());
}

void tst_Window::cleanup()
{
    f.close();
}

// Checks the window as designed: title, a client size of 673 by 199, Tahoma 8 pt, the standard
// title bar buttons and no size limits.
void tst_Window::windowSettings()
{
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Tarvi - Quenda"));
    QCOMPARE(f.form->size(), QSize(673, 199));
    QCOMPARE(f.form->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(f.form->font().pointSize(), 8);
    // Every control uses the window's font, whichever family stands in for Tahoma.
    for (QWidget *w : f.form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        QCOMPARE(w->font(), f.form->font());
    QCOMPARE(f.eNome->font(), f.form->font());
    // QFontInfo reports the font actually matched, so the point size must stay 8 even when another
    // family is matched for Tahoma.
    QCOMPARE(QFontInfo(f.eNome->font()).pointSize(), 8);
    // In device pixels the window is as much larger as the screen is denser.
    const qreal dpr = f.form->devicePixelRatioF();
    // grab renders in device pixels, so at a ratio of 1.5 the image is 1010 by 299, from 1009.5
    // and 298.5 rounded by toSize.
    QCOMPARE(f.form->grab().size(), (QSizeF(673, 199) * dpr).toSize());
    const Qt::WindowFlags flags = f.form->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    // A zero minimum and a QWIDGETSIZE_MAX maximum leave resizing unlimited, which
    // resizeWidensOnlyTheLeftBox uses down to 100 pixels wide.
    QCOMPARE(f.form->minimumSize(), QSize(0, 0));
    QCOMPARE(f.form->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

// Each row gives a control's object name, the object name of its direct parent and its rectangle
// in the parent's coordinates.
void tst_Window::controlGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("gbxCadastro") << "gbxCadastro"
                                 << "TfrmMain" << QRect(0, 0, 345, 199);
    QTest::newRow("lbNome") << "lbNome"
                            << "gbxCadastro" << QRect(8, 25, 31, 13);
    QTest::newRow("eNome") << "eNome"
                           << "gbxCadastro" << QRect(45, 21, 289, 21);
    QTest::newRow("lbCPF") << "lbCPF"
                           << "gbxCadastro" << QRect(8, 52, 23, 13);
    QTest::newRow("eCPF") << "eCPF"
                          << "gbxCadastro" << QRect(45, 48, 116, 21);
    QTest::newRow("lbDtNasc") << "lbDtNasc"
                              << "gbxCadastro" << QRect(194, 52, 48, 13);
    QTest::newRow("meDtNasc") << "meDtNasc"
                              << "gbxCadastro" << QRect(248, 48, 85, 21);
    QTest::newRow("btnSalvar") << "btnSalvar"
                               << "gbxCadastro" << QRect(178, 160, 75, 25);
    QTest::newRow("btnRemover") << "btnRemover"
                                << "gbxCadastro" << QRect(259, 160, 75, 25);
    // Starts where gbxCadastro ends (0 + 345), and its width of 328 reaches 673, so the two boxes
    // tile the window's width with no gap.
    QTest::newRow("gbxConsulta") << "gbxConsulta"
                                 << "TfrmMain" << QRect(345, 0, 328, 199);
    // Inset 2 on each side (2 + 324 + 2 = 328) and 15 from the top, leaving 2 below (15 + 182 + 2
    // = 199).
    QTest::newRow("lvConsulta") << "lvConsulta"
                                << "gbxConsulta" << QRect(2, 15, 324, 182);
}

void tst_Window::controlGeometry()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    // findChild searches recursively, so controls inside the boxes are found from the form.
    auto *w = f.form->findChild<QWidget *>(name);
    QVERIFY(w);
    // Compares the direct parent only; a control nested one level deeper would fail here even if
    // it sat in the right box.
    QCOMPARE(w->parentWidget()->objectName(), parent);
    if (qobject_cast<QLabel *>(w)) {
        // The sizes above are what the captions take in Tahoma; a label keeps its place
        // and takes what its text needs in the font it really gets.
        QCOMPARE(w->pos(), geometry.topLeft());
        QCOMPARE(w->size(), w->sizeHint());
    } else {
        QCOMPARE(w->geometry(), geometry);
    }
    // isVisible is true only when the widget and all its ancestors are shown.
    QVERIFY(w->isVisible());
}

void tst_Window::captions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // Group box titles keep one blank before and after the word.
    QTest::newRow("gbxCadastro") << "gbxCadastro"
                                 << " Cadastro ";
    QTest::newRow("gbxConsulta") << "gbxConsulta"
                                 << " Consulta ";
    QTest::newRow("lbNome") << "lbNome"
                            << "Nome:";
    QTest::newRow("lbCPF") << "lbCPF"
                           << "CPF:";
    QTest::newRow("lbDtNasc") << "lbDtNasc"
                              << "Dt. nasc.:";
    QTest::newRow("btnSalvar") << "btnSalvar"
                               << "Salvar";
    QTest::newRow("btnRemover") << "btnRemover"
                                << "Remover";
}

void tst_Window::captions()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QObject *o = f.form->findChild<QObject *>(name);
    QVERIFY(o);
    // qobject_cast yields null on a type mismatch, so each object takes exactly one branch;
    // anything that is neither a box nor a label must be a push button, or the check on button
    // fails.
    if (auto *box = qobject_cast<QGroupBox *>(o)) {
        QCOMPARE(box->title(), caption);
        // With NoFocus the boxes never take focus, which keeps them out of the Tab cycle in
        // firstFocusAndTabCycle.
        QCOMPARE(box->focusPolicy(), Qt::NoFocus);
    } else if (auto *label = qobject_cast<QLabel *>(o)) {
        QCOMPARE(label->text(), caption);
        // Plain captions: no accelerator, no buddy.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // A label without a buddy sends no focus to a neighbour.
        QVERIFY(!label->buddy());
    } else {
        auto *button = qobject_cast<QPushButton *>(o);
        QVERIFY(button);
        QCOMPARE(button->text(), caption);
        // No default button, so Enter pressed in a field or in the list presses nothing, as
        // enterAndEscOnButtons expects.
        QVERIFY(!button->isDefault());
        QVERIFY(button->shortcut().isEmpty());
    }
}

void tst_Window::regressionCaptionCutInAWiderFont_data()
{
    // The control, the header section for the list (-1 otherwise), and for a label the
    // control to its right that it must stay clear of.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("rightNeighbour");
    QTest::newRow("lbNome") << "lbNome" << -1 << "eNome";
    QTest::newRow("lbCPF") << "lbCPF" << -1 << "eCPF";
    QTest::newRow("lbDtNasc") << "lbDtNasc" << -1 << "meDtNasc";
    // Rows with an empty neighbour skip the overlap check and test only the caption's own space.
    QTest::newRow("gbxCadastro") << "gbxCadastro" << -1 << "";
    QTest::newRow("gbxConsulta") << "gbxConsulta" << -1 << "";
    QTest::newRow("btnSalvar") << "btnSalvar" << -1 << "";
    QTest::newRow("btnRemover") << "btnRemover" << -1 << "";
    // Header rows name the list and pick one section, 0 to 3, in the column order of listSettings.
    QTest::newRow("header Código") << "lvConsulta" << 0 << "";
    QTest::newRow("header Nome") << "lvConsulta" << 1 << "";
    QTest::newRow("header CPF") << "lvConsulta" << 2 << "";
    QTest::newRow("header Dt. nasc.") << "lvConsulta" << 3 << "";
}

// Pins a fault: with a stand-in for Tahoma wider than it, the captions were cut off.
void tst_Window::regressionCaptionCutInAWiderFont()
{
    QFETCH(QString, name);
    QFETCH(int, section);
    QFETCH(QString, rightNeighbour);
    // The run with another stand-in for Tahoma says which one it expects.
    if (const QString standIn = qEnvironmentVariable("TARVI_TAHOMA_STAND_IN"); !standIn.isEmpty())
        QCOMPARE(QFontInfo(f.form->font()).family(), standIn);

    auto *w = f.form->findChild<QWidget *>(name);
    QVERIFY(w);
    if (!rightNeighbour.isEmpty()) {
        auto *next = f.form->findChild<QWidget *>(rightNeighbour);
        QVERIFY(next);
        // right() is x + width - 1, so the label must end at least one pixel before its neighbour
        // starts; lbNome at 8 with width 31 ends at 38, and eNome starts at 45.
        QVERIFY2(w->geometry().right() < next->x(),
                 qPrintable(QStringLiteral("ends at %1, %2 starts at %3")
                                .arg(w->geometry().right())
                                .arg(rightNeighbour)
                                .arg(next->x())));
    }
    // The section number goes along with the control, -1 for every row that is not a header.
    const CaptionSpace caption = captionSpace(w, section);
    QVERIFY2(caption.fits(), qPrintable(caption.describe()));
}

// What the list shows and how it answers the user; the properties behind it are the
// list's own business, pinned here only where no test of a gesture reaches them.
void tst_Window::listSettings()
{
    TListView *lv = f.lvConsulta;
    QHeaderView *header = lv->horizontalHeader();
    // Four columns, each with its caption, designed width and left-aligned header text.
    QCOMPARE(lv->model()->columnCount(), 4);
    const QStringList captions{"Código", "Nome", "CPF", "Dt. nasc."};
    const QList<int> widths{50, 90, 80, 80};
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(lv->model()->headerData(c, Qt::Horizontal).toString(), captions.at(c));
        QCOMPARE(lv->columnWidth(c), widths.at(c));
        // Only the horizontal bits of the alignment are compared, so any vertical flag in the
        // header data is ignored.
        QCOMPARE(lv->model()
                         ->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole)
                         .value<Qt::Alignment>() &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignLeft);
    }
    QVERIFY(header->isVisible());
    // No row header: the column header is the only one shown, the rows start at the
    // list's left edge, and every row has the one height.
    QCOMPARE(lv->viewport()->geometry().left(), lv->contentsRect().left());
    QCOMPARE(header->geometry().left(), lv->viewport()->geometry().left());
    // A row is added only so that section 0 exists and its resize mode can be read, then removed
    // so that the list is empty again.
    lv->Items().Add();
    // Fixed means the user cannot drag a row's height, so every row keeps the default height.
    QCOMPARE(lv->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    lv->Items().Item(0).Delete();

    // A box here would be a row that did not load.
    BoxWatcher watcher;
    // Two rows that any sort, by code or by name, either way, would put the other way round.
    for (const auto &[code, nome] : {std::pair("2", "Ana"), std::pair("1", "Bia")}) {
        TListItem item = lv->Items().Add();
        // The caption fills column 0 and each SubItems().Add fills the next column, 1 to 3 in
        // order.
        item.setCaption(QString::fromUtf8(code));
        item.SubItems().Add(QString::fromUtf8(nome));
        item.SubItems().Add(QStringLiteral("123"));
        item.SubItems().Add(QStringLiteral("01/01/2000"));
    }
    // A click on a column's header sorts nothing, twice over as a sort would turn.
    for (int c = 0; c < 4; ++c) {
        for (int round = 0; round < 2; ++round) {
            // Each click lands 10 pixels into its section at mid-height, away from the borders
            // where a press would start a resize instead.
            QTest::mouseClick(
                header->viewport(), Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(c) + 10, header->height() / 2));
            // After each click the order must still be 2 then 1, the order of insertion.
            QCOMPARE(f.codes(), (QStringList{"2", "1"}));
        }
    }
    QVERIFY(!header->isSortIndicatorShown());

    // One whole row is selected at a time, whatever the modifiers of the click.
    f.clickRow(0);
    // Cell (1, 1) is the second row's name cell; its centre is where the modified clicks land.
    const QRect second = lv->visualRect(lv->model()->index(1, 1));
    for (const Qt::KeyboardModifier modifier : {Qt::ControlModifier, Qt::ShiftModifier}) {
        // Ctrl would toggle a second row into a multi-selection and Shift would extend it from row
        // 0; either leaves two rows, so one row with its four cells shows single whole-row
        // selection.
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, modifier, second.center());
        QCOMPARE(lv->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(lv->selectionModel()->selectedIndexes().size(), 4);
        QCOMPARE(lv->SelectedIndex(), 1);
    }

    // Nothing edits a cell: neither a double click, nor F2, nor a typed letter.
    lv->setFocus();
    QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, second.center());
    QTest::keyClick(lv, Qt::Key_F2);
    QTest::keyClick(lv, Qt::Key_X);
    QVERIFY(!lv->viewport()->findChild<QLineEdit *>());
    QCOMPARE(QApplication::focusWidget(), lv);
    QCOMPARE(lv->model()->index(1, 1).data().toString(), QStringLiteral("Bia"));

    // Tab leaves the list for the next control, instead of walking its cells.
    QTest::keyClick(lv, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.eNome);
    // Leaving the list keeps its selection.
    QCOMPARE(lv->SelectedIndex(), 1);

    // A user can drag a column border, and nothing stops it at any width.
    for (int c = 0; c < 4; ++c) {
        // The border is the section's last pixel; pressing there starts a resize of that section,
        // for column 0 at 0 + 50 - 1 = 49 when nothing is scrolled.
        const int border = header->sectionViewportPosition(c) + header->sectionSize(c) - 1;
        const int y = header->height() / 2;
        // Column 1 grows by 60 and the others shrink by 20: 50 to 30, 90 to 150, 80 to 60 and 80
        // to 60. The position is read afresh each time, so earlier drags are taken into account.
        const int by = c == 1 ? 60 : -20;
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(border, y));
        QTest::mouseMove(header->viewport(), QPoint(border + by, y));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(border + by, y));
        QCOMPARE(lv->columnWidth(c), widths.at(c) + by);
    }
    // No box appeared during any of the gestures above.
    QCOMPARE(watcher.texts(), QStringList());
}

void tst_Window::fieldLimits_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Read through a QLineEdit pointer: QLineEdit's own maxLength, which would cut what
    // the program sets, and the typing limit of the program's edit, under its own name.
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QVariant>("typingLimit");
    // Twelve digits are typed and the first eleven kept, while maxLength stays at QLineEdit's
    // default of 32767, so the limit lives only in typingLimit.
    QTest::newRow("cpf refuses a twelfth character") << "eCPF"
                                                     << "123456789012"
                                                     << "12345678901" << 32767 << QVariant(11);
    // Letters, punctuation and a blank are all accepted: the limit counts characters, it does not
    // filter them.
    QTest::newRow("cpf takes any character") << "eCPF"
                                             << "ab.-/ x"
                                             << "ab.-/ x" << 32767 << QVariant(11);
    // Three hundred characters pass unchanged; maxLength reads the largest int, and typingLimit is
    // an invalid QVariant, as property returns for a name that is not set.
    const QString longName(300, u'n');
    QTest::newRow("name has no limit")
        << "eNome" << longName << longName << 2147483647 << QVariant();
}

void tst_Window::fieldLimits()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    auto *edit = f.form->findChild<QLineEdit *>(field);
    f.typeInto(edit, typed);
    QCOMPARE(edit->text(), kept);
    // QTEST compares against the named column of the current row without a QFETCH.
    QTEST(edit->maxLength(), "maxLength");
    QTEST(edit->property("typingLimit"), "typingLimit");
}

void tst_Window::resizeWidensOnlyTheLeftBox_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("left");
    QTest::addColumn<QRect>("right");
    // The right box keeps its width of 328 and the left box takes the rest: 900 - 328 = 572, 500 -
    // 328 = 172 and 408 - 328 = 80.
    QTest::newRow("wider and taller")
        << QSize(900, 320) << QRect(0, 0, 572, 320) << QRect(572, 0, 328, 320);
    QTest::newRow("as laid out") << QSize(673, 199) << QRect(0, 0, 345, 199)
                                 << QRect(345, 0, 328, 199);
    QTest::newRow("narrower") << QSize(500, 199) << QRect(0, 0, 172, 199)
                              << QRect(172, 0, 328, 199);
    // Below the left box's own title width it still shrinks.
    QTest::newRow("408") << QSize(408, 199) << QRect(0, 0, 80, 199) << QRect(80, 0, 328, 199);
    // Narrower than the right box: the left one is gone, the right one keeps its width
    // on the right edge and loses its left part.
    QTest::newRow("300") << QSize(300, 199) << QRect(0, 0, 0, 199) << QRect(-28, 0, 328, 199);
    QTest::newRow("200") << QSize(200, 150) << QRect(0, 0, 0, 150) << QRect(-128, 0, 328, 150);
    QTest::newRow("100") << QSize(100, 199) << QRect(0, 0, 0, 199) << QRect(-228, 0, 328, 199);
}

void tst_Window::resizeWidensOnlyTheLeftBox()
{
    QFETCH(QSize, size);
    QFETCH(QRect, left);
    QFETCH(QRect, right);
    f.form->resize(size);
    // QTRY_COMPARE retries while events are processed, since the window system may apply the
    // resize later.
    QTRY_COMPARE(f.form->size(), size);
    auto *leftBox = f.form->findChild<QWidget *>(QStringLiteral("gbxCadastro"));
    auto *rightBox = f.form->findChild<QWidget *>(QStringLiteral("gbxConsulta"));
    // Waits for the layout to settle before the left box, placed in the same pass, is compared.
    QTRY_COMPARE(rightBox->geometry(), right);
    QCOMPARE(leftBox->geometry(), left);
    // The list fills its box, and so ends where the window does.
    QCOMPARE(f.lvConsulta->geometry(), QRect(2, 15, 324, size.height() - 17));
    // The list's right edge maps to right.x + 2 + 324, which is the window width minus 2: 572 +
    // 326 = 898 for 900 and -228 + 326 = 98 for 100.
    QCOMPARE(f.lvConsulta->mapTo(f.form.get(), QPoint(f.lvConsulta->width(), 0)).x(),
             size.width() - 2);
    // Controls in the left box keep place and size at every width, even when the box is 0 wide.
    QCOMPARE(f.btnSalvar->geometry(), QRect(178, 160, 75, 25));
    QCOMPARE(f.eNome->geometry(), QRect(45, 21, 289, 21));
}

void tst_Window::firstFocusAndTabCycle()
{
    // eNome holds the focus as soon as the form opens.
    QCOMPARE(QApplication::focusWidget(), f.eNome);
    // The boxes and labels take no part in the cycle, and Tab from the list wraps round to eNome.
    const QList<QWidget *> order{f.eCPF,       f.meDtNasc,   f.btnSalvar,
                                 f.btnRemover, f.lvConsulta, f.eNome};
    for (QWidget *next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    const QList<QWidget *> back{f.lvConsulta, f.btnRemover, f.btnSalvar,
                                f.meDtNasc,   f.eCPF,       f.eNome};
    for (QWidget *previous : back) {
        // Backtab is sent with Shift held, as a Shift+Tab press arrives.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), previous);
    }
}

void tst_Window::enterAndEscOnButtons_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("boxes");
    // On the freshly opened form Salvar yields the kNoName box and Remover the kSelectRow box.
    const QStringList nome{kNoName};
    const QStringList selecione{kSelectRow};
    // Return, keypad Enter and Space each press the focused button.
    QTest::newRow("Enter on Salvar presses it") << "btnSalvar" << int(Qt::Key_Return) << nome;
    QTest::newRow("keypad Enter on Remover") << "btnRemover" << int(Qt::Key_Enter) << selecione;
    QTest::newRow("Space on Remover") << "btnRemover" << int(Qt::Key_Space) << selecione;
    // Esc presses nothing, and Enter or Esc in a field or the list presses no button, which
    // matches every button being non-default.
    QTest::newRow("Esc on Salvar presses nothing")
        << "btnSalvar" << int(Qt::Key_Escape) << QStringList{};
    QTest::newRow("Enter in the name presses no button")
        << "eNome" << int(Qt::Key_Return) << QStringList{};
    QTest::newRow("Esc in the CPF presses no button")
        << "eCPF" << int(Qt::Key_Escape) << QStringList{};
    QTest::newRow("Enter in the list presses no button")
        << "lvConsulta" << int(Qt::Key_Return) << QStringList{};
}

void tst_Window::enterAndEscOnButtons()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QStringList, boxes);
    auto *w = f.form->findChild<QWidget *>(focus);
    // The key must go to a widget that really holds focus; the next line confirms it does.
    w->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), w);
    BoxWatcher watcher;
    QTest::keyClick(w, static_cast<Qt::Key>(key));
    BoxWatcher::drainEvents();
    QCOMPARE(watcher.texts(), boxes);
}

void tst_Window::keyboardEntrySelectsAll_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("backwards");
    QTest::newRow("Tab into CPF") << "eCPF" << false;
    QTest::newRow("Shift+Tab into name") << "eNome" << true;
}

void tst_Window::keyboardEntrySelectsAll()
{
    QFETCH(QString, field);
    QFETCH(bool, backwards);
    f.eNome->setText(QStringLiteral("Ana Souza"));
    f.eCPF->setText(QStringLiteral("123"));
    auto *edit = f.form->findChild<QLineEdit *>(field);
    // Each case starts from the neighbour in tab order: Tab from eNome reaches eCPF, Shift+Tab
    // from eCPF reaches eNome. The cast gives both ternary operands one type.
    QWidget *from = backwards ? static_cast<QWidget *>(f.eCPF) : f.eNome;
    from->setFocus();
    if (backwards)
        QTest::keyClick(from, Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::keyClick(from, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), edit);
    // Entering by keyboard selects the whole text.
    QCOMPARE(edit->selectedText(), edit->text());
    // Typing replaces the whole content.
    QTest::keyClicks(edit, QStringLiteral("Z"));
    QCOMPARE(edit->text(), QStringLiteral("Z"));
}

void tst_Window::clickEntryPutsCursorAtClick()
{
    f.eCPF->setText(QStringLiteral("12345678901"));
    // Focus is put elsewhere first, so the click is an entry into the field and not a click inside
    // an already focused field.
    f.btnSalvar->setFocus();
    // Somewhere inside the text, away from both ends.
    const int x = f.eCPF->fontMetrics().horizontalAdvance(QStringLiteral("12345")) + 4;
    QTest::mouseClick(f.eCPF, Qt::LeftButton, {}, QPoint(x, f.eCPF->height() / 2));
    QCOMPARE(QApplication::focusWidget(), f.eCPF);
    QVERIFY(!f.eCPF->hasSelectedText());
    // A cursor strictly between 0 and 11, the text's length, and no selection show that the click
    // placed the cursor rather than selecting all.
    QVERIFY2(f.eCPF->cursorPosition() > 0 && f.eCPF->cursorPosition() < 11,
             qPrintable(QString::number(f.eCPF->cursorPosition())));
}

void tst_Window::programFocusSelectsAll_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("cpf");
    // No keys: the date field is left untouched.
    QTest::addColumn<QTestEventList>("dateKeys");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QTestEventList>("then");
    QTest::addColumn<QString>("result");

    // A name of blanks counts as no name; focus goes to eNome with everything selected, and typing
    // Ana replaces the blanks.
    QTest::newRow("name of blanks")
        << "   "
        << "123" << typed("25121990") << kNoName << "eNome" << typed("Ana") << "Ana";
    QTest::newRow("CPF of blanks")
        << "Ana"
        << "  " << typed("25121990") << kNoCpf << "eCPF" << typed("123") << "123";
    // With no date keys the Tab into the date field never happens; typing eight digits into the
    // selected, empty mask shows them with their separators.
    QTest::newRow("date untouched") << "Ana"
                                    << "123" << QTestEventList() << kNoBirthDate << "meDtNasc"
                                    << typed("25121990") << "25/12/1990";
    // 31 February is refused; typing 2 replaces the whole selection, leaving one digit and the
    // mask's blanks.
    QTest::newRow("31 February") << "Ana"
                                 << "123" << typed("31021990") << kBadBirthDate << "meDtNasc"
                                 << typed("2") << "2_/__/____";
}

// The command's box is closed with Enter, and the command sends the focus to the field
// it names; the user then types there as after a Tab.
void tst_Window::programFocusSelectsAll()
{
    QFETCH(QString, nome);
    QFETCH(QString, cpf);
    QFETCH(QTestEventList, dateKeys);
    QFETCH(QString, message);
    QFETCH(QString, field);
    QFETCH(QTestEventList, then);
    QFETCH(QString, result);

    f.typeInto(f.eNome, nome);
    f.typeInto(f.eCPF, cpf);
    // Only when there are date keys does the test Tab into the date field and replay them there.
    if (!dateKeys.isEmpty()) {
        QTest::keyClick(f.eCPF, Qt::Key_Tab);
        dateKeys.simulate(f.meDtNasc);
    }
    BoxWatcher watcher;
    f.click(f.btnSalvar);
    // Exactly one box, with the text of this row.
    QCOMPARE(watcher.texts(), QStringList{message});

    auto *edit = f.form->findChild<QLineEdit *>(field);
    // Waits for the form to be active again after the box closes, since focus returns to a widget
    // only in the active window.
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    // displayText is compared rather than text because, in the masked date field, it is the shown
    // string that the selection covers.
    QCOMPARE(edit->selectedText(), edit->displayText());
    then.simulate(edit);
    QCOMPARE(edit->displayText(), result);
}

void tst_Window::returnFromAnotherProgramKeepsTheCursor_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    // After a click into the field.
    QTest::addColumn<QTestEventList>("place");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QTestEventList>("then");
    QTest::addColumn<QString>("result");

    // Home then three Rights leaves the cursor after "Ana" with nothing selected, so X is inserted
    // there: AnaX Souza.
    QTest::newRow("name, cursor inside")
        << "eNome"
        << "Ana Souza" << key(Qt::Key_Home) + key(Qt::Key_Right, {}, 3) << "" << typed("X")
        << "AnaX Souza";
    // End then two Shift+Lefts select "78", and typing 9 replaces them: 1234569.
    QTest::newRow("CPF, part selected")
        << "eCPF"
        << "12345678" << key(Qt::Key_End) + key(Qt::Key_Left, Qt::ShiftModifier, 2) << "78"
        << typed("9") << "1234569";
    // Home then one Right puts the cursor after the first digit; in the masked field 7 overwrites
    // the 5, giving 27/12/1990.
    QTest::newRow("date, cursor inside") << "meDtNasc"
                                         << "25/12/1990" << key(Qt::Key_Home) + key(Qt::Key_Right)
                                         << "" << typed("7") << "27/12/1990";
}

// The user goes to another program's window and comes back: the field is as it was
// left, not entered anew.
void tst_Window::returnFromAnotherProgramKeepsTheCursor()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QTestEventList, place);
    QFETCH(QString, selected);
    QFETCH(QTestEventList, then);
    QFETCH(QString, result);

    auto *edit = f.form->findChild<QLineEdit *>(field);
    edit->setText(text);
    f.click(edit);
    place.simulate(edit);
    // The cursor is remembered so that the return to the form can be checked against it.
    const int cursor = edit->cursorPosition();
    QCOMPARE(edit->selectedText(), selected);

    // A plain top-level widget takes the activation away from the form; it lives until the end of
    // the function.
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Confirms the form really lost activation, without which the return would test nothing.
    QVERIFY(!f.form->isActiveWindow());
    f.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));

    QTRY_COMPARE(QApplication::focusWidget(), edit);
    // Cursor and selection are as they were left, not reset by a select-all as on a keyboard
    // entry.
    QCOMPARE(edit->cursorPosition(), cursor);
    QCOMPARE(edit->selectedText(), selected);
    then.simulate(edit);
    QCOMPARE(edit->displayText(), result);
}

void tst_Window::accessibleNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessible");
    // Accessible names carry no colon and no surrounding blanks, unlike the captions in
    // captions_data.
    QTest::newRow("eNome") << "eNome"
                           << "Nome";
    QTest::newRow("eCPF") << "eCPF"
                          << "CPF";
    QTest::newRow("meDtNasc") << "meDtNasc"
                              << "Dt. nasc.";
    QTest::newRow("lvConsulta") << "lvConsulta"
                                << "Consulta";
}

void tst_Window::accessibleNames()
{
    QFETCH(QString, name);
    QFETCH(QString, accessible);
    auto *w = f.form->findChild<QWidget *>(name);
    // Qt builds the interface from the widget; a null interface fails the row before its name is
    // read.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), accessible);
}

void tst_Window::selectionHiddenWithoutFocus()
{
    BoxWatcher watcher;
    f.save(QStringLiteral("Ana"), QStringLiteral("1"), QStringLiteral("25121990"));
    // Exactly one row after the save, which the rest of the test selects.
    QCOMPARE(f.lvConsulta->model()->rowCount(), 1);
    f.clickRow(0);
    QCOMPARE(QApplication::focusWidget(), f.lvConsulta);
    QCOMPARE(f.lvConsulta->SelectedIndex(), 0);
    // The name cell's centre plus 20 pixels stays inside column 1, which is 90 wide, so the sample
    // lies on the selected row's background.
    const QPoint at = f.lvConsulta->visualRect(f.lvConsulta->model()->index(0, 1)).center();
    const QColor focused =
        f.lvConsulta->viewport()->grab().toImage().pixelColor(at.x() + 20, at.y());
    f.eNome->setFocus();
    QCOMPARE(f.lvConsulta->SelectedIndex(), 0);
    const QColor unfocused =
        f.lvConsulta->viewport()->grab().toImage().pixelColor(at.x() + 20, at.y());
    const QColor base = f.lvConsulta->palette().color(QPalette::Active, QPalette::Base);
    // While the list has focus the selected cell is painted in a colour other than Base.
    QVERIFY2(focused != base, qPrintable(focused.name()));
    // Once focus leaves, the same pixel is exactly the active Base colour, so no inactive
    // highlight is drawn even though the row stays selected.
    QCOMPARE(unfocused, base);
}

void tst_Window::platformTextsInTheUsersLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("paste");
    QTest::addColumn<QString>("selectAll");
    QTest::newRow("pt_BR") << QLocale(QLocale::Portuguese, QLocale::Brazil) << "Colar"
                           << "Selecionar tudo";
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "Paste"
                           << "Select All";
    // Qt's Hebrew texts also name the button otherwise and ask for a mirrored layout.
    QTest::newRow("he_IL") << QLocale(QLocale::Hebrew, QLocale::Israel) << "הדבק"
                           << "בחר הכל";
}

void tst_Window::platformTextsInTheUsersLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, paste);
    QFETCH(QString, selectAll);
    // The locale changes after init has opened the form, so only texts looked up at menu time can
    // follow it.
    useLocale(locale);

    // The edits' own menus, as a right click opens them.
    QStringList texts;
    for (QLineEdit *edit : std::initializer_list<QLineEdit *>{f.eNome, f.eCPF, f.meDtNasc}) {
        texts.clear();
        edit->setFocus(Qt::MouseFocusReason);
        const QPoint at(5, edit->height() / 2);
        // A mouse-reason context menu event, sent straight to the edit, as a right click at that
        // point would deliver it.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
        QApplication::sendEvent(edit, &click);
        // The edit shows its standard menu as a popup and returns, so the menu can be found as the
        // active popup and read.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY2(menu, qPrintable(edit->objectName()));
        for (const QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            // The shortcut after a tab and the mnemonic ampersand are dropped, so "&Paste\tCtrl+V"
            // becomes "Paste".
            QString text = action->text().section(u'\t', 0, 0);
            text.remove(u'&');
            texts << text;
        }
        menu->close();
        // Paste may sit anywhere in the menu, but select all must be the last item that is not a
        // separator.
        QVERIFY2(texts.contains(paste) && texts.last() == selectAll,
                 qPrintable(edit->objectName() + QStringLiteral(": ") +
                            texts.join(QStringLiteral(", "))));
    }

    // The program's texts and the exact texts of the boxes stay as they are.
    QCOMPARE(f.btnSalvar->text(), QStringLiteral("Salvar"));
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Tarvi - Quenda"));
    QCOMPARE(f.form->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(f.form->findChild<QWidget *>(QStringLiteral("gbxConsulta"))->x(), 345);
    BoxWatcher watcher;
    f.click(f.btnSalvar);
    // Salvar on the empty form gives the first box; a date cut short, then Tab, gives the second.
    f.typeDate(QStringLiteral("2512"));
    QTest::keyClick(f.meDtNasc, Qt::Key_Tab);
    // Waits until both boxes have been seen before their texts are compared, in the order they
    // appeared.
    QTRY_COMPARE(watcher.boxes().size(), 2);
    QCOMPARE(watcher.texts(), QStringList({kNoName, kInvalidInput}));
    for (const SeenBox &box : watcher.boxes())
        QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
    QTest::keyClick(f.meDtNasc, Qt::Key_Escape);
}

TARVI_TEST_MAIN(tst_Window)
#include "tst_window.moc"
