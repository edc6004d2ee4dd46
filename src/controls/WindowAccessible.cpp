#include "WindowAccessible.h"

#include <QAccessibleWidget>
#include <QMetaObject>
#include <QStringList>
#include <QWidget>

namespace {

QStringList &windowClasses()
{
    static QStringList classes;
    return classes;
}

QAccessibleInterface *windowAccessible(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType() || !windowClasses().contains(className))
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
    const QString name = QString::fromLatin1(form.className());
    if (!windowClasses().contains(name))
        windowClasses().append(name);
}
