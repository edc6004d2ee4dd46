#include "accessibility/LineEditAccessible.h"
#include "desktop/Form.h"
#include "support/FormFixture.h"
#include "support/TestMain.h"
#include "support/TextInput.h"

#include <QAccessible>
#include <QLocale>
#include <QTextBoundaryFinder>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

// The three fields' text as an assistive tool reads it through Qt's accessibility layer:
// what a screen reader speaks of each field is built from these calls.
class tst_FieldText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void attributeRunsCoverTheWholeText_data();
    void attributeRunsCoverTheWholeText();
    void dateFieldAsRead_data();
    void dateFieldAsRead();
    void dateDescriptionFollowsTheSettings();
    void boundaryQueriesReturn_data();
    void boundaryQueriesReturn();
    void hiddenTextTakesWrites_data();
    void hiddenTextTakesWrites();
    void readOnlyIsNotEditable_data();
    void readOnlyIsNotEditable();

private:
    QLineEdit *openField(const QString &field);
    void typeIn(QLineEdit *edit, const QString &keys);

    FormFixture f;
    // A stock line edit whose interface is Qt's own: asked before any of the program's
    // fields exists, so before the program's factory is in place, and kept for the run.
    std::unique_ptr<QLineEdit> qtReference;
    // The window of a test's rows on a stock line edit: the program gives its interface to
    // a stock field that stands in one of its windows.
    std::unique_ptr<TForm> stock;
};

