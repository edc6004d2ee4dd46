#pragma once

class QAccessibleInterface;
class QWidget;

// Qt presents a plain top-level widget as a client area; a screen reader expects a
// program's window to present itself as a frame, named by its caption. The interface a
// program's window (a TForm) presents itself by.
QAccessibleInterface *CreateWindowAccessible(QWidget *form);
