// Windows only: the user changes the short date format in the regional settings while
// the program runs. As the settings dialog does, the values are set with
// SetLocaleInfoW, which keeps them under HKCU\Control Panel\International, and the
// change is announced with WM_SETTINGCHANGE "intl"; the next saved row and the date
// field follow it, and rows already saved keep their text.
#include "support/BoxTexts.h"
#include "support/BoxWatcher.h"
#include "support/FormFixture.h"
#include "support/TestMain.h"

#include "runtime/DateUtils.h"

#include <QLocale>

#include <windows.h>

namespace {

const wchar_t kInternational[] = L"Control Panel\\International";

QString readValue(const wchar_t *name)
{
    wchar_t buffer[128] = {};
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    if (RegGetValueW(HKEY_CURRENT_USER, kInternational, name, RRF_RT_REG_SZ, nullptr, buffer,
                     &size) != ERROR_SUCCESS)
        return {};
    return QString::fromWCharArray(buffer);
}

// As the regional settings dialog does after it stored the values.
void announce(const wchar_t *what)
{
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(what),
                        SMTO_ABORTIFHUNG, 5000, &answer);
}

// The user's values, stored where Windows keeps them; not announced.
bool storeUserDateFormat(const QString &shortDate, const QString &separator)
{
    return SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE,
                          reinterpret_cast<const wchar_t *>(shortDate.utf16())) &&
           SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDATE,
                          reinterpret_cast<const wchar_t *>(separator.utf16())) &&
           readValue(L"sShortDate") == shortDate && readValue(L"sDate") == separator;
}

bool setUserDateFormat(const QString &shortDate, const QString &separator)
{
    if (!storeUserDateFormat(shortDate, separator))
        return false;
    announce(L"intl");
    return true;
}

// The change is applied when the posted news of it is handled, and either half alone may
// already hold from before: wait for both.
bool settingsAre(const QString &format, QChar separator)
{
    return FormatSettings.ShortDateFormat == format && FormatSettings.DateSeparator == separator;
}

} // namespace

class tst_RegionalSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void nextRowFollowsTheNewFormat_data();
    void nextRowFollowsTheNewFormat();
    void otherSettingsLeaveTheFormatAlone();

private:
    FormFixture f;
    QString FShortDate;
    QString FSeparator;
};

void tst_RegionalSettings::initTestCase()
{
    // The program's own settings come from Windows, not from a locale set in-process.
    QCOMPARE(QLocale(), QLocale::system());
    FShortDate = readValue(L"sShortDate");
    FSeparator = readValue(L"sDate");
}

void tst_RegionalSettings::cleanupTestCase()
{
    // The user's own values back, announced like any other change.
    if (!FShortDate.isEmpty())
        setUserDateFormat(FShortDate, FSeparator);
}

void tst_RegionalSettings::init()
{
    // Windows announces the change to the top-level windows there are: the form first.
    QVERIFY(f.open());
    QVERIFY(setUserDateFormat(QStringLiteral("dd/MM/yyyy"), QStringLiteral("/")));
    QTRY_VERIFY(settingsAre(QStringLiteral("dd/mm/yyyy"), u'/'));
    QTRY_COMPARE(f.meDtNasc->displayText(), QStringLiteral("__/__/____"));
}

void tst_RegionalSettings::cleanup()
{
    f.close();
}

void tst_RegionalSettings::nextRowFollowsTheNewFormat_data()
{
    QTest::addColumn<QString>("shortDate");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("empty");

    QTest::newRow("dots") << "dd.MM.yyyy"
                          << "."
                          << "dd/mm/yyyy"
                          << "01021985"
                          << "01.02.1985"
                          << "01.02.1985"
                          << "__.__.____";
    QTest::newRow("dashes, no leading zeros") << "d-M-yyyy"
                                              << "-"
                                              << "d/m/yyyy"
                                              << "01021985"
                                              << "1-2-1985"
                                              << "01-02-1985"
                                              << "__-__-____";
    QTest::newRow("month first") << "MM/dd/yyyy"
                                 << "/"
                                 << "mm/dd/yyyy"
                                 << "02011985"
                                 << "02/01/1985"
                                 << "02/01/1985"
                                 << "__/__/____";
    // The field changes the order of its parts too, not only its separator.
    QTest::newRow("year first") << "yyyy-MM-dd"
                                << "-"
                                << "yyyy/mm/dd"
                                << "19850201"
                                << "1985-02-01"
                                << "1985-02-01"
                                << "____-__-__";
}

void tst_RegionalSettings::nextRowFollowsTheNewFormat()
{
    QFETCH(QString, shortDate);
    QFETCH(QString, separator);
    QFETCH(QString, format);
    QFETCH(QString, keys);
    QFETCH(QString, row);
    QFETCH(QString, typed);
    QFETCH(QString, empty);

    BoxWatcher watcher;
    f.save(QStringLiteral("Ana"), QStringLiteral("1"), QStringLiteral("25121990"));
    QCOMPARE(f.rowTexts(0).value(3), QStringLiteral("25/12/1990"));

    QVERIFY(setUserDateFormat(shortDate, separator));
    QTRY_VERIFY(settingsAre(format, separator.front()));

    // The field takes the new separator as soon as it is formatted again.
    f.typeInto(f.eNome, QStringLiteral("Bia"));
    QTest::keyClick(f.eNome, Qt::Key_Tab);
    QTest::keyClicks(f.eCPF, QStringLiteral("2"));
    QTest::keyClick(f.eCPF, Qt::Key_Tab);
    QTest::keyClicks(f.meDtNasc, keys);
    QCOMPARE(f.meDtNasc->Text(), typed);
    QCOMPARE(f.meDtNasc->text(), typed);

    f.click(f.btnSalvar);
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QCOMPARE(watcher.texts().value(1), kSaved);
    QCOMPARE(f.rowTexts(1).value(3), row);
    // What was saved before keeps the text it was shown with.
    QCOMPARE(f.rowTexts(0).value(3), QStringLiteral("25/12/1990"));
    // An emptied field shows the new separator too.
    QCOMPARE(f.meDtNasc->displayText(), empty);
}

void tst_RegionalSettings::otherSettingsLeaveTheFormatAlone()
{
    // Stored but announced as a change of something else: nothing is re-read.
    QVERIFY(storeUserDateFormat(QStringLiteral("yyyy-MM-dd"), QStringLiteral("-")));
    announce(L"WindowMetrics");
    // The broadcast reaches our own windows before it returns, so anything it set off is
    // posted by now.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(FormatSettings.ShortDateFormat, QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(FormatSettings.DateSeparator, QChar(u'/'));
}

TARVI_TEST_MAIN(tst_RegionalSettings)
#include "tst_regional_settings.moc"