namespace {

QAccessibleInterface *accessible(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface && iface->textInterface() ? iface : nullptr;
}

// Ends the run, naming the call, when a call under watch does not return in time: a text
// query that loops holds the GUI thread, so no timer of the test could fire. The call
// stays on the GUI thread, where a widget's interface must be asked; only the clock runs
// beside it.
class Watchdog
{
public:
    Watchdog() : clock([this] { run(); }) {}
    ~Watchdog()
    {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        clock.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

    template <typename Call> auto watch(const QByteArray &what, Call call)
    {
        arm(what);
        auto result = call();
        disarm();
        return result;
    }

private:
    using Clock = std::chrono::steady_clock;
    // Each call takes microseconds; this is only the net for one that never returns, on a
    // machine loaded by sanitizers and other builds.
    static constexpr std::chrono::seconds kLimit{10};

    void arm(const QByteArray &what)
    {
        {
            const std::lock_guard lock(mutex);
            armed = true;
            deadline = Clock::now() + kLimit;
            description = what;
        }
        wake.notify_all();
    }
    void disarm()
    {
        const std::lock_guard lock(mutex);
        armed = false;
    }
    void run()
    {
        std::unique_lock lock(mutex);
        while (!stopping) {
            if (!armed) {
                wake.wait(lock);
                continue;
            }
            wake.wait_until(lock, deadline);
            if (armed && !stopping && Clock::now() >= deadline) {
                std::fprintf(stderr, "FAIL!  : %s did not return within %lld s\n",
                             description.constData(), static_cast<long long>(kLimit.count()));
                std::fflush(stderr);
                std::_Exit(EXIT_FAILURE);
            }
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    bool armed = false;
    bool stopping = false;
    Clock::time_point deadline;
    QByteArray description;
    std::thread clock; // last: starts once the members it reads exist
};

std::unique_ptr<Watchdog> watchdog;

enum class Query
{
    Before,
    At,
    After
};

struct Answer
{
    QString text;
    int start = -1;
    int end = -1;
};

QString described(const Answer &a)
{
    return QStringLiteral("\"%1\" %2..%3").arg(a.text).arg(a.start).arg(a.end);
}

const char *queryName(Query q)
{
    switch (q) {
    case Query::Before:
        return "textBeforeOffset";
    case Query::At:
        return "textAtOffset";
    case Query::After:
        return "textAfterOffset";
    }
    return "?";
}

const char *boundaryName(QAccessible::TextBoundaryType b)
{
    switch (b) {
    case QAccessible::CharBoundary:
        return "char";
    case QAccessible::WordBoundary:
        return "word";
    case QAccessible::SentenceBoundary:
        return "sentence";
    case QAccessible::ParagraphBoundary:
        return "paragraph";
    case QAccessible::LineBoundary:
        return "line";
    case QAccessible::NoBoundary:
        return "none";
    }
    return "?";
}

// The call under the watchdog, named in the report if it never returns.
Answer ask(const char *whose, QAccessibleTextInterface *text, Query q, int offset,
           QAccessible::TextBoundaryType boundary)
{
    const QByteArray what = QByteArray(QTest::currentTestFunction()) + '(' +
                            QTest::currentDataTag() + "): " + whose + ' ' + queryName(q) + '(' +
                            QByteArray::number(offset) + ", " + boundaryName(boundary) + ')';
    return watchdog->watch(what, [&] {
        Answer a;
        switch (q) {
        case Query::Before:
            a.text = text->textBeforeOffset(offset, boundary, &a.start, &a.end);
            break;
        case Query::At:
            a.text = text->textAtOffset(offset, boundary, &a.start, &a.end);
            break;
        case Query::After:
            a.text = text->textAfterOffset(offset, boundary, &a.start, &a.end);
            break;
        }
        return a;
    });
}

// Where Qt 6.4's shared boundary helper (QAccessibleTextInterface::textAtOffset) never
// returns, the offset a character inward, where Qt answers with the same word or
// sentence; -1 where Qt answers. The helper looks back from the offset for a word's or a
// sentence's edge and then forward from there; from past either end of the text its
// QTextBoundaryFinder gives -1 for ever, which the forward scan takes for "not yet at the
// end". It gets past the end when the end closes a word or a sentence, and before the
// start when the text starts with no word (blanks).
int qtLoopsAt(const QString &text, Query q, int offset, QAccessible::TextBoundaryType boundary)
{
    if (q != Query::At || text.isEmpty())
        return -1;
    if (boundary != QAccessible::WordBoundary && boundary != QAccessible::SentenceBoundary)
        return -1;
    QTextBoundaryFinder finder(boundary == QAccessible::WordBoundary
                                   ? QTextBoundaryFinder::Word
                                   : QTextBoundaryFinder::Sentence,
                               text);
    const auto item = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
    if (offset == text.size()) {
        finder.setPosition(offset);
        return finder.boundaryReasons() & item ? offset - 1 : -1;
    }
    if (offset == 0) {
        finder.setPosition(0);
        return finder.boundaryReasons() & item ? -1 : 1;
    }
    return -1;
}

} // namespace

void tst_FieldText::initTestCase()
{
    qtReference = std::make_unique<QLineEdit>();
    QAccessibleInterface *iface = accessible(qtReference.get());
    QVERIFY(iface);
    QVERIFY2(!dynamic_cast<TLineEditAccessible *>(iface),
             "the program's interface was in place before the test could ask for Qt's own");
    watchdog = std::make_unique<Watchdog>();
}

void tst_FieldText::cleanupTestCase()
{
    watchdog.reset();
    qtReference.reset();
}

void tst_FieldText::cleanup()
{
    stock.reset();
    f.close();
    useLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void tst_FieldText::attributeRunsCoverTheWholeText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("value");

    QTest::newRow("eNome") << "eNome"
                           << "Maria Souza"
                           << "Maria Souza";
    QTest::newRow("eCPF") << "eCPF"
                          << "1234567890"
                          << "1234567890";
    QTest::newRow("meDtNasc") << "meDtNasc"
                              << "25121990"
                              << "25/12/1990";
    QTest::newRow("meDtNasc, partly typed") << "meDtNasc"
                                            << "251"
                                            << "25/1";
}

// Pins a fault: every run was of length zero, and Orca read each field one character
// short ("Maria Souz").
void tst_FieldText::attributeRunsCoverTheWholeText()
{
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, value);
    useLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QVERIFY(f.open());
    auto *w = f.form->findChild<QWidget *>(field);
    QVERIFY(w);
    if (w == f.meDtNasc)
        f.typeDate(keys);
    else
        f.typeInto(w, keys);

    QAccessibleInterface *iface = accessible(w);
    QVERIFY(iface);
    QAccessibleTextInterface *text = iface->textInterface();
    const int count = text->characterCount();
    QCOMPARE(count, value.size());
    QCOMPARE(text->text(0, count), value);
    QCOMPARE(iface->text(QAccessible::Value), value);
    for (int offset = 0; offset <= count; ++offset) {
        int start = -1;
        int end = -1;
        QCOMPARE(text->attributes(offset, &start, &end), QString());
        QCOMPARE((QList<int>{start, end}), (QList<int>{0, count}));
    }
}

void tst_FieldText::dateFieldAsRead_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("keys"); // typed after a Tab into the field; none: not entered
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QList<int>>("selected"); // start and end, in the value's offsets

    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const QLocale sv(QLocale::Swedish, QLocale::Sweden);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QString dayFirst = QStringLiteral("Data de nascimento, dia/mês/ano");
    QTest::newRow("empty") << br << ""
                           << "__/__/____"
                           << "" << dayFirst << QList<int>{};
    QTest::newRow("entered, nothing typed") << br << "-"
                                            << "__/__/____"
                                            << "" << dayFirst << QList<int>{};
    QTest::newRow("one digit") << br << "2"
                               << "2_/__/____"
                               << "2" << dayFirst << QList<int>{};
    QTest::newRow("day typed, separator after it") << br << "25"
                                                   << "25/__/____"
                                                   << "25/" << dayFirst << QList<int>{};
    QTest::newRow("day and month") << br << "2512"
                                   << "25/12/____"
                                   << "25/12/" << dayFirst << QList<int>{};
    QTest::newRow("part of the year") << br << "251219"
                                      << "25/12/19__"
                                      << "25/12/19" << dayFirst << QList<int>{};
    QTest::newRow("full") << br << "25121990"
                          << "25/12/1990"
                          << "25/12/1990" << dayFirst << QList<int>{};
    // All of the picture selected on screen: the tool is told of what was typed.
    QTest::newRow("all selected") << br << "2512*"
                                  << "25/12/____"
                                  << "25/12/" << dayFirst << QList<int>{0, 6};
    // A blank before the last digit is a space, not the picture's underline.
    QTest::newRow("a blank skipped with the arrow key") << br << "2>5"
                                                        << "2_/5_/____"
                                                        << "2 /5" << dayFirst << QList<int>{};
    QTest::newRow("year first, empty") << sv << ""
                                       << "____-__-__"
                                       << ""
                                       << "Data de nascimento, ano-mês-dia" << QList<int>{};
    QTest::newRow("year first, year typed") << sv << "1990"
                                            << "1990-__-__"
                                            << "1990-"
                                            << "Data de nascimento, ano-mês-dia" << QList<int>{};
    QTest::newRow("month first") << us << "12"
                                 << "12/__/____"
                                 << "12/"
                                 << "Data de nascimento, mês/dia/ano" << QList<int>{};
}

// Pins a fault: the empty field was read as its picture ("line line slash ...").
void tst_FieldText::dateFieldAsRead()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, keys);
    useLocale(locale);
    QVERIFY(f.open());
    if (!keys.isEmpty()) {
        f.eCPF->setFocus();
        QTest::keyClick(f.eCPF, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.meDtNasc);
        for (const QChar c : keys) {
            if (c == u'>')
                QTest::keyClick(f.meDtNasc, Qt::Key_Right);
            else if (c == u'*')
                QTest::keyClick(f.meDtNasc, Qt::Key_A, Qt::ControlModifier);
            else if (c != u'-')
                QTest::keyClicks(f.meDtNasc, QString(c));
        }
    }
    // What the screen shows is the picture, as before.
    QTEST(f.meDtNasc->displayText(), "shown");

    QAccessibleInterface *iface = accessible(f.meDtNasc);
    QVERIFY(iface);
    QAccessibleTextInterface *text = iface->textInterface();
    QTEST(iface->text(QAccessible::Value), "value");
    QTEST(iface->text(QAccessible::Description), "description");
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Dt. nasc."));
    // The caret and the selection count in that same text.
    const int count = text->characterCount();
    QTEST(text->text(0, count), "value");
    QVERIFY(text->cursorPosition() >= 0 && text->cursorPosition() <= count);
    QFETCH(QList<int>, selected);
    QCOMPARE(text->selectionCount(), selected.isEmpty() ? 0 : 1);
    if (!selected.isEmpty()) {
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        QCOMPARE((QList<int>{start, end}), selected);
    }
    if (count > 0)
        QVERIFY(text->characterRect(count - 1).isValid());
    QVERIFY(!text->characterRect(count).isValid());
}

