/*
 * Checks the program's title rules and its event guard. Titles come from the executable's path,
 * and the title of this test program must reach the main window's caption unchanged. Where the
 * window system is X11, that caption is read back from the window system through xcb. Each handler
 * run through TApplication::HandleEvent must come back to the test. Any exception it throws must
 * end as the message boxes, or lack of them, that each data row names.
 */
#include "application/Application.h"
#include "runtime/SysUtils.h"
#include "support/BoxWatcher.h"
#include "support/TestMain.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <optional>
#include <stdexcept>

#ifdef TARVI_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#endif

namespace {

#ifdef TARVI_HAVE_XCB
// Interns the name with only_if_exists 0, so the server creates the atom if needed. A missing
// reply gives XCB_ATOM_NONE. xcb allocates the reply, which is why std::free releases it.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}
#endif

// The caption as the window system was given it, which is where Qt appends a display
// name; nothing where the platform keeps none (offscreen).
std::optional<QString> shownCaption(const QWindow *window)
{
#ifdef TARVI_HAVE_XCB
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    // Both a connection and the xcb platform are needed. Otherwise nullopt makes the test skip the
    // on-screen check rather than fail it.
    if (!c || QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    // Reads _NET_WM_NAME as UTF8_STRING, up to 1 << 16 32-bit units from offset 0.
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c,
                               xcb_get_property(c, 0, static_cast<xcb_window_t>(window->winId()),
                                                atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), 0,
                                                1 << 16),
                               nullptr),
        &std::free);
    // An empty string, not nullopt, so a missing reply fails the caption comparison instead of
    // skipping it.
    if (!reply)
        return QString();
    return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
#else
    Q_UNUSED(window)
    return std::nullopt;
#endif
}

} // namespace

class tst_Application : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void applicationTitle_data();
    void applicationTitle();
    void titleOfThisProgram();
    void handlerExceptions_data();
    void handlerExceptions();
};

void tst_Application::applicationTitle_data()
{
    // The rows give the rule: take the file name after the last / or \, cut it at the first dot,
    // keep the first character as it is and lower the rest. So "/opt/tarvi.QUENDA.exe" gives
    // "tarvi", and "/x/.hidden" gives nothing.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("linux binary") << "/usr/bin/Tarvi_Quenda"
                                  << "Tarvi_quenda";
    QTest::newRow("windows exe") << "C:\\Program Files\\Tarvi\\Tarvi_Quenda.exe"
                                 << "Tarvi_quenda";
    QTest::newRow("cut at first dot") << "/opt/tarvi.QUENDA.exe"
                                      << "tarvi";
    QTest::newRow("first kept lower") << "quENDA"
                                      << "quenda";
    QTest::newRow("accented upper") << "/x/ÁRVORE.exe"
                                    << "Árvore";
    QTest::newRow("dotted directory ignored") << "/home/a.b/Prog"
                                              << "Prog";
    QTest::newRow("one character") << "X.exe"
                                   << "X";
    QTest::newRow("leading dot leaves nothing") << "/x/.hidden"
                                                << "";
}

void tst_Application::applicationTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitleFromFileName(path), title);
}

void tst_Application::titleOfThisProgram()
{
    QCOMPARE(TApplication::Instance()->Title(), QStringLiteral("tst_application"));
    // Qt would append a display name to every caption; none may be set.
    QVERIFY(QGuiApplication::applicationDisplayName() == QCoreApplication::applicationName());
    // The main window keeps its own caption, on screen as well.
    QWidget form;
    form.setWindowTitle(QStringLiteral("Tarvi - Quenda"));
    TApplication::Instance()->RegisterForm(&form);
    form.show();
    // The caption is read only once the window is exposed, so it has a native window to query.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (const std::optional<QString> shown = shownCaption(form.windowHandle()))
        QCOMPARE(*shown, QStringLiteral("Tarvi - Quenda"));
}

void tst_Application::handlerExceptions_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("shown");
    // kind picks what the handler does: -1 returns normally, 0 calls Abort, and 1 to 3 throw. Each
    // expected box text is the message with a period added, as "Falha no cadastro" becomes "Falha
    // no cadastro.". A silent abort shows no box.
    QTest::newRow("handler that finishes") << -1 << QStringList{};
    QTest::newRow("silent abort") << 0 << QStringList{};
    QTest::newRow("program exception") << 1 << QStringList{"Falha no cadastro."};
    QTest::newRow("conversion error") << 2 << QStringList{"''x'' is not a valid date."};
    QTest::newRow("standard exception") << 3 << QStringList{"std failure."};
}

void tst_Application::handlerExceptions()
{
    QFETCH(int, kind);
    QFETCH(QStringList, shown);
    BoxWatcher watcher;
    bool ran = false;
    bool finished = false;
    // An exception must not leave HandleEvent: the test would end here if it did.
    TApplication::HandleEvent([&] {
        ran = true;
        switch (kind) {
        case -1:
            break;
        case 0:
            Abort();
        case 1:
            throw Exception(QStringLiteral("Falha no cadastro"));
        case 2:
            throw EConvertError(QStringLiteral("''x'' is not a valid date"));
        default:
            throw std::runtime_error("std failure");
        }
        finished = true;
    });
    QVERIFY(ran);
    // finished is set only after the switch, so it stays false for every row that leaves the
    // handler early.
    QCOMPARE(finished, kind < 0);
    QCOMPARE(watcher.texts(), shown);
    // Every box the guard shows must carry the critical icon.
    for (const SeenBox &box : watcher.boxes())
        QCOMPARE(box.icon, QMessageBox::Critical);
}

TARVI_TEST_MAIN(tst_Application)
#include "tst_application.moc"
