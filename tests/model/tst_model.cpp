#include "support/BoxTexts.h"
#include "support/BoxWatcher.h"
#include "support/FormFixture.h"
#include "support/ReferenceRules.h"
#include "support/TestMain.h"

#include "runtime/DateUtils.h"

#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <QMap>

#include <cstdint>
#include <limits>
#include <optional>

// Long random sessions against the real window, each step checked against a small
// model of the register written here from the rules, not from the program: the rows,
// the selection, the three fields, the focus, the date field's caret and the boxes the
// step showed. The seed is printed; TARVI_MODEL_SEED and TARVI_MODEL_STEPS replay a
// failure or run longer.
//
// The model knows the date field by its eight digit places: a place is a digit or a
// blank, typing fills the place at the caret and moves on, and entering the field by
// Tab selects it all. Typed separators are left to the mask engine's own tests.
class tst_Model : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void randomSessions();
    void clickRightAfterTheBox_data();
    void clickRightAfterTheBox();
    void escAfterTheSaveMovedTheFocus();

private:
    FormFixture f;
};

namespace {

// SplitMix64: the same sequence on every platform and standard library.
class Random
{
public:
    explicit Random(std::uint64_t seed) : FState(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<unsigned>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T> const T &pick(const QList<T> &list)
    {
        return list.at(below(int(list.size())));
    }

private:
    std::uint64_t FState;
};

struct LocaleCase
{
    const char *name;
    QLocale locale;
    QString pattern; // what the short date format of the locale comes to
    QChar separator;
};

const QList<LocaleCase> &locales()
{
    static const QList<LocaleCase> list{
        {"pt_BR", QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("dd/mm/yyyy"),
         u'/'},
        {"en_US", QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("m/d/yyyy"),
         u'/'},
        {"de_DE", QLocale(QLocale::German, QLocale::Germany), QStringLiteral("dd/mm/yyyy"), u'.'},
        {"sv_SE", QLocale(QLocale::Swedish, QLocale::Sweden), QStringLiteral("yyyy/mm/dd"), u'-'},
        {"ko_KR", QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("yyyy/m/d"), u'.'},
        {"he_IL", QLocale(QLocale::Hebrew, QLocale::Israel), QStringLiteral("d/m/yyyy"), u'.'},
        {"C", QLocale::c(), QStringLiteral("mm/dd/yyyy"), u'/'},
    };
    return list;
}

enum class Focus
{
    Nome,
    Cpf,
    Date,
    Salvar,
    Remover,
    List
};

const char *focusName(Focus f)
{
    static const char *const names[] = {"eNome",     "eCPF",       "meDtNasc",
                                        "btnSalvar", "btnRemover", "lvConsulta"};
    return names[static_cast<int>(f)];
}

struct Box
{
    QString text;
    QMessageBox::Icon icon;
    friend bool operator==(const Box &, const Box &) = default;
};

const Box kRefusedLeave{kInvalidInput, QMessageBox::Critical};

constexpr int kCpfLimit = 11;

// The date field as eight places plus what the user can see of its caret.
struct DateField
{
    QString places = QString(8, u' ');
    QString entry = QString(8, u' '); // what Esc brings back
    // The year's four places come first where dates are written year first, else last.
    bool yearFirst = false;
    bool edited = false;
    int caret = 0; // the place typing goes to next, 8 past the last
    bool allSelected = false;

    int yearStart() const { return yearFirst ? 0 : 4; }
    bool yearIncomplete() const { return places.mid(yearStart(), 4).contains(u' '); }
    int firstBlankYear() const { return int(places.indexOf(u' ', yearStart())); }
    // The regional settings changed the order: the year's places move to the other end,
    // and the other two parts keep their order and their digits.
    void reorder(bool newYearFirst)
    {
        if (newYearFirst == yearFirst)
            return;
        yearFirst = newYearFirst;
        places = places.mid(4) + places.left(4);
        entry = entry.mid(4) + entry.left(4);
        caret = 0;
        allSelected = false;
    }
    void set(const QString &newPlaces)
    {
        places = entry = newPlaces;
        edited = false;
        caret = 0;
        allSelected = false;
    }
    // Entered with the keyboard, or by the save command sending the focus here after its
    // box, which enters the field the same way.
    void enteredByKeyboard()
    {
        entry = places;
        allSelected = true;
    }
    // One place written by the user, a digit or a blank; false when no place is left.
    bool fill(QString &work, int &at, bool &all, QChar c) const
    {
        if (all) {
            work.fill(u' ');
            at = 0;
            all = false;
        }
        if (at >= 8)
            return false;
        work[at++] = c;
        return true;
    }
    void commit(const QString &work)
    {
        if (work != places)
            edited = true;
        places = work;
    }
};

struct Model
{
    QList<QStringList> rows;
    int selected = -1;
    QString nome;
    QString cpf;
    DateField date;
    Focus focus = Focus::Nome;
    const LocaleCase *locale = nullptr;
    QList<Box> boxes;

