// The window at other screen densities. Qt settles the density of its screens when it
// starts, so each row runs the program (tarvi_layout_probe, the program's start-up that
// reports its window) in a process of its own, with the density set as a desktop sets it:
// Xft.dpi in the X server's resources (xrdb), or QT_FONT_DPI; with Qt's own high-DPI
// scaling on, or off as QT_ENABLE_HIGHDPI_SCALING=0 turns it off. Where Qt scales, the
// window in device-independent pixels must be the window at 96 pixels per inch; where it
// does not, the font and every position and size grow together.
#include "desktop/FrameCentring.h"
#include "support/TestMain.h"

#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QTest>

#include <cmath>

class tst_LayoutDensity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void windowClientArea_data() { densities(); }
    void windowClientArea();
    void labelsEndBeforeTheirFields_data() { densities(); }
    void labelsEndBeforeTheirFields();
    void captionsFitTheirBoxes_data() { densities(); }
    void captionsFitTheirBoxes();
    void positionsAndSizesScale_data() { densities(); }
    void positionsAndSizesScale();
    void widerWindowWidensOnlyTheLeftBox_data() { densities(); }
    void widerWindowWidensOnlyTheLeftBox();

private:
    static void densities();
    // The program's report of its window for the current row, run once a row.
    bool probe(QJsonObject *report);

    QHash<QString, QJsonObject> FReports;
    bool FX11 = false;
    // The X server's resources as they were before the test.
    QByteArray FResources;
};

namespace {

// Every wait ends on the probe's exit; this is only the net for one that hangs, generous
// because a busy machine can take seconds to start a process.
constexpr int kNetMs = 60000;

bool xrdb(const QStringList &arguments, const QByteArray &input, QByteArray *output = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("xrdb"), arguments);
    if (!p.waitForStarted())
        return false;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(kNetMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (output)
        *output = p.readAllStandardOutput();
    return true;
}

QRect rectOf(const QJsonValue &v)
{
    const QJsonArray a = v.toArray();
    return a.size() == 4 ? QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()) : QRect();
}

QString describe(QRect r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

QString screens(const char *file)
{
    return QStringLiteral("QT_QPA_PLATFORM=offscreen:configfile=" TARVI_SOURCE_DIR "/") +
           QLatin1String(file);
}

// The layout at 96 pixels per inch, relative to each control's parent.
struct Placed
{
    const char *name;
    QRect geometry;
    bool sizedByText; // a label: its size is its text's
};
constexpr Placed kLayout[] = {
    {"gbxCadastro", {0, 0, 345, 199}, false},  {"lbNome", {8, 25, 31, 13}, true},
    {"eNome", {45, 21, 289, 21}, false},       {"lbCPF", {8, 52, 23, 13}, true},
    {"eCPF", {45, 48, 116, 21}, false},        {"lbDtNasc", {194, 52, 48, 13}, true},
    {"meDtNasc", {248, 48, 85, 21}, false},    {"btnSalvar", {178, 160, 75, 25}, false},
    {"btnRemover", {259, 160, 75, 25}, false}, {"gbxConsulta", {345, 0, 328, 199}, false},
    {"lvConsulta", {2, 15, 324, 182}, false},
};
constexpr int kColumns[] = {50, 90, 80, 80};

int scaledSize(int pixels, qreal scale)
{
    return qRound(pixels * scale);
}

} // namespace

void tst_LayoutDensity::initTestCase()
{
    FX11 = QGuiApplication::platformName() == u"xcb";
    if (FX11)
        QVERIFY2(xrdb({QStringLiteral("-query")}, {}, &FResources),
                 "xrdb is needed (scripts/deps.sh installs it)");
}

void tst_LayoutDensity::cleanupTestCase()
{
    if (!FX11)
        return;
    if (FResources.isEmpty())
        QVERIFY(xrdb({QStringLiteral("-remove")}, {}));
    else
        QVERIFY(xrdb({QStringLiteral("-nocpp"), QStringLiteral("-load")}, FResources));
}

