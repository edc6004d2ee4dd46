#include "support/FormFixture.h"
#include "support/TestMain.h"
#include "support/TextInput.h"

#include <QClipboard>
#include <QGuiApplication>

// On X11 whatever the user selects, with the keyboard or the mouse, becomes the primary
// selection, which a middle click pastes elsewhere; each of the three fields does it alike.
class tst_PrimarySelection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void selectionBecomesPrimary_data();
    void selectionBecomesPrimary();

private:
    QLineEdit *field(const QString &name) const;
    FormFixture f;
};

void tst_PrimarySelection::init()
{
    useLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QVERIFY(f.open());
}

void tst_PrimarySelection::cleanup()
{
    f.close();
}

QLineEdit *tst_PrimarySelection::field(const QString &name) const
{
    return f.form->findChild<QLineEdit *>(name);
}

void tst_PrimarySelection::selectionBecomesPrimary_data()
{
    QTest::addColumn<QString>("name");
    // keys, or empty for a drag of the mouse from the start to the position "to"
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("selected");

    const QTestEventList ctrlA = key(Qt::Key_A, Qt::ControlModifier);
    const QTestEventList homeShiftEnd = key(Qt::Key_Home) + key(Qt::Key_End, Qt::ShiftModifier);
    const QTestEventList shiftLeft = key(Qt::Key_End) + key(Qt::Key_Left, Qt::ShiftModifier, 2);
    const struct
    {
        const char *name;
        QString whole;
        QString lastTwo;
        QString dragged; // from the start to position 4
    } fields[] = {
        {"eNome", QStringLiteral("Maria Souza"), QStringLiteral("za"), QStringLiteral("Mari")},
        {"eCPF", QStringLiteral("12345678901"), QStringLiteral("01"), QStringLiteral("1234")},
        {"meDtNasc", QStringLiteral("25/12/1990"), QStringLiteral("90"), QStringLiteral("25/1")},
    };
    for (const auto &each : fields) {
        const QString name = QString::fromLatin1(each.name);
        QTest::addRow("%s, Ctrl+A", each.name) << name << ctrlA << 0 << each.whole;
        QTest::addRow("%s, Home then Shift+End", each.name)
            << name << homeShiftEnd << 0 << each.whole;
        QTest::addRow("%s, Shift+Left twice", each.name) << name << shiftLeft << 0 << each.lastTwo;
        QTest::addRow("%s, a drag of the mouse", each.name)
            << name << QTestEventList() << 4 << each.dragged;
    }
}

void tst_PrimarySelection::selectionBecomesPrimary()
{
    QFETCH(QString, name);
    QFETCH(QTestEventList, keys);
    QFETCH(int, to);
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        QSKIP("no selection clipboard on this platform");
    f.eNome->setText(QStringLiteral("Maria Souza"));
    f.eCPF->setText(QStringLiteral("12345678901"));
    f.meDtNasc->SetText(QStringLiteral("25/12/1990"));
    QLineEdit *edit = field(name);
    QVERIFY(edit);
    edit->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    edit->deselect();
    clipboard->setText(QStringLiteral("before"), QClipboard::Selection);
    QTRY_COMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("before"));

    if (keys.isEmpty()) {
        const QPoint from = TextInput::pointAt(edit, 0);
        const QPoint until = TextInput::pointAt(edit, to);
        QVERIFY(from.x() >= 0 && until.x() >= 0);
        QTest::mousePress(edit, Qt::LeftButton, {}, from);
        QTest::mouseMove(edit, until);
        QTest::mouseRelease(edit, Qt::LeftButton, {}, until);
    } else {
        keys.simulate(edit);
    }
    QTEST(edit->selectedText(), "selected");
    QTRY_COMPARE(clipboard->text(QClipboard::Selection), edit->selectedText());
}

TARVI_TEST_MAIN(tst_PrimarySelection)
#include "tst_primary_selection.moc"
