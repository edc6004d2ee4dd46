#pragma once

#include <QFontMetrics>
#include <QRect>
#include <QString>

class QWidget;

// A control's caption and the room its style gives it: a label's text, a group box's
// title, a button's text, or the caption of a section of a list's column header.
struct CaptionSpace
{
    QString text;
    // The caption in the font it is drawn in. A trailing blank (the group boxes' titles
    // end with one) draws nothing and is not counted: the style sizes a title by its ink,
    // and the blank may run past that.
    QSize needed;
    // Where the style draws it, in the coordinates of the control (of the header, for a
    // section).
    QRect space;
    // The part of the control where the caption can be seen: the whole control, but for a
    // group box only what its controls leave above them, and for a section of a header
    // the part of the section the header shows.
    QRect control;
    // The font's family and pixel size, for a message.
    QString font;

    // Where the caption's line lies: from the space's left, across the middle of its
    // height, where the styles draw a caption.
    QRect line() const;
    // The caption is whole in its space, and its line can be seen.
    bool fits() const;
    QString describe() const;
};

// The caption of a label, group box or push button; with a section, of that section of
// a table view's column header. An empty text says the control is none of these.
CaptionSpace captionSpace(QWidget *control, int section = -1);
