#pragma once

#include <QImage>

// The program's icon: a blue person card with a short list beside the person.
// Returns a square ARGB32 image of the given size with a transparent background.
QImage drawIcon(int size);
