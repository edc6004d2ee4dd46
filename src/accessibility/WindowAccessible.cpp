#include "WindowAccessible.h"

#include <QAccessibleWidget>

QAccessibleInterface *CreateWindowAccessible(QWidget *form)
{
    return new QAccessibleWidget(form, QAccessible::Window);
}
