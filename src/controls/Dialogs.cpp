#include "Dialogs.h"

#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <memory>

namespace {

const TBoxOwner *boxOwner()
{
    return qobject_cast<TBoxOwner *>(QCoreApplication::instance());
}

QString boxCaption()
{
    const TBoxOwner *owner = boxOwner();
    return owner ? owner->BoxCaption() : QCoreApplication::applicationName();
}

QWidget *boxWindow()
{
    const TBoxOwner *owner = boxOwner();
    return owner ? owner->BoxWindow() : nullptr;
}

class TMessageBox : public QMessageBox
{
public:
    TMessageBox(Icon icon, const QString &text)
        : QMessageBox(icon, boxCaption(), text, NoButton, boxWindow())
    {
        setTextFormat(Qt::PlainText);
        QPushButton *ok = addButton(QMessageBox::Ok);
        FOk = ok;
        nameOk();
        // Some styles put a picture on dialog buttons; this box shows a plain "OK".
        ok->setIcon(QIcon());
        setDefaultButton(ok);
        setEscapeButton(ok);
    }

protected:
    bool event(QEvent *event) override
    {
        const bool done = QMessageBox::event(event);
        // Qt names its standard buttons again when the language changes; the button box
        // hears of it after the box, inside this call.
        if (event->type() == QEvent::LanguageChange)
            nameOk();
        return done;
    }

    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        // Qt centres a dialog on its parent; this box is centred on the work area of the
        // screen showing the main window.
        QWidget *form = boxWindow();
        QScreen *screen = form ? form->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
        // Where no window manager hands the keyboard to a new window, Enter and Esc would
        // otherwise go nowhere.
        activateWindow();
    }

private:
    // "OK" in every language: Qt's translations would name the button otherwise.
    void nameOk()
    {
        if (FOk)
            FOk->setText(QStringLiteral("OK"));
    }

    QPointer<QPushButton> FOk;
};

void showBox(QMessageBox::Icon icon, const QString &text)
{
    QPointer<QWidget> active = QApplication::activeWindow();
    if (!active)
        active = boxWindow();
    {
        TMessageBox box(icon, text);
        box.exec();
    }
    // Without a window manager nothing gives the activation back when the box closes,
    // and the window would be left without keyboard focus.
    if (active && active->isVisible())
        active->activateWindow();
}

} // namespace

void FocusControl(QWidget *control)
{
    if (!control)
        return;
    const auto enter = [](QWidget *entered) {
        if (auto *edit = qobject_cast<QLineEdit *>(entered))
            edit->selectAll();
    };
    // The next widget to take the focus settles it: this control, or another one the
    // focus was sent to since, which overrides this move.
    const auto pending = std::make_shared<QMetaObject::Connection>();
    *pending = QObject::connect(qApp, &QApplication::focusChanged, control,
                                [control, pending, enter](QWidget *, QWidget *now) {
                                    if (!now)
                                        return;
                                    QObject::disconnect(*pending);
                                    if (now == control)
                                        enter(control);
                                });
    control->setFocus(Qt::OtherFocusReason);
    // It had the focus already, and nothing moved.
    if (control->hasFocus() && QObject::disconnect(*pending))
        enter(control);
}

void ShowMessage(const QString &Msg)
{
    showBox(QMessageBox::NoIcon, Msg);
}

void ShowErrorBox(const QString &message)
{
    showBox(QMessageBox::Critical, ErrorBoxText(message));
}

QString ErrorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QChar(u'.'))
        return message + u'.';
    return message;
}
