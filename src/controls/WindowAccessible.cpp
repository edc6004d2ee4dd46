#include "WindowAccessible.h"

#include <QAccessibleWidget>
#include <QMetaObject>
#include <QString>
#include <QWidget>

namespace {

// The form's class, whose widgets present themselves as the program's window.
QString &windowClass()
{
    static QString name;
    return name;
}

QAccessibleInterface *windowAccessible(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType() || className != windowClass())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
}

} // namespace

void InstallWindowAccessibility(const QMetaObject &form)
{
    static const bool installed = [] {
        QAccessible::installFactory(windowAccessible);
        return true;
    }();
    Q_UNUSED(installed)
    windowClass() = QString::fromLatin1(form.className());
}
