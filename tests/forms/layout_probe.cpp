// The program's own start-up, which writes its window's layout as one JSON object to
// standard output once the window shows, then closes the window. tst_layout_density
// runs it once for each screen density, each in a process of its own: Qt settles the
// density of its screens when it starts.
//
// TARVI_PROBE_MOVES="SIDE,MAIN" first moves the window onto the screens of those names,
// one after another, as a user drags it from one monitor to the next.
#include "ProgramStart.h"
#include "support/CaptionSpace.h"
#include "widgets/ListView.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

QJsonArray toJson(QRect r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

void settle()
{
    // The move is followed by a queued scaling, which may queue more: two rounds.
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QJsonObject report(QWidget *form)
{
    QJsonObject out;
    out[u"platform"] = QGuiApplication::platformName();
    out[u"dpi"] = form->logicalDpiY();
    out[u"devicePixelRatio"] = form->devicePixelRatioF();
    out[u"client"] = QJsonArray{form->width(), form->height()};
    out[u"frame"] = toJson(form->frameGeometry());
    QRect desktop;
    for (const QScreen *screen : form->screen()->virtualSiblings())
        desktop |= screen->geometry();
    out[u"desktop"] = toJson(desktop);

    QJsonObject controls;
    for (const QWidget *w : form->findChildren<QWidget *>()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"))
            controls[w->objectName()] = toJson(w->geometry());
    }
    out[u"controls"] = controls;

    auto *list = form->findChild<TListView *>(QStringLiteral("lvConsulta"));
    QJsonArray columns;
    QJsonObject captions;
    const auto addCaption = [&captions](QWidget *w, int section, const QString &name) {
        const CaptionSpace caption = captionSpace(w, section);
        QJsonObject entry;
        entry[u"fits"] = caption.fits();
        entry[u"describe"] = caption.describe();
        captions[name] = entry;
    };
    for (const char *name :
         {"gbxCadastro", "gbxConsulta", "lbNome", "lbCPF", "lbDtNasc", "btnSalvar", "btnRemover"}) {
        if (auto *w = form->findChild<QWidget *>(QLatin1String(name)))
            addCaption(w, -1, QLatin1String(name));
    }
    if (list) {
        for (int i = 0; i < list->model()->columnCount(); ++i) {
            columns.append(list->columnWidth(i));
            addCaption(list, i,
                       QStringLiteral("header ") +
                           list->model()->headerData(i, Qt::Horizontal).toString());
        }
    }
    out[u"columns"] = columns;
    out[u"captions"] = captions;
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    return RunProgram(argc, argv, [](QWidget *form) {
        QTimer::singleShot(0, form, [form] {
            QJsonObject out;
            out[u"exposed"] = QTest::qWaitForWindowExposed(form);
            settle();

            // How far the window's centre strays when it is scaled for a new screen.
            int centreShift = 0;
            const QStringList moves =
                qEnvironmentVariable("TARVI_PROBE_MOVES").split(u',', Qt::SkipEmptyParts);
            for (const QString &name : moves) {
                QScreen *screen = nullptr;
                for (QScreen *s : QGuiApplication::screens()) {
                    if (s->name() == name)
                        screen = s;
                }
                if (!screen) {
                    out[u"error"] = QStringLiteral("no screen named %1").arg(name);
                    break;
                }
                const QPoint centre = screen->geometry().center();
                form->move(centre - QPoint(form->frameGeometry().width() / 2,
                                           form->frameGeometry().height() / 2));
                const QPoint placed = form->frameGeometry().center();
                if (!QTest::qWaitFor([form, screen] { return form->screen() == screen; })) {
                    out[u"error"] = QStringLiteral("the window did not reach %1").arg(name);
                    break;
                }
                settle();
                const QPoint shift = form->frameGeometry().center() - placed;
                centreShift = std::max({centreShift, std::abs(shift.x()), std::abs(shift.y())});
            }
            out[u"screen"] = form->screen()->name();
            out[u"centreShift"] = centreShift;

            const QJsonObject shown = report(form);
            for (auto it = shown.begin(); it != shown.end(); ++it)
                out[it.key()] = it.value();

            // The docked box keeps its width against the right edge of a wider window.
            form->resize(form->width() + 100, form->height());
            settle();
            QJsonObject widened;
            for (const char *name : {"gbxCadastro", "gbxConsulta"}) {
                if (const auto *w = form->findChild<QWidget *>(QLatin1String(name)))
                    widened[QLatin1String(name)] = toJson(w->geometry());
            }
            out[u"widened"] = widened;
            out[u"widenedClient"] = QJsonArray{form->width(), form->height()};

            std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
            form->close();
        });
    });
}
