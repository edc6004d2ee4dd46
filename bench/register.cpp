// The register at scale: the real main window with N rows in its list, shown, and the
// event loop run after every operation so that the view has really updated. Prints one
// JSON object; bench/run_bench.py turns it into a table.
//
//   tarvi_bench_register <rows> [repetitions]
//
// With TARVI_BENCH_GO_FILE set, the benchmark says "ready" on standard error once the
// rows are in, and waits, serving its event loop, until that file exists: an assistive
// client can read the list first (bench/atspi_reader.py).
#include "application/Application.h"
#include "desktop/Dialogs.h"
#include "runtime/DateUtils.h"
#include "runtime/SysUtils.h"
#include "uMain.h"
#include "widgets/ListView.h"
#include "widgets/MaskEdit.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Counts every event delivered, so that the loop can be run until nothing is left to
// do, and closes each message box, with its own button, once it has been painted, as a
// user who reads it at once would.
class EventWatch : public QObject
{
public:
    quint64 delivered = 0;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        ++delivered;
        if (event->type() == QEvent::Paint) {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box && box != FClosing && watched->isWidgetType() &&
                static_cast<QWidget *>(watched)->window() == box) {
                FClosing = box;
                QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Ok)->click(); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QMessageBox> FClosing;
};

EventWatch *watch = nullptr;

// Runs the event loop until a whole round delivers nothing: update requests, deferred
// layouts and the paints they cause are all done.
void settle()
{
    quint64 before = 0;
    do {
        before = watch->delivered;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    } while (watch->delivered != before);
}

long rssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

template <typename Op> double timeMs(Op &&op)
{
    QElapsedTimer t;
    t.start();
    op();
    settle();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// A click on a row as a user makes it: the row scrolled into view first, the press in
// the middle of its name's cell. Returns how long the click took.
double clickRow(TListView *list, int row)
{
    const QModelIndex index = list->model()->index(row, 1);
    list->scrollTo(index);
    settle();
    const QPoint where = list->visualRect(index).center();
    return timeMs(
        [list, where] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, where); });
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

QJsonArray asJson(const std::vector<double> &v)
{
    QJsonArray out;
    for (double x : v)
        out.append(x);
    return out;
}

// Names, numbers and dates of the kind a register holds, different on every row.
const char *const firstNames[] = {"Ana",   "João",   "Maria",   "José",    "Francisca", "Antônio",
                                  "Luiza", "Carlos", "Beatriz", "Eduardo", "Juliana",   "Paulo"};
const char *const lastNames[] = {"Silva",    "Santos",   "Oliveira", "Souza",   "Rodrigues",
                                 "Ferreira", "Alves",    "Pereira",  "Lima",    "Gomes",
                                 "Ribeiro",  "Carvalho", "Almeida",  "Nogueira"};

QString nameOf(int i)
{
    return QString::fromUtf8(firstNames[i % std::size(firstNames)]) + u' ' +
           QString::fromUtf8(lastNames[(i / std::size(firstNames)) % std::size(lastNames)]) + u' ' +
           QString::fromUtf8(lastNames[i % std::size(lastNames)]);
}

QString cpfOf(int i)
{
    return QStringLiteral("%1").arg(10000000000LL + 7919LL * i, 11, 10, QLatin1Char('0')).right(11);
}

TDateTime birthOf(int i)
{
    return EncodeDate(1940 + i % 60, 1 + i % 12, 1 + i % 28);
}

// The row as the save command writes it (proGravaRegistro), through the same calls of
// the list's own interface.
void addRow(TListView *list, int i)
{
    TListItem item = list->Items().Add();
    item.setCaption(IntToStr(list->Items().Count()));
    item.SubItems().Add(nameOf(i));
    item.SubItems().Add(cpfOf(i));
    item.SubItems().Add(DateToStr(birthOf(i), FormatSettings));
}

} // namespace

