/*
 * Runs one data-driven Qt test over the name, CPF and birth-date fields of the fixture's form,
 * under the Brazilian Portuguese locale set once in initTestCase. Before every row, init opens the
 * form and saves one earlier row, and cleanup closes the form again. hostileInput_data builds the
 * rows. hostileInput fills the other fields around the hostile one, delivers the input through
 * TextInput, saves, and compares the boxes and the register. It then reads both rows back and
 * removes the new row, so each row ends with the register as init left it.
 */
#include "support/BoxTexts.h"
#include "support/BoxWatcher.h"
#include "support/FormFixture.h"
#include "support/TestMain.h"
#include "support/TextInput.h"

using TextInput::Way;

// Text no one should type, given to the real window the way a user can give it: pasted
// with Ctrl+V, or keyed in as a keyboard layout or input method delivers it. Each row
// says what the field then shows and what saving it brings; around it the test checks
// that the program goes on and that the register is intact: the row saved before is
// untouched, a new row holds exactly what the fields held and reads back the same.
class tst_Hostile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase once, and calls init and cleanup around every row that
    // hostileInput_data supplies.
    void initTestCase();
    void init();
    void cleanup();

    void hostileInput_data();
    void hostileInput();

private:
    void enterField(QWidget *field);
    // Holds the form, its fields, its buttons and the register view; init opens it afresh for each
    // row.
    FormFixture f;
};

namespace {

// The register row that init saves, as the list view reads it back: number, name, CPF and the date
// in the locale's form.
const QStringList kEarlierRow{QStringLiteral("1"), QStringLiteral("Bia Prado"),
                              QStringLiteral("11122233344"), QStringLiteral("01/01/2000")};

// Large texts make QCOMPARE's own message useless; say where they part instead.
QByteArray difference(const QString &actual, const QString &expected)
{
    // at ends at the first differing unit or at the shorter length. Example: "abc" against "abd"
    // gives at 2, reported as 63 against 64; "ab" against "abc" reports end against 63.
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual.at(at) == expected.at(at))
        ++at;
    const auto unitAt = [at](const QString &s) {
        return at < s.size() ? QString::number(s.at(at).unicode(), 16) : QStringLiteral("end");
    };
    return QStringLiteral("%1 units against %2 expected; first difference at %3 (%4 against %5)")
        .arg(actual.size())
        .arg(expected.size())
        .arg(at)
        .arg(unitAt(actual), unitAt(expected))
        .toUtf8();
}

} // namespace