// The description follows a change of the regional settings as the picture does.
void tst_FieldText::dateDescriptionFollowsTheSettings()
{
    useLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QVERIFY(f.open());
    QAccessibleInterface *iface = accessible(f.meDtNasc);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Description),
             QStringLiteral("Data de nascimento, dia/mês/ano"));
    useLocale(QLocale(QLocale::Swedish, QLocale::Sweden));
    QTRY_COMPARE(f.meDtNasc->displayText(), QStringLiteral("____-__-__"));
    QCOMPARE(iface->text(QAccessible::Description),
             QStringLiteral("Data de nascimento, ano-mês-dia"));
}

QLineEdit *tst_FieldText::openField(const QString &field)
{
    if (field == u"QLineEdit") {
        stock = std::make_unique<TForm>();
        auto *edit = new QLineEdit(stock.get());
        stock->show();
        stock->activateWindow();
        if (!waitForActive(stock.get()))
            return nullptr;
        edit->setFocus();
        return edit;
    }
    if (!f.open())
        return nullptr;
    return f.form->findChild<QLineEdit *>(field);
}

void tst_FieldText::typeIn(QLineEdit *edit, const QString &keys)
{
    if (edit == f.meDtNasc) {
        if (!keys.isEmpty())
            f.typeDate(keys);
    } else if (stock && edit->window() == stock.get()) {
        QTest::keyClicks(edit, keys);
    } else {
        f.typeInto(edit, keys);
    }
}