int main(int argc, char *argv[])
{
    // The application object reads no command line, so the benchmark reads its own.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 0;
    const int reps = std::max(1, argc > 2 ? std::atoi(argv[2]) : 7);
    TApplication app(argc, argv);
    if (rows < 16) {
        std::fprintf(stderr, "usage: %s <rows, at least 16> [repetitions]\n", argv[0]);
        return 2;
    }

    watch = new EventWatch;
    app.installEventFilter(watch);

    TfrmMain form;
    app.RegisterForm(&form);
    auto *eNome = form.findChild<QLineEdit *>(QStringLiteral("eNome"));
    auto *eCPF = form.findChild<QLineEdit *>(QStringLiteral("eCPF"));
    auto *meDtNasc = form.findChild<TMaskEdit *>(QStringLiteral("meDtNasc"));
    auto *btnSalvar = form.findChild<QPushButton *>(QStringLiteral("btnSalvar"));
    auto *btnRemover = form.findChild<QPushButton *>(QStringLiteral("btnRemover"));
    auto *list = form.findChild<TListView *>(QStringLiteral("lvConsulta"));
    if (!eNome || !eCPF || !meDtNasc || !btnSalvar || !btnRemover || !list) {
        std::fprintf(stderr, "the main window lacks one of its controls\n");
        return 1;
    }
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "the main window was never shown\n");
        return 1;
    }
    settle();

    const long rssBefore = rssKiB();
    QElapsedTimer fillTimer;
    fillTimer.start();
    for (int i = 0; i < rows; ++i)
        addRow(list, i);
    settle();
    const double fillMs = static_cast<double>(fillTimer.nsecsElapsed()) / 1e6;
    const long rssAfter = rssKiB();

    const QString goFile = qEnvironmentVariable("TARVI_BENCH_GO_FILE");
    if (!goFile.isEmpty()) {
        std::fprintf(stderr, "ready\n");
        std::fflush(stderr);
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(goFile)) {
            if (waited.elapsed() > 120000) {
                std::fprintf(stderr, "no go after two minutes\n");
                return 1;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        settle();
    }

    std::vector<double> save, box, listPart, click, remove;
    for (int k = 0; k < reps; ++k) {
        // The box alone, as the save command shows it.
        box.push_back(
            timeMs([] { ShowMessage(QStringLiteral("Cadastro realizado com sucesso!")); }));

        // The list's part of a save, timed by itself: a row added through the calls the
        // save command makes, and the list drawn again.
        listPart.push_back(timeMs([list, i = rows + reps + k] { addRow(list, i); }));

        const int i = rows + k;
        eNome->setText(nameOf(i));
        eCPF->setText(cpfOf(i));
        meDtNasc->SetText(DateToStr(birthOf(i), FormatSettings));
        settle();
        save.push_back(timeMs([btnSalvar] { btnSalvar->click(); }));
        const int last = list->Items().Count() - 1;
        if (list->Items().Item(last).SubItems()[1] != cpfOf(i) || !eNome->text().isEmpty()) {
            std::fprintf(stderr, "the save did not write its row\n");
            return 1;
        }

        // A row near the end, in view, as the user would click it.
        const int target = list->Items().Count() - 2 - k % 4;
        click.push_back(clickRow(list, target));
        if (list->SelectedIndex() != target ||
            eNome->text() != list->Items().Item(target).SubItems()[0]) {
            std::fprintf(stderr, "the click did not load row %d\n", target);
            return 1;
        }

        const int middle = list->Items().Count() / 2;
        list->selectionModel()->setCurrentIndex(list->model()->index(middle, 0),
                                                QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Rows);
        settle();
        const QString next = list->Items().Item(middle + 1).SubItems()[1];
        remove.push_back(timeMs([btnRemover] { btnRemover->click(); }));
        if (list->Items().Item(middle).SubItems()[1] != next) {
            std::fprintf(stderr, "the removal did not take out row %d\n", middle);
            return 1;
        }
    }

    // A row whose name has a million characters: saved, clicked and drawn again. Its
    // save and its click also fill the name field with the whole text, as a user sees it.
    std::vector<double> hugeSave, hugeClick, hugeField, hugeRepaint;
    const QString hugeName = QString(1'000'000, u'n');
    for (int k = 0; k < 3; ++k) {
        eNome->setText(hugeName);
        eCPF->setText(cpfOf(k));
        meDtNasc->SetText(DateToStr(birthOf(k), FormatSettings));
        settle();
        hugeSave.push_back(timeMs([btnSalvar] { btnSalvar->click(); }));
        const int last = list->Items().Count() - 1;
        if (list->Items().Item(last).SubItems()[0].size() != hugeName.size()) {
            std::fprintf(stderr, "the huge name was not saved whole\n");
            return 1;
        }
        hugeClick.push_back(clickRow(list, last));
        if (eNome->text().size() != hugeName.size()) {
            std::fprintf(stderr, "the click did not load the huge name\n");
            return 1;
        }
        hugeRepaint.push_back(timeMs([list] { list->viewport()->repaint(); }));
        // The name field alone taking the same text, as the click has it do.
        eNome->clear();
        settle();
        hugeField.push_back(timeMs([eNome, &hugeName] { eNome->setText(hugeName); }));
    }

    // The list's part of the click on the huge row: the same click with the form's
    // handler unbound, so that nothing loads the name into its field.
    QObject::disconnect(list, &TListView::Click, &form, nullptr);
    std::vector<double> hugeListClick;
    const int huge = list->Items().Count() - 1;
    for (int k = 0; k < 3; ++k) {
        list->selectionModel()->setCurrentIndex(list->model()->index(0, 0),
                                                QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Rows);
        eNome->clear();
        hugeListClick.push_back(clickRow(list, huge));
        if (list->SelectedIndex() != huge || !eNome->text().isEmpty()) {
            std::fprintf(stderr,
                         "the click without its handler did not select the huge row alone\n");
            return 1;
        }
    }

    QJsonObject out;
    out[QStringLiteral("rows")] = rows;
    out[QStringLiteral("repetitions")] = reps;
    out[QStringLiteral("fill_ms")] = fillMs;
    out[QStringLiteral("rss_before_kib")] = static_cast<double>(rssBefore);
    out[QStringLiteral("rss_after_kib")] = static_cast<double>(rssAfter);
    out[QStringLiteral("bytes_per_row")] =
        static_cast<double>(rssAfter - rssBefore) * 1024.0 / rows;
    out[QStringLiteral("save_ms")] = median(save);
    out[QStringLiteral("box_ms")] = median(box);
    out[QStringLiteral("list_part_ms")] = median(listPart);
    out[QStringLiteral("click_ms")] = median(click);
    out[QStringLiteral("remove_ms")] = median(remove);
    out[QStringLiteral("huge_save_ms")] = median(hugeSave);
    out[QStringLiteral("huge_click_ms")] = median(hugeClick);
    out[QStringLiteral("huge_repaint_ms")] = median(hugeRepaint);
    out[QStringLiteral("huge_field_ms")] = median(hugeField);
    out[QStringLiteral("huge_list_click_ms")] = median(hugeListClick);
    out[QStringLiteral("save_samples")] = asJson(save);
    out[QStringLiteral("box_samples")] = asJson(box);
    out[QStringLiteral("list_part_samples")] = asJson(listPart);
    out[QStringLiteral("click_samples")] = asJson(click);
    out[QStringLiteral("remove_samples")] = asJson(remove);
    std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
    return 0;
}
