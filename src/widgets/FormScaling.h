#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>

class QWidget;
class QWindow;

// A layout description gives its positions and sizes in pixels at 96 pixels per inch, and
// its fonts in points, which Qt turns into pixels at the logical density of the widget's
// screen. Where Qt scales whole windows itself (its high-DPI scaling, on by default) that
// density is 96 and the window's pixels are already as large as the screen needs; where
// that scaling is off (QT_ENABLE_HIGHDPI_SCALING=0) it is the screen's own (Xft.dpi,
// QT_FONT_DPI, Windows' display setting), and the text grows while the pixels would not.
// So the layout follows the font: it is multiplied by that density over 96, which is 1
// where Qt does all of the scaling (its default). Where Qt rounds its factor
// (QT_SCALE_FACTOR_ROUNDING_POLICY) it draws the font at what the rounding left out
// (72 dpi for 144 rounded up to 2), and the layout follows that too.

// How many of a widget's pixels one pixel of the layout description is, at the density
// its fonts are drawn at.
qreal LayoutScale(const QWidget *widget);

// Multiplies every position and size the layout description gives the controls of a form
// by factor: the place of each control that no layout places, the fixed minimum and
// maximum sizes, the margins and spacing of the layouts, and the widths of a list's
// columns. Edges are scaled rather than sizes, so that controls that meet still meet and
// edges that line up still do. The form and its group boxes and panels are walked into;
// any other control is scaled as a whole, and its own parts (a list's header, a field's
// frame) follow from its font and its style. The form's own size is left to the caller.
void ScaleControls(QWidget *form, qreal factor);

// Scales a form, its size and its controls, to the density of its screen when made.
// When its window moves to a screen of another density its controls are scaled again
// (Qt has given them their fonts at the new density by then); the window keeps the size
// the window system gives it for the new screen (Windows scales it with the density), and
// where it gives none, it is scaled too, about its centre, so that a centred window stays
// centred. `fitted` runs once the controls are scaled, at the start whatever the density
// and after each change, for what the form sets on a control that the control works out
// again from its font (a caption's size). Owned by the form.
class TFormScaling : public QObject
{
public:
    TFormScaling(QWidget *form, std::function<void()> fitted);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void screenChanged();
    void follow();

    QWidget *FForm;
    std::function<void()> FFitted;
    // The logical density the form is laid out for, in pixels per inch.
    int FDpi = 96;
    QPointer<QWindow> FWindow;
    // The window's size when it left its last screen, while the scaling for the new one
    // waits for the window system to be done with the move.
    QSize FSizeBefore;
    bool FFollowPending = false;
};