    ref::Order order() const { return ref::orderOf(locale->pattern); }
    std::optional<ref::Ymd> read(const QString &text) const
    {
        return ref::strToDate(text, locale->separator, order(), QDate::currentDate().year());
    }
    QString render(ref::Ymd d) const
    {
        return ref::dateToStr(d, locale->pattern, locale->separator);
    }

    bool leavingRefused() const
    {
        return focus == Focus::Date && date.edited && date.yearIncomplete();
    }
    void refuseLeaving()
    {
        boxes << kRefusedLeave;
        date.caret = date.firstBlankYear();
        date.allSelected = false;
    }
    // A click or a key that would take the focus somewhere else; false when the date
    // field keeps it.
    bool leave(Focus to)
    {
        if (to != focus && leavingRefused()) {
            refuseLeaving();
            return false;
        }
        if (to == Focus::Date && focus != Focus::Date)
            date.enteredByKeyboard();
        focus = to;
        return true;
    }
    void clearFields()
    {
        nome.clear();
        cpf.clear();
        date.set(QString(8, u' '));
    }
    void loadSelected()
    {
        if (selected < 0)
            return;
        const QStringList &row = rows.at(selected);
        const std::optional<ref::Ymd> d = read(row.at(3));
        if (!d) {
            boxes << Box{notAValidDate(row.at(3)), QMessageBox::Critical};
            return;
        }
        nome = row.at(1);
        cpf = row.at(2);
        date.set(ref::fitDateField(render(*d), locale->separator, date.yearFirst));
    }
    void save()
    {
        const auto refuse = [this](const QString &message, Focus to) {
            boxes << Box{message, QMessageBox::NoIcon};
            focus = to;
            if (to == Focus::Date)
                date.enteredByKeyboard();
        };
        if (ref::trimmed(nome).isEmpty()) {
            refuse(kNoName, Focus::Nome);
            return;
        }
        if (ref::trimmed(cpf).isEmpty()) {
            refuse(kNoCpf, Focus::Cpf);
            return;
        }
        if (ref::trimmed(date.places).isEmpty()) {
            refuse(kNoBirthDate, Focus::Date);
            return;
        }
        const std::optional<ref::Ymd> d =
            read(ref::maskedDate(date.places, locale->separator, date.yearFirst));
        if (!d) {
            refuse(kBadBirthDate, Focus::Date);
            return;
        }
        rows << QStringList{QString::number(rows.size() + 1), nome, cpf, render(*d)};
        boxes << Box{kSaved, QMessageBox::NoIcon};
        clearFields();
    }
    void remove()
    {
        if (selected < 0) {
            boxes << Box{kSelectRow, QMessageBox::NoIcon};
            return;
        }
        rows.removeAt(selected);
        selected = -1;
        clearFields();
    }
    // What fits of the text, counted in UTF-16 units but never half of a surrogate pair.
    void type(QString &field, const QString &text, int limit) const
    {
        QString fits = text.left(qMax(0, limit - int(field.size())));
        if (fits.size() < text.size() && !fits.isEmpty() && fits.back().isHighSurrogate() &&
            text.at(fits.size()).isLowSurrogate())
            fits.chop(1);
        field += fits;
    }
};

// Texts for the name and the CPF. Typed ones are what a keyboard or an input method can
// deliver; pasted ones may hold anything.
const QList<QString> &typedTexts()
{
    static const QList<QString> list{
        QStringLiteral("Ana"),
        QStringLiteral(" Souza "),
        QStringLiteral("12345"),
        QStringLiteral("  "),
        QString::fromUtf16(u"Jo\u00E3o Concei\u00E7\u00E3o"),
        QString::fromUtf16(u"e\u0301\u0308"),
        QString::fromUtf16(u"\U0001F600\U0001F44D\U0001F3FD"),
        QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD \u0633\u0644\u0627\u0645"),
        QString::fromUtf16(u"\u202Eabc"),
        QString::fromUtf16(u"\u4E2D\u6587"),
        QStringLiteral("123.456.789-09"),
    };
    return list;
}

const QList<QString> &pastedTexts()
{
    static const QList<QString> list{
        QStringLiteral("Maria"),
        QString::fromUtf16(u"A\0B", 3),
        QString::fromUtf16(u"\0", 1),
        QStringLiteral("\t\n\r "),
        QStringLiteral("linha 1\nlinha 2\r\n"),
        QStringLiteral("\x01\x02\x1b[31m\x7f"),
        QStringLiteral("12345678901234567890"),
        QString::fromUtf16(u"1234567890\U0001F600"),
        QString::fromUtf16(u"\uFEFF\u200B\u200D"),
        QString::fromUtf16(u"\xD800\xDFFF\xDC00"),
        QString::fromUtf16(u"\u0661\u0662\u0663\u0664"),
        QString::fromUtf16(u"\u05D0\u200F\u202B\u0628\u202C"),
        QString(300, u'x'),
        QString::fromUtf16(u"Z\u0351\u0352\u0353\u0354\u0355\u0356\u0357\u0358\u0359"),
    };
    return list;
}

QString visible(const QString &s)
{
    QString out;
    for (const QChar c : s) {
        if (c.unicode() < 32 || (c.unicode() >= 0x7f && c.unicode() < 0xa0) || c.isSurrogate() ||
            c.category() == QChar::Other_Format)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        else
            out += c;
    }
    return out.size() > 60 ? out.left(57) + QStringLiteral("...(%1)").arg(s.size()) : out;
}

} // namespace

class Session
{
public:
    Session(FormFixture &form, const BoxWatcher &watcher, std::uint64_t seed)
        : f(form), FWatcher(watcher), FRandom(seed)
    {
        m.locale = &locales().first();
    }