void tst_FieldText::boundaryQueriesReturn_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("caret"); // moved there from the start; -1: where the typing left it
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<int>("boundary");

    struct Content
    {
        const char *field;
        const char *name;
        const char *keys;
        int caret = -1;
        bool hidden = false;
    };
    const Content contents[] = {
        {"eNome", "empty", ""},
        {"eNome", "one character", "M"},
        {"eNome", "blanks only", "   "},
        {"eNome", "two words", "Maria Souza"},
        {"eNome", "two words, caret in the first", "Maria Souza", 3},
        {"eNome", "trailing blank", "Maria "},
        {"eNome", "hidden", "Maria Souza", -1, true},
        {"eCPF", "empty", ""},
        {"eCPF", "one character", "1"},
        {"eCPF", "blanks only", "   "},
        {"eCPF", "full", "12345678901"},
        {"eCPF", "full, caret at the start", "12345678901", 0},
        {"meDtNasc", "empty", ""},
        {"meDtNasc", "one digit", "2"},
        {"meDtNasc", "day, separator after it", "25"},
        {"meDtNasc", "part of the month", "251"},
        {"meDtNasc", "part of the year", "251219"},
        {"meDtNasc", "full", "25121990"},
        {"meDtNasc", "part of the month, caret at the start", "251", 0},
        {"QLineEdit", "empty", ""},
        {"QLineEdit", "one character", "x"},
        {"QLineEdit", "blanks only", "   "},
        {"QLineEdit", "one word, caret inside", "hello", 3},
        {"QLineEdit", "two sentences", "Oi. Tchau."},
        {"QLineEdit", "hidden", "hello", -1, true},
    };
    const QAccessible::TextBoundaryType boundaries[] = {
        QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
        QAccessible::ParagraphBoundary, QAccessible::LineBoundary};
    for (const Content &c : contents) {
        for (const QAccessible::TextBoundaryType b : boundaries) {
            QTest::addRow("%s, %s, %s", c.field, c.name, boundaryName(b))
                << QString::fromLatin1(c.field) << QString::fromLatin1(c.keys) << c.caret
                << c.hidden << int(b);
        }
    }
}