void tst_LayoutDensity::densities()
{
    // The X server's Xft.dpi (none when empty), the program's environment, the screens it
    // is moved onto after it shows, the density its fonts must be drawn at, and how much
    // larger than at 96 pixels per inch its layout must be in device-independent pixels.
    QTest::addColumn<QByteArray>("xftDpi");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("moves");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<qreal>("scale");
    const QString off = QStringLiteral("QT_ENABLE_HIGHDPI_SCALING=0");
    const QString on = QStringLiteral("QT_ENABLE_HIGHDPI_SCALING=1");

    QTest::newRow("96 dpi") << QByteArray() << QStringList{} << QString() << 96 << 1.0;
    QTest::newRow("QT_FONT_DPI=144, Qt's scaling off")
        << QByteArray() << QStringList{off, QStringLiteral("QT_FONT_DPI=144")} << QString() << 144
        << 1.5;
    QTest::newRow("QT_FONT_DPI=144, Qt scales")
        << QByteArray() << QStringList{on, QStringLiteral("QT_FONT_DPI=144")} << QString() << 96
        << 1.0;
    // Qt scales by 2 and draws the font at 72 dpi, to be 1.5 times its size at 96 in all:
    // the layout follows the font, and the window is as large as at 144 dpi unscaled.
    QTest::newRow("QT_FONT_DPI=144, Qt scales by a factor rounded to 2")
        << QByteArray()
        << QStringList{on, QStringLiteral("QT_FONT_DPI=144"),
                       QStringLiteral("QT_SCALE_FACTOR_ROUNDING_POLICY=Round")}
        << QString() << 72 << 0.75;
    if (QGuiApplication::platformName() == u"xcb") {
        QTest::newRow("Xft.dpi 96, Qt's scaling off")
            << QByteArray("96") << QStringList{off} << QString() << 96 << 1.0;
        QTest::newRow("Xft.dpi 120, Qt's scaling off")
            << QByteArray("120") << QStringList{off} << QString() << 120 << 1.25;
        QTest::newRow("Xft.dpi 144, Qt's scaling off")
            << QByteArray("144") << QStringList{off} << QString() << 144 << 1.5;
        QTest::newRow("Xft.dpi 192, Qt's scaling off")
            << QByteArray("192") << QStringList{off} << QString() << 192 << 2.0;
        QTest::newRow("Xft.dpi 144, Qt scales")
            << QByteArray("144") << QStringList{on} << QString() << 96 << 1.0;
    }
    if (QGuiApplication::platformName() == u"offscreen") {
        // The offscreen platform's screens, MAIN (the primary one, the first by name) at
        // 96 dpi with the desktop's centre on it, and SIDE at 144 beside it.
        const QString twoScreens = screens("screens-96-then-144.json");
        QTest::newRow("moved to a 144 dpi screen, Qt's scaling off")
            << QByteArray() << QStringList{off, twoScreens} << QStringLiteral("SIDE") << 144 << 1.5;
        QTest::newRow("moved to a 144 dpi screen and back, Qt's scaling off")
            << QByteArray() << QStringList{off, twoScreens} << QStringLiteral("SIDE,MAIN") << 96
            << 1.0;
        QTest::newRow("moved to a 144 dpi screen, Qt scales")
            << QByteArray() << QStringList{on, twoScreens} << QStringLiteral("SIDE") << 96 << 1.0;
        // The desktop's centre on SIDE: the window is laid out for MAIN, then placed on
        // SIDE when it first shows.
        QTest::newRow("shown first on a 144 dpi screen, Qt's scaling off")
            << QByteArray() << QStringList{off, screens("screens-centre-at-144.json")} << QString()
            << 144 << 1.5;
    }
}

