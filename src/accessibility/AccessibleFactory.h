#pragma once

// Puts the program's interfaces for assistive tools in place of Qt's, for the life of the
// process: the application object calls it once, as Qt puts its own widget factory in
// place when its application object is made, before any widget can be asked for one.
// Qt settles on a widget's interface the first time it is asked for one, which setting
// an accessible name already does.
//
// The interfaces go to the program's own windows and fields only:
// - a program's window (a TForm) presents itself as a frame;
// - the CPF field (TEdit) and the date field (TMaskEdit) have theirs;
// - a stock QLineEdit (the name field) has the plain field's when it stands in a program's
//   window as it is made. A QLineEdit of Qt's own (a spin box's inner edit, a dialog of
//   Qt's) keeps Qt's interface.
void InstallAccessibleFactories();