    // One random action of a user, done on the window and in the model. Returns what
    // it did, for the history printed on a failure.
    QString step();
    // Empty when the window agrees with the model, else what differs.
    QString differences();
    const QList<Box> &expectedBoxes() const { return m.boxes; }
    void forgetBoxes() { m.boxes.clear(); }

private:
    QWidget *widget(Focus which) const;
    QWidget *focused() const { return QApplication::focusWidget(); }
    // A box gives the activation back to the window only through the event loop; a user
    // is never that fast, so each gesture waits for it (clickRightAfterTheBox tests the
    // gesture that does not).
    void settle() const { (void)QTest::qWaitForWindowActive(f.form.get()); }
    // Clicks a control; the model decides whether the date field lets the focus go.
    bool clickControl(Focus which);
    void keyToFocus(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    QString textIntoField();
    // Keys the text into the focused field, a code point at a time, as a keyboard or an
    // input method delivers it.
    void keyIn(QString &field, const QString &text, int limit);
    QString escInDate();
    QString dateKeys(int count, bool noise);
    QString registerSomeone();
    QString pasteIntoDate();
    QString clickList(bool onRow);
    QString dateText();
    void syncListClickUnderRefusal(const Model &refused);

    FormFixture &f;
    const BoxWatcher &FWatcher;
    Random FRandom;
    Model m;
    int FSteps = 0;
};

QWidget *Session::widget(Focus which) const
{
    switch (which) {
    case Focus::Nome:
        return f.eNome;
    case Focus::Cpf:
        return f.eCPF;
    case Focus::Date:
        return f.meDtNasc;
    case Focus::Salvar:
        return f.btnSalvar;
    case Focus::Remover:
        return f.btnRemover;
    case Focus::List:
        return f.lvConsulta;
    }
    return nullptr;
}

bool Session::clickControl(Focus which)
{
    settle();
    f.click(widget(which));
    return m.leave(which);
}

void Session::keyToFocus(Qt::Key key, Qt::KeyboardModifiers mods)
{
    settle();
    if (QWidget *w = focused())
        QTest::keyClick(w, key, mods);
}

// Types or pastes into the name or the CPF, after a click and either End (to add to
// what is there) or Ctrl+A (to replace it).
QString Session::textIntoField()
{
    const bool intoName = FRandom.chance(55);
    const Focus which = intoName ? Focus::Nome : Focus::Cpf;
    QString &field = intoName ? m.nome : m.cpf;
    const int limit = intoName ? std::numeric_limits<int>::max() : kCpfLimit;
    const bool replace = FRandom.chance(40);
    const bool pasted = FRandom.chance(40);
    const bool erase = !pasted && FRandom.chance(10);
    const QString text = pasted ? FRandom.pick(pastedTexts()) : FRandom.pick(typedTexts());
    const QString what = QStringLiteral("%1 %2 %3")
                             .arg(erase    ? QStringLiteral("erase")
                                  : pasted ? QStringLiteral("paste")
                                           : QStringLiteral("type"),
                                  erase ? QString() : QStringLiteral("\"%1\"").arg(visible(text)),
                                  QString::fromUtf8(focusName(which)));
    if (!clickControl(which))
        return what + QStringLiteral(" (focus kept by the date field)");
    keyToFocus(replace || erase ? Qt::Key_A : Qt::Key_End,
               replace || erase ? Qt::ControlModifier : Qt::NoModifier);
    if (replace || erase)
        field.clear();
    if (erase) {
        keyToFocus(Qt::Key_Backspace);
    } else if (pasted) {
        QGuiApplication::clipboard()->setText(text);
        keyToFocus(Qt::Key_V, Qt::ControlModifier);
        m.type(field, text, limit);
    } else {
        keyIn(field, text, limit);
    }
    return what + (replace ? QStringLiteral(", replacing") : QString());
}

void Session::keyIn(QString &field, const QString &text, int limit)
{
    for (const QString &k : keyTexts(text)) {
        if (QWidget *w = focused())
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, k, Qt::NoModifier);
        m.type(field, k, limit);
    }
}

// Esc puts back what the field held when the focus came in, and only after an edit.
QString Session::escInDate()
{
    keyToFocus(Qt::Key_Escape);
    if (m.date.edited) {
        m.date.places = m.date.entry;
        m.date.edited = false;
        m.date.allSelected = true;
    }
    return QStringLiteral("Esc in the date");
}

// Digits that make a date under the current order most of the time (the date field
// has the year's four places where the order puts them), an impossible day now and then.
QString Session::dateText()
{
    const int year = 1900 + FRandom.below(130);
    const int month = 1 + FRandom.below(12);
    const int day = FRandom.chance(10) ? 29 + FRandom.below(3) : 1 + FRandom.below(28);
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0')); };
    switch (m.order()) {
    case ref::Order::DayMonthYear:
        return two(day) + two(month) + QString::number(year);
    case ref::Order::MonthDayYear:
        return two(month) + two(day) + QString::number(year);
    case ref::Order::YearMonthDay:
        return QString::number(year) + two(month) + two(day);
    }
    return {};
}

// Keys in the date field, which has the focus: digits, and with noise also refused
// characters and Backspace.
QString Session::dateKeys(int count, bool noise)
{
    QString what;
    const QString digits = dateText();
    const QList<QString> refused{QStringLiteral("a"),           QStringLiteral("Z"),
                                 QStringLiteral(" "),           QStringLiteral("_"),
                                 QString::fromUtf16(u"\u0663"), QString::fromUtf16(u"\U0001F600")};
    for (int i = 0; i < count; ++i) {
        const int kind = noise ? FRandom.below(10) : 0;
        if (kind < 7) {
            const QChar digit = digits.at(i % digits.size());
            QTest::keyClick(f.meDtNasc, digit.toLatin1());
            QString work = m.date.places;
            int at = m.date.caret;
            bool all = m.date.allSelected;
            if (m.date.fill(work, at, all, digit)) {
                m.date.commit(work);
                m.date.caret = at;
                m.date.allSelected = all;
            }
            what += digit;
        } else if (kind < 9) {
            const QString k = FRandom.pick(refused);
            QTest::sendKeyEvent(QTest::Click, f.meDtNasc, Qt::Key_unknown, k, Qt::NoModifier);
            what += QStringLiteral("<%1>").arg(visible(k));
        } else {
            QTest::keyClick(f.meDtNasc, Qt::Key_Backspace);
            QString work = m.date.places;
            if (m.date.allSelected) {
                work.fill(u' ');
                m.date.caret = 0;
                m.date.allSelected = false;
            } else if (m.date.caret > 0) {
                work[--m.date.caret] = u' ';
            }
            m.date.commit(work);
            what += QStringLiteral("<BS>");
        }
    }
    return what;
}

// Ctrl+V in the date field: digits and blanks fill places from the caret, and a paste
// that holds anything else, or more than the places left, is refused whole.
QString Session::pasteIntoDate()
{
    QChar other = u'/';
    for (const QChar c : QStringView(u"/.-")) {
        if (c != m.locale->separator) {
            other = c;
            break;
        }
    }
    const QString digits = dateText();
    const QList<QString> texts{
        digits,
        digits.left(4),
        digits + QStringLiteral("\n"),
        QStringLiteral("_5_3") + digits.right(4),
        digits.left(2) + other + digits.mid(2, 2) + other + digits.mid(4),
        QString(40, u'7'),
        QStringLiteral("abcdefgh"),
        QStringLiteral("x").repeated(40),
        QString::fromUtf16(u"12\t34\0"
                           "5678",
                           10),
        QString::fromUtf16(u"\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668"),
    };
    const QString text = FRandom.pick(texts);
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(f.meDtNasc, Qt::Key_V, Qt::ControlModifier);

    QString clean = text;
    while (clean.endsWith(u'\n') || clean.endsWith(u'\r'))
        clean.chop(1);
    QString work = m.date.places;
    int at = m.date.caret;
    bool all = m.date.allSelected;
    bool accepted = true;
    for (const QChar c : clean) {
        const bool blank = c == u' ' || c == u'_';
        if ((!blank && (c < u'0' || c > u'9')) || !m.date.fill(work, at, all, blank ? u' ' : c)) {
            accepted = false;
            break;
        }
    }
    if (accepted) {
        m.date.commit(work);
        m.date.caret = at;
        m.date.allSelected = all;
    }
    return QStringLiteral("paste \"%1\" into the date%2")
        .arg(visible(text), accepted ? QString() : QStringLiteral(" (refused)"));
}

// A press the date field refused still ends in a release on the list, and whether the
// list's click then runs on the selection it has is the toolkit's business: the model
// takes either outcome, as long as it is one of the two.
void Session::syncListClickUnderRefusal(const Model &refused)
{
    Model ran = refused;
    ran.loadSelected();
    QList<Box> seen;
    for (const SeenBox &b : FWatcher.boxes())
        seen << Box{b.text, b.icon};
    const auto matches = [&](const Model &candidate) {
        return seen == candidate.boxes && f.eNome->text() == candidate.nome &&
               f.eCPF->text() == candidate.cpf &&
               f.meDtNasc->Text() == ref::maskedDate(candidate.date.places,
                                                     candidate.locale->separator,
                                                     candidate.date.yearFirst);
    };
    m = !matches(refused) && matches(ran) ? ran : refused;
}

QString Session::clickList(bool onRow)
{
    QWidget *viewport = f.lvConsulta->viewport();
    const int count = f.lvConsulta->model()->rowCount();
    int row = -1;
    QPoint at;
    if (onRow) {
        row = FRandom.below(count);
        // The user scrolls the row into view first; scrolling is not what is tested.
        f.lvConsulta->scrollTo(f.lvConsulta->model()->index(row, 1));
        at = f.lvConsulta->visualRect(f.lvConsulta->model()->index(row, 1)).center();
    } else {
        const int lastBottom =
            count == 0
                ? 0
                : f.lvConsulta->visualRect(f.lvConsulta->model()->index(count - 1, 0)).bottom();
        if (lastBottom >= viewport->height() - 6)
            return QStringLiteral("click below the rows (no empty space shown, skipped)");
        at = QPoint(20, viewport->height() - 3);
    }
    const int selectedBefore = m.selected;
    settle();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QString what =
        onRow ? QStringLiteral("click row %1").arg(row) : QStringLiteral("click below the rows");

    if (m.leavingRefused()) {
        m.refuseLeaving();
        syncListClickUnderRefusal(m);
        return what + QStringLiteral(" (focus kept by the date field)");
    }
    m.leave(Focus::List);
    if (onRow) {
        m.selected = row;
        m.loadSelected();
        return what;
    }
    // Whether a click on the empty space clears the selection is the list's own
    // business; with no row left selected nothing changes, otherwise the row is loaded.
    const int now = f.lvConsulta->SelectedIndex();
    if (now == -1) {
        m.selected = -1;
    } else if (now == selectedBefore) {
        m.loadSelected();
    }
    return what;
}

// A user fills the three fields (the name and the CPF by typing, the date by Tab and
// eight digits) and clicks "Salvar", as most of a real session goes.
QString Session::registerSomeone()
{
    QString what = QStringLiteral("register:");
    for (const Focus which : {Focus::Nome, Focus::Cpf}) {
        if (!clickControl(which))
            return what + QStringLiteral(" (focus kept by the date field)");
        keyToFocus(Qt::Key_A, Qt::ControlModifier);
        QString &field = which == Focus::Nome ? m.nome : m.cpf;
        field.clear();
        const QString text = FRandom.pick(typedTexts());
        keyIn(field, text, which == Focus::Nome ? std::numeric_limits<int>::max() : kCpfLimit);
        what += QStringLiteral(" \"%1\"").arg(visible(text));
    }
    QTest::keyClick(f.eCPF, Qt::Key_Tab);
    m.leave(Focus::Date);
    what += u' ' + dateKeys(8, false);
    if (clickControl(Focus::Salvar))
        m.save();
    return what;
}

QString Session::step()
{
    ++FSteps;
    settle();
    // Most users answer the date field's complaint by finishing the year or with Esc.
    if (m.leavingRefused() && FRandom.chance(60)) {
        if (FRandom.chance(40))
            return escInDate();
        return QStringLiteral("keys in the date ") + dateKeys(4, false);
    }

    const int roll = FRandom.below(100);
    if (roll < 22)
        return textIntoField();
    if (roll < 32) {
        // Into the date field the keyboard way: a click on the CPF, then Tab.
        if (!clickControl(Focus::Cpf))
            return QStringLiteral("Tab into the date (focus kept by the date field)");
        QTest::keyClick(f.eCPF, Qt::Key_Tab);
        m.leave(Focus::Date);
        const bool whole = FRandom.chance(60);
        return QStringLiteral("Tab into the date, keys ") +
               dateKeys(whole ? 8 : FRandom.below(12), !whole);
    }
    if (roll < 40 && m.focus == Focus::Date) {
        const int kind = FRandom.below(6);
        if (kind == 0)
            return pasteIntoDate();
        if (kind == 1)
            return escInDate();
        if (kind == 2) {
            keyToFocus(Qt::Key_Return);
            if (m.leavingRefused())
                m.refuseLeaving();
            return QStringLiteral("Enter in the date");
        }
        return QStringLiteral("keys in the date ") + dateKeys(1 + FRandom.below(4), true);
    }
    if (roll < 46) {
        const bool back = FRandom.chance(30);
        static const QList<Focus> order{Focus::Nome,   Focus::Cpf,     Focus::Date,
                                        Focus::Salvar, Focus::Remover, Focus::List};
        const qsizetype here = order.indexOf(m.focus);
        const Focus to = order.at((here + (back ? order.size() - 1 : 1)) % order.size());
        if (back)
            keyToFocus(Qt::Key_Backtab, Qt::ShiftModifier);
        else
            keyToFocus(Qt::Key_Tab);
        m.leave(to);
        return QString::fromUtf8(back ? "Shift+Tab" : "Tab");
    }
    if (roll < 56) {
        if (m.focus == Focus::Salvar && FRandom.chance(20)) {
            keyToFocus(Qt::Key_Return);
            m.save();
            return QStringLiteral("Enter on Salvar");
        }
        if (clickControl(Focus::Salvar))
            m.save();
        return QStringLiteral("click Salvar");
    }
    if (roll < 64)
        return registerSomeone();
    if (roll < 78)
        return clickList(FRandom.chance(85) && f.lvConsulta->model()->rowCount() > 0);
    if (roll < 97) {
        // Stretches in which rows are seldom removed let the list grow past what it
        // shows; in the others it empties now and then.
        const bool any = f.lvConsulta->model()->rowCount() > 0;
        if (FSteps / 500 % 2 == 1)
            return clickList(any);
        QString what;
        if (FRandom.chance(90) && any)
            what = clickList(true) + QStringLiteral(", then ");
        if (clickControl(Focus::Remover))
            m.remove();
        return what + QStringLiteral("click Remover");
    }
    const LocaleCase &next = FRandom.pick(locales());
    useLocale(next.locale);
    m.locale = &next;
    m.date.reorder(m.order() == ref::Order::YearMonthDay);
    return QStringLiteral("regional settings now %1").arg(QString::fromUtf8(next.name));
}

QString Session::differences()
{
    QStringList out;
    const QChar sep = m.locale->separator;
    if (FormatSettings.DateSeparator != sep || FormatSettings.ShortDateFormat != m.locale->pattern)
        out << QStringLiteral("the program reads %1 as \"%2\" with \"%3\"")
                   .arg(QString::fromUtf8(m.locale->name), FormatSettings.ShortDateFormat,
                        FormatSettings.DateSeparator);
    if (f.rows() != m.rows) {
        QStringList shown;
        for (const QStringList &r : f.rows())
            shown << visible(r.join(u'|'));
        QStringList expected;
        for (const QStringList &r : m.rows)
            expected << visible(r.join(u'|'));
        out << QStringLiteral("rows [%1], expected [%2]")
                   .arg(shown.join(u' '), expected.join(u' '));
    }
    if (f.lvConsulta->SelectedIndex() != m.selected)
        out << QStringLiteral("selected row %1, expected %2")
                   .arg(f.lvConsulta->SelectedIndex())
                   .arg(m.selected);
    if (f.eNome->text() != m.nome)
        out << QStringLiteral("eNome \"%1\", expected \"%2\"")
                   .arg(visible(f.eNome->text()), visible(m.nome));
    if (f.eCPF->text() != m.cpf)
        out << QStringLiteral("eCPF \"%1\", expected \"%2\"")
                   .arg(visible(f.eCPF->text()), visible(m.cpf));
    const bool yearFirst = m.date.yearFirst;
    const QString masked = ref::maskedDate(m.date.places, sep, yearFirst);
    // The field follows a change of the regional settings once the event loop has run.
    if (!QTest::qWaitFor([&] { return f.meDtNasc->Text() == masked; }, 200))
        out << QStringLiteral("date \"%1\", expected \"%2\"").arg(f.meDtNasc->Text(), masked);
    if (!QTest::qWaitFor(
            [&] {
                return f.meDtNasc->displayText() == ref::shownDate(m.date.places, sep, yearFirst);
            },
            200))
        out << QStringLiteral("date shows \"%1\", expected \"%2\"")
                   .arg(f.meDtNasc->displayText(), ref::shownDate(m.date.places, sep, yearFirst));
    if (f.meDtNasc->Modified() != m.date.edited)
        out << QStringLiteral("date edited %1, expected %2")
                   .arg(f.meDtNasc->Modified())
                   .arg(m.date.edited);
    QWidget *expectedFocus = widget(m.focus);
    if (!QTest::qWaitFor([&] { return focused() == expectedFocus; }, 500))
        out << QStringLiteral("focus on %1, expected %2")
                   .arg(focused() ? focused()->objectName() : QStringLiteral("nothing"),
                        QString::fromUtf8(focusName(m.focus)));
    else if (m.focus == Focus::Date) {
        if (m.date.allSelected) {
            if (f.meDtNasc->selectionStart() != 0 || f.meDtNasc->selectedText().size() != 10)
                out << QStringLiteral("date field not wholly selected");
        } else if (f.meDtNasc->hasSelectedText() ||
                   f.meDtNasc->cursorPosition() != ref::datePosition(m.date.caret, yearFirst)) {
            out << QStringLiteral("date caret at %1, expected %2")
                       .arg(f.meDtNasc->cursorPosition())
                       .arg(ref::datePosition(m.date.caret, yearFirst));
        }
    }
    return out.join(QStringLiteral("; "));
}

void tst_Model::initTestCase()
{
    useLocale(locales().first().locale);
}

void tst_Model::init()
{
    useLocale(locales().first().locale);
    QVERIFY(f.open());
}

void tst_Model::cleanup()
{
    f.close();
}

void tst_Model::randomSessions()
{
    bool ok = false;
    std::uint64_t seed = qEnvironmentVariable("TARVI_MODEL_SEED").toULongLong(&ok);
    if (!ok)
        seed = 20261216;
    int steps = qEnvironmentVariableIntValue("TARVI_MODEL_STEPS", &ok);
    if (!ok || steps <= 0)
        steps = 8000;
    qInfo("model: seed %llu, %d steps (TARVI_MODEL_SEED and TARVI_MODEL_STEPS replay or "
          "lengthen the run)",
          static_cast<unsigned long long>(seed), steps);

    BoxWatcher watcher;
    Session session(f, watcher, seed);
    QStringList history;
    QMap<QString, int> boxCounts;
    int maxRows = 0;
    int emptied = 0;
    int rowsBefore = 0;
    for (int i = 1; i <= steps; ++i) {
        const QString what = session.step();
        history << QStringLiteral("%1: %2").arg(i).arg(what);
        if (history.size() > 40)
            history.removeFirst();

        QList<Box> seen;
        for (const SeenBox &b : watcher.boxes())
            seen << Box{b.text, b.icon};
        QString wrong = session.differences();
        if (seen != session.expectedBoxes()) {
            QStringList shown;
            for (const Box &b : seen)
                shown << QStringLiteral("\"%1\"(%2)").arg(b.text).arg(b.icon);
            QStringList expected;
            for (const Box &b : session.expectedBoxes())
                expected << QStringLiteral("\"%1\"(%2)").arg(b.text).arg(b.icon);
            wrong += QStringLiteral("; boxes [%1], expected [%2]")
                         .arg(shown.join(u' '), expected.join(u' '));
        }
        if (!wrong.isEmpty()) {
            const QString report = QStringLiteral("seed %1, step %2: %3\nlast steps:\n%4")
                                       .arg(seed)
                                       .arg(i)
                                       .arg(wrong, history.join(u'\n'));
            QFAIL(qPrintable(report));
        }
        // One entry for the conversion box, whatever date it quotes.
        for (const Box &b : seen)
            ++boxCounts[b.text == notAValidDate(b.text.section(QStringLiteral("''"), 1, 1))
                            ? notAValidDate(QStringLiteral("..."))
                            : b.text];
        const int rowsNow = f.lvConsulta->model()->rowCount();
        if (rowsNow == 0 && rowsBefore > 0)
            ++emptied;
        rowsBefore = rowsNow;
        maxRows = qMax(maxRows, int(f.lvConsulta->model()->rowCount()));
        watcher.clear();
        session.forgetBoxes();
    }
    // What the run went through, so that a change that starves a path shows in the log.
    QStringList summary;
    for (auto it = boxCounts.cbegin(); it != boxCounts.cend(); ++it)
        summary << QStringLiteral("%1 x \"%2\"").arg(it.value()).arg(it.key());
    qInfo("model: at most %d rows, emptied %d times; boxes: %s", maxRows, emptied,
          qPrintable(summary.join(QStringLiteral(", "))));
}

// Found by the model before its steps waited for the window: the field's own error box
// closes, and a click that comes before the window is active again went past the date
// field's guard (the focus widget is none for that moment), so Remover deleted a row
// while the year was still incomplete. A button click must be dropped then, however soon.
void tst_Model::clickRightAfterTheBox_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Remover") << "btnRemover";
    QTest::newRow("Salvar") << "btnSalvar";
}

