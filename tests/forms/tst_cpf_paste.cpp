/*
 * Pastes a CPF into the CPF field by each of six input ways and checks what the field keeps, how
 * often it signals inputRejected and, under X, how many keyboard bells ring; it then saves the row
 * and checks that the list shows the same text. BellEar opens an X connection of its own and asks
 * for XKB bell notices on it. Each row runs in a fresh form: init clears the clipboard and opens
 * the fixture, and cleanup closes it. The row types the name and any held digits, then discards
 * older bells before the paste is counted.
 */
#include "support/BoxTexts.h"
#include "support/BoxWatcher.h"
#include "support/FormFixture.h"
#include "support/TestMain.h"
#include "support/TextInput.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

#ifdef TARVI_HAVE_X11
#include <X11/XKBlib.h>
#endif

using TextInput::Way;

namespace {

// The bells the X server rings for the program, heard through XKB's bell notices on a
// connection of the test's own. Elsewhere no bell can be heard, and none is counted.
class BellEar
{
public:
    BellEar()
    {
#ifdef TARVI_HAVE_X11
        // Off xcb FDisplay stays null, so hears() is false and rung() returns 0 without touching
        // X.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        int opcode = 0;
        int error = 0;
        int major = XkbMajorVersion;
        int minor = XkbMinorVersion;
        // A null name makes Xlib open the display named by DISPLAY. major and minor pass in the
        // XKB version the test was built for. A failed open returns null, which hears() then
        // reports.
        FDisplay = XkbOpenDisplay(nullptr, &FEventBase, &error, &major, &minor, &opcode);
        // Only bell notices on the core keyboard are selected. FEventBase is kept because every
        // XKB event arrives with that base as its core type.
        if (FDisplay)
            XkbSelectEvents(FDisplay, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
#endif
    }
    ~BellEar()
    {
#ifdef TARVI_HAVE_X11
        if (FDisplay)
            XCloseDisplay(FDisplay);
#endif
    }
    BellEar(const BellEar &) = delete;
    BellEar &operator=(const BellEar &) = delete;

    bool hears() const
    {
        return FDisplay != nullptr;
    }

    // The bells rung since the last call, once the program's requests have reached the
    // server.
    int rung()
    {
        int bells = 0;
#ifdef TARVI_HAVE_X11
        if (!FDisplay)
            return 0;
        // XSync makes a round trip on this connection, so notices the server produced before it
        // are already queued. XPending can then count them without waiting.
        BoxWatcher::drainEvents();
        XSync(FDisplay, False);
        while (XPending(FDisplay) > 0) {
            XEvent event;
            XNextEvent(FDisplay, &event);
            // All XKB events share the one core type, so the xkb_type field is what tells a bell
            // notice from any other XKB event.
            if (event.type == FEventBase &&
                reinterpret_cast<XkbEvent *>(&event)->any.xkb_type == XkbBellNotify)
                ++bells;
        }
#endif
        return bells;
    }

private:
#ifdef TARVI_HAVE_X11
    Display *FDisplay = nullptr;
    int FEventBase = 0;
#else
    // Builds without X keep a null pointer, so hears() still compiles and always answers false.
    void *FDisplay = nullptr;
#endif
};

} // namespace

// A CPF copied from a spreadsheet or a document comes with its dots and dash, or with
// blanks and a line break around its digits: pasted into the CPF field, it must keep its
// check digits; any other paste the limit cuts must say so.
class tst_CpfPaste : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void regressionPastedCpfLostItsCheckDigits_data();
    void regressionPastedCpfLostItsCheckDigits();

private:
    FormFixture f;
};