void tst_Hostile::initTestCase()
{
    // The expected dates below are written day, month, year with '/', as this locale writes them.
    useLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void tst_Hostile::init()
{
    QVERIFY(f.open());
    BoxWatcher watcher;
    // The date is given as eight digits, which the date field places around its separators; it
    // reads back as 01/01/2000.
    f.save(kEarlierRow.at(1), kEarlierRow.at(2), QStringLiteral("01012000"));
    // The watcher collects the texts of the boxes shown while it exists; saving must bring only
    // the saved box.
    QCOMPARE(watcher.texts(), QStringList{kSaved});
    QCOMPARE(f.rows(), QList<QStringList>{kEarlierRow});
}

void tst_Hostile::cleanup()
{
    f.close();
}

// Into a text field by a click and Ctrl+A, so that the new text replaces the old; into
// the date field by Tab from the CPF, which selects its whole picture.
void tst_Hostile::enterField(QWidget *field)
{
    if (field == f.meDtNasc) {
        f.click(f.eCPF);
        QTest::keyClick(f.eCPF, Qt::Key_Tab);
    } else {
        f.click(field);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    }
    // Checking focus here makes a row fail at once if the click or the Tab landed on another
    // widget.
    QCOMPARE(QApplication::focusWidget(), field);
}

void tst_Hostile::hostileInput_data()
{
    // hostileInput reads each column by name with QFETCH, so the names and types must match there.
    QTest::addColumn<QString>("field");
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("input");
    // What the field shows afterwards (the date field with "_" for a blank place).
    QTest::addColumn<QString>("shown");
    // The boxes a click on "Salvar" then brings, the other fields filled in properly.
    QTest::addColumn<QStringList>("boxes");
    // The hostile field's column in the new row; unused when nothing is saved.
    QTest::addColumn<QString>("savedAs");

    // These are object names; hostileInput uses them to find the target widget.
    const QString nome = QStringLiteral("eNome");
    const QString cpf = QStringLiteral("eCPF");
    const QString date = QStringLiteral("meDtNasc");
    const QStringList saved{kSaved};
    const QStringList noName{kNoName};
    const QStringList noCpf{kNoCpf};
    const QStringList noDate{kNoBirthDate};
    const QString emptyDate = QStringLiteral("__/__/____");
    const Way paste = Way::CtrlV;
    const Way keys = Way::Keys;

    // Reserves once, then appends the ten-unit phrase 104858 times, until the text passes 1 << 20
    // = 1048576 units, and finally cuts it to exactly that length.
    QString mebibyte;
    mebibyte.reserve(1 << 20);
    while (mebibyte.size() < (1 << 20))
        mebibyte += QStringLiteral("Ana Souza ");
    mebibyte.truncate(1 << 20);
    QTest::newRow("name: 1 MiB pasted, all of it kept")
        << nome << paste << mebibyte << mebibyte << saved << mebibyte;

    // The literal is split after each hex escape. C++ would read \x01B as one escape, because B, C
    // and D are hex digits.
    const QString controls = QStringLiteral("A\x01"
                                            "B\x1b"
                                            "C\x7f"
                                            "D\x08");
    QTest::newRow("name: control characters pasted are kept")
        << nome << paste << controls << controls << saved << controls;
    // The length, 9, is passed explicitly because the NUL would otherwise end the text.
    const QString nul = QString::fromUtf16(u"Ana\0Souza", 9);
    QTest::newRow("name: NUL inside is kept") << nome << paste << nul << nul << saved << nul;
    const QString lines = QStringLiteral("Ana\tSouza\nSilva\r\n");
    QTest::newRow("name: tabs and newlines are kept, trailing ones too")
        << nome << paste << lines << lines << saved << lines;
    // A name of controls and blanks alone is refused as empty, so nothing is saved and savedAs
    // stays empty.
    QTest::newRow("name: only controls and blanks counts as empty")
        << nome << paste << QStringLiteral("\t\n\r\x01 \x1f") << QStringLiteral("\t\n\r\x01 \x1f")
        << noName << QString();
    const QString nuls = QString::fromUtf16(u"\0\0", 2);
    QTest::newRow("name: only NULs counts as empty")
        << nome << paste << nuls << nuls << noName << QString();
    const QString emoji =
        QString::fromUtf16(u"Ana \U0001F600\U0001F44D\U0001F3FD \U0001F1E7\U0001F1F7");
    QTest::newRow("name: emoji pasted") << nome << paste << emoji << emoji << saved << emoji;
    QTest::newRow("name: emoji keyed in") << nome << keys << emoji << emoji << saved << emoji;
    const QString combining = QString::fromUtf16(u"Jose\u0301 Zoe\u0308 a\u0301\u0323\u0302");
    QTest::newRow("name: combining marks are kept unnormalised")
        << nome << keys << combining << combining << saved << combining;
    const QString rtl =
        QString::fromUtf16(u"\u05D3\u05D5\u05D3 \u0645\u062D\u0645\u062F \u202Eazuos\u202C");
    QTest::newRow("name: right-to-left text and overrides")
        << nome << paste << rtl << rtl << saved << rtl;
    const QString invisible = QString::fromUtf16(u"\uFEFF\u200BAna\u200D\u2028");
    QTest::newRow("name: invisible marks are not blanks")
        << nome << paste << invisible << invisible << saved << invisible;
    // Split for the same reason as the controls above: A and a are hex digits and would join the
    // escape.
    const QString lone = QString::fromUtf16(u"\xDC00"
                                            "Ana\xD800");
    QTest::newRow("name: lone surrogates are kept")
        << nome << paste << lone << lone << saved << lone;

    // The CPF field keeps at most 11 code units of a paste; the rest is dropped, and the paste is
    // not refused.
    QTest::newRow("cpf: 20 characters pasted, first 11 kept")
        << cpf << paste << QStringLiteral("12345678901234567890") << QStringLiteral("12345678901")
        << saved << QStringLiteral("12345678901");
    QTest::newRow("cpf: 1 MiB pasted, first 11 kept")
        << cpf << paste << mebibyte << mebibyte.left(11) << saved << mebibyte.left(11);
    // The split keeps \0 from taking the 4 as an octal digit. That leaves 8 units: 1, tab, 2,
    // newline, 3, NUL, 4, carriage return.
    const QString cpfControls = QString::fromUtf16(u"1\t2\n3\0"
                                                   "4\r",
                                                   8);
    QTest::newRow("cpf: control characters and NUL are kept")
        << cpf << paste << cpfControls << cpfControls << saved << cpfControls;
    QTest::newRow("cpf: only controls counts as empty")
        << cpf << paste << QStringLiteral("\t\r\n") << QStringLiteral("\t\r\n") << noCpf
        << QString();
    // Each of these emoji is a surrogate pair, so three of them take six code units.
    const QString cpfEmoji = QString::fromUtf16(u"\U0001F600\U0001F600\U0001F600");
    QTest::newRow("cpf: three emoji are six of its eleven places")
        << cpf << paste << cpfEmoji << cpfEmoji << saved << cpfEmoji;
    // The limit counts UTF-16 code units, as the platform's string does, but never takes
    // half of a character: an emoji that would take the eleventh and twelfth places is
    // refused whole, typed or pasted.
    const QString ten = QStringLiteral("1234567890");
    const QString across = ten + QString::fromUtf16(u"\U0001F600");
    QTest::newRow("cpf: emoji pasted across the limit is left out whole")
        << cpf << paste << across << ten << saved << ten;
    QTest::newRow("cpf: emoji keyed in across the limit is refused whole")
        << cpf << keys << across << ten << saved << ten;
    const QString fits = QString::fromUtf16(u"123456789\U0001F600");
    QTest::newRow("cpf: emoji keyed into the last two places fits")
        << cpf << keys << fits << fits << saved << fits;
    // Twelve units in all; left(10) keeps five whole emoji, since the sixth would need places 11
    // and 12.
    const QString sixEmoji = cpfEmoji + cpfEmoji;
    QTest::newRow("cpf: six emoji pasted keep the five that fit")
        << cpf << paste << sixEmoji << sixEmoji.left(10) << saved << sixEmoji.left(10);
    // Ten digits, a lone high surrogate and '9' make twelve units. The lone surrogate is the
    // eleventh unit and is kept; the '9' is dropped.
    QTest::newRow("cpf: a lone surrogate pasted is one place like any other")
        << cpf << paste << ten + QChar(0xD800) + QStringLiteral("9") << ten + QChar(0xD800) << saved
        << ten + QChar(0xD800);
    QTest::newRow("cpf: right-to-left text")
        << cpf << paste << QString::fromUtf16(u"\u0661\u0662\u0663-\u05D0")
        << QString::fromUtf16(u"\u0661\u0662\u0663-\u05D0") << saved
        << QString::fromUtf16(u"\u0661\u0662\u0663-\u05D0");

    // A refused date paste leaves every place blank, and saving then brings the no-birth-date box.
    QTest::newRow("date: letters are refused")
        << date << paste << QStringLiteral("abcdefgh") << emptyDate << noDate << QString();
    QTest::newRow("date: digits and letters mixed, the whole paste is refused")
        << date << paste << QStringLiteral("25ab121990") << emptyDate << noDate << QString();
    QTest::newRow("date: full date with another separator is refused")
        << date << paste << QStringLiteral("25-12-1990") << emptyDate << noDate << QString();
    QTest::newRow("date: 40 digits do not fit and are refused")
        << date << paste << QString(40, u'7') << emptyDate << noDate << QString();
    QTest::newRow("date: 40 characters of text are refused")
        << date << paste << QStringLiteral("x").repeated(40) << emptyDate << noDate << QString();
    // Split so that \0 and the 1 after it are not read together as an octal escape.
    QTest::newRow("date: tab and NUL are refused") << date << paste
                                                   << QString::fromUtf16(u"25\t12\0"
                                                                         "1990",
                                                                         11)
                                                   << emptyDate << noDate << QString();
    QTest::newRow("date: other scripts' digits are refused")
        << date << paste << QString::fromUtf16(u"\u0662\u0665\uFF11\uFF12\u0967\u0669\u0669\u0966")
        << emptyDate << noDate << QString();
    QTest::newRow("date: the locale's own form is taken")
        << date << paste << QStringLiteral("25/12/1990") << QStringLiteral("25/12/1990") << saved
        << QStringLiteral("25/12/1990");
    // The trailing CR and LF are dropped without refusing the paste. The blanks show as '_', but
    // the saved date has 0 in those places.
    QTest::newRow("date: a copied field with blanks, newline at the end")
        << date << paste << QStringLiteral("_5/_3/1990\r\n") << QStringLiteral("_5/_3/1990")
        << saved << QStringLiteral("05/03/1990");
    QTest::newRow("date: digits only fill the places in order")
        << date << paste << QStringLiteral("31121999") << QStringLiteral("31/12/1999") << saved
        << QStringLiteral("31/12/1999");
}

void tst_Hostile::hostileInput()
{
    QFETCH(QString, field);
    QFETCH(Way, way);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QFETCH(QStringList, boxes);
    QFETCH(QString, savedAs);

    // The field column holds the target widget's object name.
    QWidget *target = f.form->findChild<QWidget *>(field);
    QVERIFY(target);
    BoxWatcher watcher;
    const QString nome = QStringLiteral("Ana");
    const QString cpf = QStringLiteral("123");
    const QString date = QStringLiteral("25/12/1990");

    // The fields before the hostile one are filled first, those after it afterwards.
    if (target != f.eNome)
        f.typeInto(f.eNome, nome);
    if (target == f.meDtNasc)
        f.typeInto(f.eCPF, cpf);
    enterField(target);
    // A QCOMPARE inside enterField returns only from enterField, so its failure has to be caught
    // here.
    QVERIFY(!QTest::currentTestFailed());
    // put returns a message describing what went wrong, and an empty one when all of the input was
    // delivered.
    const QString failed = TextInput::put(qobject_cast<QLineEdit *>(target), way, input);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // Putting the input into the field must bring no box.
    QCOMPARE(watcher.texts(), QStringList{});

    // The date field is compared by its display text, with '_' in blank places; its saved form is
    // read through Text() further down.
    const QString actual = target == f.meDtNasc ? f.meDtNasc->displayText()
                                                : qobject_cast<QLineEdit *>(target)->text();
    // Compared through difference, because these texts may be a mebibyte long.
    QVERIFY2(actual == shown, difference(actual, shown).constData());

    // The CPF follows the name, so for a hostile name the CPF is typed only now. The date is typed
    // last unless it is the hostile field.
    if (target == f.eNome)
        f.typeInto(f.eCPF, cpf);
    if (target != f.meDtNasc)
        f.typeDate(QStringLiteral("25121990"));
    f.click(f.btnSalvar);
    QCOMPARE(watcher.texts(), boxes);

    // The row saved before is untouched and still reads back as it was saved.
    QCOMPARE(f.rowTexts(0), kEarlierRow);
    // Only the bare saved box means a new row was added; any refusal box means the register must
    // still hold one row.
    const bool saved = boxes == QStringList{kSaved};
    QCOMPARE(f.lvConsulta->model()->rowCount(), saved ? 2 : 1);
    if (saved) {
        const QStringList row = f.rowTexts(1);
        QCOMPARE(row.size(), 4);
        // The new row is numbered 2, after the earlier row's 1.
        QCOMPARE(row.at(0), QStringLiteral("2"));
        const QString &nomeSaved = target == f.eNome ? savedAs : nome;
        const QString &cpfSaved = target == f.eCPF ? savedAs : cpf;
        const QString &dateSaved = target == f.meDtNasc ? savedAs : date;
        QVERIFY2(row.at(1) == nomeSaved, difference(row.at(1), nomeSaved).constData());
        QCOMPARE(row.at(2), cpfSaved);
        QCOMPARE(row.at(3), dateSaved);

        // Clicking the row loads it back into the fields, which must then show the values that
        // were saved.
        f.clickRow(1);
        QVERIFY2(f.eNome->text() == nomeSaved, difference(f.eNome->text(), nomeSaved).constData());
        QCOMPARE(f.eCPF->text(), cpfSaved);
        QCOMPARE(f.meDtNasc->Text(), dateSaved);
    }

    // Loading the earlier row must replace all three fields with its own values.
    f.clickRow(0);
    QCOMPARE(f.eNome->text(), kEarlierRow.at(1));
    QCOMPARE(f.eCPF->text(), kEarlierRow.at(2));
    QCOMPARE(f.meDtNasc->Text(), kEarlierRow.at(3));
    // Removing the new row returns the register to the single earlier row, as init left it.
    if (saved) {
        f.clickRow(1);
        f.click(f.btnRemover);
    }
    // Removing brings no further box: the watcher still holds only the boxes of the save.
    QCOMPARE(watcher.texts(), boxes);
    QCOMPARE(f.rows(), QList<QStringList>{kEarlierRow});
}

TARVI_TEST_MAIN(tst_Hostile)
#include "tst_hostile.moc"
