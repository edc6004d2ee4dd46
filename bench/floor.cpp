// What the toolkit alone costs for a window like the program's: the same client size,
// the same kinds and number of controls, no logic, no resources, no application object
// of ours.
//
//   tarvi_bench_floor [font-family point-size]
//
// With a font, the window asks for it as the program's form does; the difference from
// the bare floor is then what the form's font alone costs.
#include "FirstPaint.h"
#include "widgets/ListView.h"

#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    QWidget window;
    window.resize(673, 199);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3) {
        QFont font;
        font.setFamilies({args.at(1)});
        font.setPointSize(args.at(2).toInt());
        window.setFont(font);
    }
    auto *row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *entry = new QGroupBox(QStringLiteral("Entry"));
    entry->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    row->addWidget(entry, 1);
    const int top[] = {21, 48, 48};
    const int left[] = {45, 45, 248};
    const int width[] = {289, 116, 85};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(QStringLiteral("Label %1:").arg(i + 1), entry);
        label->setGeometry(i < 2 ? 8 : 194, top[i] + 4, 48, 13);
        auto *edit = new QLineEdit(entry);
        edit->setGeometry(left[i], top[i], width[i], 21);
    }
    auto *first = new QPushButton(QStringLiteral("First"), entry);
    first->setGeometry(178, 160, 75, 25);
    auto *second = new QPushButton(QStringLiteral("Second"), entry);
    second->setGeometry(259, 160, 75, 25);

    auto *listBox = new QGroupBox(QStringLiteral("List"));
    listBox->setFixedWidth(328);
    row->addWidget(listBox);
    auto *column = new QVBoxLayout(listBox);
    column->setContentsMargins(2, 15, 2, 2);
    auto *list = new TListView;
    list->setColumns(
        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    column->addWidget(list);

    QuitAfterFirstPaint(&window);
    window.show();
    return app.exec();
}