// Pins a fault: at the end of a typed field (the caret's place after typing, or -1) the
// word and the sentence never came back, and the program stopped answering anything.
// Every offset a tool may send, with every boundary, returns; where Qt's own interface
// answers, with Qt's answer, and where Qt's loops, with the last word or sentence.
void tst_FieldText::boundaryQueriesReturn()
{
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(int, caret);
    QFETCH(bool, hidden);
    QFETCH(int, boundary);
    const auto type = QAccessible::TextBoundaryType(boundary);
    useLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QLineEdit *edit = openField(field);
    QVERIFY(edit);
    if (hidden)
        edit->setEchoMode(QLineEdit::Password);
    typeIn(edit, keys);
    if (caret >= 0) {
        QTest::keyClick(edit, Qt::Key_Home);
        for (int i = 0; i < caret; ++i)
            QTest::keyClick(edit, Qt::Key_Right);
    }

    QAccessibleInterface *iface = accessible(edit);
    QVERIFY(iface);
    QVERIFY(dynamic_cast<TLineEditAccessible *>(iface));
    QAccessibleTextInterface *ours = iface->textInterface();
    const int count = ours->characterCount();
    QCOMPARE(count == 0, keys.isEmpty());

    // Qt's own interface over the same text, the caret where the field's is.
    const QString seen = hidden ? edit->text() : ours->text(0, count);
    qtReference->setEchoMode(edit->echoMode());
    qtReference->setText(seen);
    qtReference->setCursorPosition(ours->cursorPosition());
    QAccessibleTextInterface *qt = accessible(qtReference.get())->textInterface();
    QCOMPARE(qt->cursorPosition(), ours->cursorPosition());
    if (caret >= 0)
        QCOMPARE(ours->cursorPosition(), caret);

    const std::pair<const char *, int> offsets[] = {{"the caret (-2)", -2},
                                                    {"-1", -1},
                                                    {"0", 0},
                                                    {"the length", count},
                                                    {"past the length", count + 1}};
    QStringList wrong;
    for (const auto &[where, offset] : offsets) {
        const int resolved = offset == -2 ? ours->cursorPosition() : offset == -1 ? count : offset;
        for (const Query q : {Query::Before, Query::At, Query::After}) {
            const Answer got = ask("the field's", ours, q, offset, type);
            // Where Qt loops, the word or the sentence it gives a character inward: at
            // the end, the one the text ends with.
            const int inward = hidden ? -1 : qtLoopsAt(seen, q, resolved, type);
            const Answer expected = inward >= 0 ? ask("Qt's", qt, Query::At, inward, type)
                                                : ask("Qt's", qt, q, offset, type);
            if (got.text != expected.text || got.start != expected.start || got.end != expected.end)
                wrong << QStringLiteral("%1 at %2: %3, Qt's answer %4")
                             .arg(QLatin1String(queryName(q)), QLatin1String(where), described(got),
                                  described(expected));
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("; "))));
}

