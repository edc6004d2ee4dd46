#include "Locale.h"

#include <QCoreApplication>
#include <QEvent>

void useLocale(const QLocale &locale)
{
    QLocale::setDefault(locale);
    QEvent changed(QEvent::LocaleChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &changed);
}