bool tst_LayoutDensity::probe(QJsonObject *report)
{
    const QString row = QString::fromUtf8(QTest::currentDataTag());
    if (const auto it = FReports.constFind(row); it != FReports.cend()) {
        *report = *it;
        return true;
    }
    QFETCH(QByteArray, xftDpi);
    QFETCH(QStringList, environment);
    QFETCH(QString, moves);

    if (FX11) {
        // As a desktop sets it: the resource database on the X server, read by every
        // program when it connects.
        const QByteArray resources = xftDpi.isEmpty() ? QByteArray() : "Xft.dpi: " + xftDpi + '\n';
        if (!xrdb({QStringLiteral("-nocpp"), QStringLiteral("-load")}, resources)) {
            QTest::qFail("xrdb could not set the X server's resources", __FILE__, __LINE__);
            return false;
        }
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *inherited :
         {"QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
          "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_USE_PHYSICAL_DPI", "TARVI_PROBE_MOVES"})
        env.remove(QLatin1String(inherited));
    for (const QString &setting : environment)
        env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    if (!moves.isEmpty())
        env.insert(QStringLiteral("TARVI_PROBE_MOVES"), moves);

    QProcess p;
    p.setProcessEnvironment(env);
    // Built beside this test.
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tarvi_layout_probe"), {});
    const bool ended = p.waitForStarted(kNetMs) && p.waitForFinished(kNetMs);
    const QByteArray output = p.readAllStandardOutput();
    const QByteArray errors = p.readAllStandardError();
    if (!ended || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("the probe failed (status %1): %2")
                                    .arg(p.exitCode())
                                    .arg(QString::fromLocal8Bit(errors))),
                     __FILE__, __LINE__);
        return false;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(output.trimmed(), &error);
    if (!doc.isObject() || !doc[u"exposed"].toBool() || doc.object().contains(u"error")) {
        QTest::qFail(qPrintable(QStringLiteral("the probe reported %1 (%2)")
                                    .arg(QString::fromUtf8(output), error.errorString())),
                     __FILE__, __LINE__);
        return false;
    }
    *report = doc.object();
    FReports.insert(row, *report);
    return true;
}

void tst_LayoutDensity::windowClientArea()
{
    QFETCH(int, dpi);
    QFETCH(qreal, scale);
    QFETCH(QString, moves);
    QJsonObject report;
    QVERIFY(probe(&report));

    // The density the row asks for is the one the program got: a setting that missed
    // would leave every check below at 96 dpi.
    QCOMPARE(report[u"dpi"].toInt(), dpi);
    const QJsonArray client = report[u"client"].toArray();
    QCOMPARE(QSize(client[0].toInt(), client[1].toInt()),
             QSize(scaledSize(673, scale), scaledSize(199, scale)));
    if (!moves.isEmpty()) {
        // Scaled for a new screen about its centre, a window stays where it was put.
        QVERIFY2(
            report[u"centreShift"].toInt() <= 1,
            qPrintable(
                QStringLiteral("the centre moved by %1 px").arg(report[u"centreShift"].toInt())));
        return;
    }
    // Centred on the desktop, whichever screen it was first laid out for. A window larger
    // than its desktop cannot be (and the offscreen platform pushes such a window's left
    // edge back onto the screen). Wine draws resize borders that Windows does not, and
    // the program centres the frame that Windows shows: tst_startup and the Windows job
    // measure that one.
    const QRect frame = rectOf(report[u"frame"]);
    const QRect desktop = rectOf(report[u"desktop"]);
    if (frame.width() <= desktop.width() && frame.height() <= desktop.height() &&
        QGuiApplication::platformName() != u"windows")
        QVERIFY2(
            frame.topLeft() == CentredTopLeft(frame.size(), desktop),
            qPrintable(
                QStringLiteral("window %1 on desktop %2").arg(describe(frame), describe(desktop))));
}

void tst_LayoutDensity::labelsEndBeforeTheirFields()
{
    QJsonObject report;
    QVERIFY(probe(&report));
    const QJsonObject controls = report[u"controls"].toObject();
    const std::pair<const char16_t *, const char16_t *> pairs[] = {
        {u"lbNome", u"eNome"}, {u"lbCPF", u"eCPF"}, {u"lbDtNasc", u"meDtNasc"}};
    for (const auto &[label, field] : pairs) {
        const QRect l = rectOf(controls[label]);
        const QRect f = rectOf(controls[field]);
        QVERIFY(!l.isNull() && !f.isNull());
        QVERIFY2(l.right() < f.left(), qPrintable(QStringLiteral("%1 ends at %2, %3 starts at %4")
                                                      .arg(QStringView(label))
                                                      .arg(l.right())
                                                      .arg(QStringView(field))
                                                      .arg(f.left())));
        // Side by side, not one above the other.
        QVERIFY2(
            l.top() < f.bottom() && f.top() < l.bottom(),
            qPrintable(QStringLiteral("%1 %2 beside %3 %4")
                           .arg(QStringView(label), describe(l), QStringView(field), describe(f))));
    }
}