void tst_FieldText::hiddenTextTakesWrites_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys"); // typed first
    QTest::addColumn<TextInput::Way>("way");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("changes"); // where the text shows

    using TextInput::Way;
    const QString twenty = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    QTest::newRow("name, value") << "eNome"
                                 << "Maria" << Way::AccessibleValue << "Ana Lima" << -1 << -1
                                 << true;
    QTest::newRow("name, insert") << "eNome"
                                  << "Souza" << Way::AccessibleInsert << "Maria " << 0 << 0 << true;
    QTest::newRow("name, replace")
        << "eNome"
        << "Maria Souza" << Way::AccessibleReplace << "Ana" << 0 << 5 << true;
    QTest::newRow("name, delete") << "eNome"
                                  << "Maria Souza" << Way::AccessibleDelete << "" << 5 << 11
                                  << true;
    QTest::newRow("CPF, value past the limit")
        << "eCPF"
        << "" << Way::AccessibleValue << twenty << -1 << -1 << true;
    QTest::newRow("CPF, insert past the limit")
        << "eCPF"
        << "123" << Way::AccessibleInsert << twenty << 3 << 3 << true;
    QTest::newRow("CPF, insert into a full field")
        << "eCPF"
        << "12345678901" << Way::AccessibleInsert << "9" << 0 << 0 << false;
    QTest::newRow("date, value") << "meDtNasc"
                                 << "" << Way::AccessibleValue << "25121990" << -1 << -1 << true;
    QTest::newRow("date, month inserted after the day")
        << "meDtNasc"
        << "25" << Way::AccessibleInsert << "12" << 3 << 3 << true;
    QTest::newRow("date, letters refused")
        << "meDtNasc"
        << "25" << Way::AccessibleInsert << "ab" << 3 << 3 << false;
    QTest::newRow("stock, value") << "QLineEdit"
                                  << "hello" << Way::AccessibleValue << "world" << -1 << -1 << true;
    QTest::newRow("stock, insert")
        << "QLineEdit"
        << "hello" << Way::AccessibleInsert << " world" << 5 << 5 << true;
    QTest::newRow("stock, replace") << "QLineEdit"
                                    << "hello" << Way::AccessibleReplace << "J" << 0 << 1 << true;
    QTest::newRow("stock, delete") << "QLineEdit"
                                   << "hello" << Way::AccessibleDelete << "" << 1 << 3 << true;
}

// A field that hides its text takes a tool's writes (dictation, an on-screen keyboard) as
// the same field showing its text does, by its own rules, and still reads back hidden.
void tst_FieldText::hiddenTextTakesWrites()
{
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(TextInput::Way, way);
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    useLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));

    QString before;
    QString results[2];
    for (const bool hidden : {false, true}) {
        QLineEdit *edit = openField(field);
        QVERIFY(edit);
        if (hidden)
            edit->setEchoMode(QLineEdit::Password);
        typeIn(edit, keys);
        before = edit->text();
        const QString failed = TextInput::put(edit, way, text, start, end);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        results[hidden] = edit->text();

        if (hidden) {
            QAccessibleInterface *iface = accessible(edit);
            QVERIFY(iface);
            QAccessibleTextInterface *read = iface->textInterface();
            const int count = read->characterCount();
            const QString stars(count, u'*');
            QCOMPARE(iface->text(QAccessible::Value), count ? stars : QString());
            QCOMPARE(read->text(0, count), stars);
            int s = 0;
            int e = 0;
            QCOMPARE(read->textAtOffset(0, QAccessible::WordBoundary, &s, &e), QString());
            QCOMPARE((QList<int>{s, e}), (QList<int>{-1, -1}));
        }
        cleanup();
    }
    QFETCH(bool, changes);
    QCOMPARE(results[false] != before, changes);
    QCOMPARE(results[true], results[false]);
}

void tst_FieldText::readOnlyIsNotEditable_data()
{
    QTest::addColumn<QString>("field");
    for (const char *field : {"eNome", "eCPF", "meDtNasc", "QLineEdit"})
        QTest::newRow(field) << QString::fromLatin1(field);
}

// A read-only field is announced as read-only, not as an editable field that refuses
// what is typed, which is what Qt's own interface says of it.
void tst_FieldText::readOnlyIsNotEditable()
{
    QFETCH(QString, field);
    QLineEdit *edit = openField(field);
    QVERIFY(edit);
    QAccessibleInterface *iface = accessible(edit);
    QVERIFY(iface);
    for (const bool readOnly : {true, false}) {
        edit->setReadOnly(readOnly);
        qtReference->setReadOnly(readOnly);
        const QAccessible::State state = iface->state();
        QCOMPARE(bool(state.readOnly), readOnly);
        QCOMPARE(bool(state.editable), !readOnly);
        // Qt's stays editable either way.
        const QAccessible::State qt = accessible(qtReference.get())->state();
        QCOMPARE(bool(qt.readOnly), readOnly);
        QVERIFY(qt.editable);
    }
    qtReference->setReadOnly(false);
}

TARVI_TEST_MAIN(tst_FieldText)
#include "tst_field_text.moc"
