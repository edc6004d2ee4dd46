#pragma once

#include <QString>
#include <QStringList>
#include <QTestEventList>

// Key sequences as data: a table column holds what the user presses, built from these
// and joined with +, and simulate() plays it into a widget.

// Typing a text, a key per character.
QTestEventList typed(const QString &text);
// One key, pressed and released, `times` times over.
QTestEventList key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1);
// The list owns its events, so the second list's events are cloned, not shared.
QTestEventList operator+(QTestEventList events, const QTestEventList &more);

// The keys that type a text: a code point at a time, so that a surrogate pair arrives
// as one key.
QStringList keyTexts(const QString &text);
