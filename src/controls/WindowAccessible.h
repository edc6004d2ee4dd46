#pragma once

struct QMetaObject;

// Qt presents a plain top-level widget as a client area; a screen reader expects a
// program's window to present itself as a frame, named by its caption. Makes the widgets
// of the given class, the program's one form, present themselves so, for the life of the
// process. It must come before the first widget of the class is asked for its interface,
// which setting an accessible name already does: a form calls it first thing in its
// constructor.
void InstallWindowAccessibility(const QMetaObject &form);
