#pragma once

#include <QIcon>

// The program's icon in all its drawn sizes, for the window and its taskbar entry.
QIcon applicationIcon();