void tst_Model::clickRightAfterTheBox()
{
    QFETCH(QString, button);
    BoxWatcher watcher;
    f.save(QStringLiteral("Ana"), QStringLiteral("1"), QStringLiteral("25121990"));
    f.clickRow(0);
    f.typeDate(QStringLiteral("0101"));
    QCOMPARE(f.meDtNasc->Text(), QStringLiteral("01/01/    "));
    watcher.clear();

    QTest::keyClick(f.meDtNasc, Qt::Key_Tab);
    f.click(f.form->findChild<QWidget *>(button));

    QCOMPARE(watcher.texts(), QStringList(2, kInvalidInput));
    QCOMPARE(f.rows(), (QList<QStringList>{{"1", "Ana", "1", "25/12/1990"}}));
    QCOMPARE(f.meDtNasc->Text(), QStringLiteral("01/01/    "));
    QTRY_COMPARE(QApplication::focusWidget(), f.meDtNasc);
}

// Found by the model: after the save command's message the date field gets the focus
// back, but as if returning from its own box, so Esc does not go back to what the field
// held when the focus entered it then; it goes back to an older content.
void tst_Model::escAfterTheSaveMovedTheFocus()
{
    BoxWatcher watcher;
    f.typeInto(f.eNome, QStringLiteral("Ana"));
    f.typeInto(f.eCPF, QStringLiteral("1"));
    f.typeDate(QStringLiteral("31021990"));
    QTest::keyClick(f.meDtNasc, Qt::Key_Tab);
    f.click(f.btnSalvar);
    QCOMPARE(watcher.texts(), QStringList{kBadBirthDate});
    QTRY_COMPARE(QApplication::focusWidget(), f.meDtNasc);

    QTest::keyClick(f.meDtNasc, Qt::Key_Escape);
    QCOMPARE(f.meDtNasc->Text(), QStringLiteral("31/02/1990"));
    QVERIFY(!f.meDtNasc->Modified());
    QCOMPARE(f.lvConsulta->model()->rowCount(), 0);
}

TARVI_TEST_MAIN(tst_Model)
#include "tst_model.moc"
