#include "Keys.h"

QTestEventList typed(const QString &text)
{
    QTestEventList events;
    events.addKeyClicks(text);
    return events;
}

QTestEventList key(Qt::Key k, Qt::KeyboardModifiers modifiers, int times)
{
    QTestEventList events;
    for (int i = 0; i < times; ++i)
        events.addKeyClick(k, modifiers);
    return events;
}

QTestEventList operator+(QTestEventList events, const QTestEventList &more)
{
    for (const QTestEvent *event : more)
        events.append(event->clone());
    return events;
}

QStringList keyTexts(const QString &text)
{
    QStringList keys;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            keys << text.mid(i++, 2);
        else
            keys << text.mid(i, 1);
    }
    return keys;
}
