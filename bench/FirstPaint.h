#pragma once

class QWidget;

// Ends the event loop once the window has been painted for the first time, so that a
// whole process measures start-up up to the first frame and no further.
void QuitAfterFirstPaint(QWidget *window);
