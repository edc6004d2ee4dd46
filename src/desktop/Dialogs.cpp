#include "Dialogs.h"

#include "desktop/FrameCentring.h"
#include "desktop/LastFrame.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpacerItem>
#include <QWindow>
#include <QtMath>

#include <algorithm>

#include <memory>

namespace {

QString &toldCaption()
{
    static QString caption;
    return caption;
}

QPointer<QWidget> &toldOwner()
{
    static QPointer<QWidget> owner;
    return owner;
}

QString boxCaption()
{
    const QString &caption = toldCaption();
    return caption.isEmpty() ? QCoreApplication::applicationName() : caption;
}

QWidget *boxWindow()
{
    return toldOwner();
}

// Where Qt draws the title bars itself (Wayland without the compositor's decorations),
// its title bar (the "bradient" decoration of Qt 6.4) centres the caption on the whole
// width and cuts it where the window icon ends on the left (3 + 5 + 22 + 5 pixels from
// the edge) and where the minimise button begins on the right (three 18-pixel buttons 5
// apart, 8 from the edge, and 5 more before the caption): 77 pixels, the wider side. The
// caption is set in the application's font at 14 pixels, but centred, on its first paint,
// by its width in the application's font as it is; the width below holds it whole in both.
// Returns the smallest width of the box's client area for that, or 0 where the title bar
// is not Qt's.
int captionFitWidth(const QString &caption, const QWidget *form)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")) || !form ||
        !form->windowHandle())
        return 0;
    // The box's own title bar is made only once it is shown; the main window's, made by
    // the same plugin, tells whether there is one and how wide its sides are.
    const QMargins frame = form->windowHandle()->frameMargins();
    if (frame.top() <= 0)
        return 0;
    constexpr int kCutSide = 77;
    QFont titleFont = QGuiApplication::font();
    titleFont.setPixelSize(14);
    const qreal drawn = QFontMetricsF(titleFont).horizontalAdvance(caption);
    const qreal centredBy = QFontMetricsF(QGuiApplication::font()).horizontalAdvance(caption);
    const qreal outer = 2 * kCutSide + drawn + std::max<qreal>(0, drawn - centredBy);
    return qCeil(outer) + 1 - frame.left() - frame.right();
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

    void setVisible(bool visible) override
    {
        const LastFrameWait settled(visible ? nullptr : this);
        QMessageBox::setVisible(visible);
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
        QWidget *owner = boxWindow();
        // Qt sizes the box for its layout and for a caption in its own title-bar font, on
        // showing it and again on later changes; a strut across the layout's bottom row
        // keeps the width the caption needs through all of them.
        if (const int fit = captionFitWidth(windowTitle(), owner); fit > 0 && !FCaptionFitted) {
            if (auto *grid = qobject_cast<QGridLayout *>(layout())) {
                const QMargins around = grid->contentsMargins();
                grid->addItem(new QSpacerItem(fit - around.left() - around.right(), 0,
                                              QSizePolicy::Fixed, QSizePolicy::Minimum),
                              grid->rowCount(), 0, 1, grid->columnCount());
                FCaptionFitted = true;
            }
        }
        QMessageBox::showEvent(event);
        // Qt centres a dialog on its parent; this box is centred on the work area of the
        // screen showing the main window.
        QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
        // Under X11 the frame is known only once the box is mapped.
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            new FrameCentring(this, area);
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
    bool FCaptionFitted = false;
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

void SetBoxCaption(const QString &caption)
{
    toldCaption() = caption;
}

void SetBoxOwner(QWidget *owner)
{
    toldOwner() = owner;
}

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
