#pragma once

#include <QObject>
#include <QPointer>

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
// wherever Qt does the scaling.

// How many of a widget's pixels one pixel of the layout description is, at the density
// its fonts are drawn at.
qreal LayoutScale(const QWidget *widget);

// Multiplies every position and size the layout description gives by factor: the form's
// own size, the place of each control that no layout places, the fixed minimum and
// maximum sizes, the margins and spacing of the layouts, and the widths of a list's
// columns. Edges are scaled rather than sizes, so that controls that meet still meet and
// edges that line up still do. The form and its group boxes and panels are walked into;
// any other control is scaled as a whole, and its own parts (a list's header, a field's
// frame) follow from its font and its style.
void ScaleForm(QWidget *form, qreal factor);

// Scales a form to the density of its screen when made, and again whenever its window
// moves to a screen of another density (Qt has given the controls their fonts at the new
// density by then). `fitted` runs once the form is scaled, at the start whatever the
// density and after each change, for what sizes itself to its text. Owned by the form.
class TFormScaling : public QObject
{
public:
    TFormScaling(QWidget *form, std::function<void()> fitted);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QWidget *FForm;
    std::function<void()> FFitted;
    // The logical density the form is laid out for, in pixels per inch.
    int FDpi = 96;
    QPointer<QWindow> FWindow;
};