void tst_CpfPaste::initTestCase()
{
    // The locale is set once, before any row runs.
    useLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void tst_CpfPaste::init()
{
    // An empty clipboard keeps any paste way that reads it from picking up text left there by an
    // earlier row.
    QGuiApplication::clipboard()->clear();
    QVERIFY(f.open());
}

void tst_CpfPaste::cleanup()
{
    f.close();
}

void tst_CpfPaste::regressionPastedCpfLostItsCheckDigits_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("held"); // typed into the field first
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("cpf"); // what the field, and then the saved row, holds
    QTest::addColumn<bool>("told");   // the bell and inputRejected

    // These are the eleven digits every clean paste must leave intact.
    const QString digits = QStringLiteral("12345678909");
    struct Case
    {
        const char *name;
        QString held;
        QString pasted;
        QString cpf;
        bool told;
    };
    // The field takes 11 characters. For example, "Maria da Silva Souza" keeps its first 11,
    // "Maria da Si", and rings. "123.456.789" is exactly 11 characters, so it is kept as it was
    // pasted and stays silent. With "999" held, only 8 pasted digits fit: 999 followed by
    // 12345678.
    const Case cases[] = {
        {"written with dots and dash", {}, QStringLiteral("123.456.789-09"), digits, false},
        {"digits between blanks", {}, QStringLiteral(" 12345678909 "), digits, false},
        {"digits and a spreadsheet's line break",
         {},
         QStringLiteral("12345678909\n"),
         digits,
         false},
        {"digits and a Windows line break", {}, QStringLiteral("12345678909\r\n"), digits, false},
        {"written, with a tab, blanks and a line break",
         {},
         QStringLiteral("\t 123.456.789-09 \n"),
         digits,
         false},
        {"written form that fits, taken as pasted",
         {},
         QStringLiteral("123.456.789"),
         QStringLiteral("123.456.789"),
         false},
        {"blanks and digits that fit, taken as pasted",
         {},
         QStringLiteral(" 123456789 "),
         QStringLiteral(" 123456789 "),
         false},
        {"a name, cut",
         {},
         QStringLiteral("Maria da Silva Souza"),
         QStringLiteral("Maria da Si"),
         true},
        {"twelve digits, cut", {}, QStringLiteral("123456789091"), digits, true},
        {"a slash for the dash, cut",
         {},
         QStringLiteral("123.456.789/09"),
         QStringLiteral("123.456.789"),
         true},
        {"digits inside other text, cut",
         {},
         QStringLiteral("CPF 12345678909"),
         QStringLiteral("CPF 1234567"),
         true},
        {"written form after typed digits, its digits cut", QStringLiteral("999"),
         QStringLiteral("123.456.789-09"), QStringLiteral("99912345678"), true},
    };
    // Every case runs under every way, which gives 6 × 12 = 72 rows named "way: case".
    for (const Way way : {Way::CtrlV, Way::ShiftInsert, Way::MenuPaste, Way::MiddleClick, Way::Drop,
                          Way::AccessibleInsert})
        for (const Case &c : cases)
            QTest::addRow("%s: %s", TextInput::name(way).constData(), c.name)
                << way << c.held << c.pasted << c.cpf << c.told;
}

void tst_CpfPaste::regressionPastedCpfLostItsCheckDigits()
{
    QFETCH(Way, way);
    QFETCH(QString, held);
    QFETCH(QString, pasted);
    QFETCH(bool, told);
    if (const QString reason = TextInput::unavailable(way); !reason.isEmpty())
        QSKIP(qPrintable(reason));

    f.typeInto(f.eNome, QStringLiteral("Ana"));
    f.typeInto(f.eCPF, held);
    // The spy is made after the typing, so only rejections caused by the paste are counted.
    QSignalSpy rejected(f.eCPF, &QLineEdit::inputRejected);
    BellEar bell;
#ifdef TARVI_HAVE_X11
    // Under X a connection that hears no bells is a failure, so the bell check cannot be passed
    // over unnoticed.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QVERIFY2(bell.hears(), "the X server sends no XKB bell notices");
#endif
    // This first call throws away bells rung while typing, so the next count covers the paste
    // alone.
    bell.rung();
    // The last argument is the length of the typed text: 3 for the "999" row and 0 for the others.
    const QString failed = TextInput::put(f.eCPF, way, pasted, int(held.size()));
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QTEST(f.eCPF->text(), "cpf");
    QCOMPARE(rejected.size(), told ? 1 : 0);
    if (bell.hears())
        QCOMPARE(bell.rung(), told ? 1 : 0);

    // A date is typed so the save can go through. Column 2 of the new row must then show the
    // field's text unchanged.
    f.typeDate(QStringLiteral("25121990"));
    BoxWatcher watcher;
    f.click(f.btnSalvar);
    QCOMPARE(watcher.texts(), QStringList{kSaved});
    QCOMPARE(f.rows().size(), 1);
    QTEST(f.rowTexts(0).at(2), "cpf");
}

TARVI_TEST_MAIN(tst_CpfPaste)

#include "tst_cpf_paste.moc"