void tst_LayoutDensity::captionsFitTheirBoxes()
{
    QJsonObject report;
    QVERIFY(probe(&report));
    const QJsonObject captions = report[u"captions"].toObject();
    QStringList cut;
    for (const char16_t *name :
         {u"lbNome", u"lbCPF", u"lbDtNasc", u"gbxCadastro", u"gbxConsulta", u"btnSalvar",
          u"btnRemover", u"header Código", u"header Nome", u"header CPF", u"header Dt. nasc."}) {
        const QJsonValue caption = captions[name];
        if (!caption.isObject())
            cut << QString::fromUtf16(name) + QStringLiteral(": not reported");
        else if (!caption[u"fits"].toBool())
            cut << QString::fromUtf16(name) + QStringLiteral(": ") +
                       caption[u"describe"].toString();
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

void tst_LayoutDensity::positionsAndSizesScale()
{
    QFETCH(qreal, scale);
    QJsonObject report;
    QVERIFY(probe(&report));
    // Each edge within a pixel of the 96 dpi edge times the scale; exact at 96.
    const int slack = scale == 1 ? 0 : 1;
    const auto near = [scale, slack](int actual, int at96) {
        return std::abs(actual - at96 * scale) <= slack;
    };
    const QJsonObject controls = report[u"controls"].toObject();
    QStringList off;
    for (const Placed &placed : kLayout) {
        const QRect r = rectOf(controls[QLatin1String(placed.name)]);
        const QRect g = placed.geometry;
        const bool ok = near(r.left(), g.left()) && near(r.top(), g.top()) &&
                        (placed.sizedByText || (near(r.left() + r.width(), g.left() + g.width()) &&
                                                near(r.top() + r.height(), g.top() + g.height())));
        if (!ok)
            off << QStringLiteral("%1 is %2, at 96 dpi %3")
                       .arg(QLatin1String(placed.name), describe(r), describe(g));
    }
    const QJsonArray columns = report[u"columns"].toArray();
    QCOMPARE(columns.size(), int(std::size(kColumns)));
    int left96 = 0;
    int left = 0;
    for (int i = 0; i < columns.size(); ++i) {
        left96 += kColumns[i];
        left += columns[i].toInt();
        if (!near(left, left96))
            off << QStringLiteral("column %1 ends at %2, at 96 dpi %3")
                       .arg(i)
                       .arg(left)
                       .arg(left96);
    }
    QVERIFY2(off.isEmpty(), qPrintable(off.join(QStringLiteral("; "))));
}

void tst_LayoutDensity::widerWindowWidensOnlyTheLeftBox()
{
    QFETCH(qreal, scale);
    QJsonObject report;
    QVERIFY(probe(&report));
    const QJsonObject controls = report[u"controls"].toObject();
    const QJsonObject widened = report[u"widened"].toObject();
    const QJsonArray client = report[u"widenedClient"].toArray();
    const QRect left = rectOf(widened[u"gbxCadastro"]);
    const QRect right = rectOf(widened[u"gbxConsulta"]);
    // The right box keeps its width, scaled, against the right edge; the left one takes
    // the rest.
    QCOMPARE(right.width(), rectOf(controls[u"gbxConsulta"]).width());
    QVERIFY2(std::abs(right.width() - 328 * scale) <= 1,
             qPrintable(QStringLiteral("the right box is %1 px wide").arg(right.width())));
    QCOMPARE(right.left() + right.width(), client[0].toInt());
    QCOMPARE(right.height(), client[1].toInt());
    QCOMPARE(left, QRect(0, 0, right.left(), client[1].toInt()));
    QCOMPARE(left.width(), rectOf(controls[u"gbxCadastro"]).width() + 100);
}

TARVI_TEST_MAIN(tst_LayoutDensity)
#include "tst_layout_density.moc"
