#include "AccessibleFactory.h"

#include "accessibility/LineEditAccessible.h"
#include "accessibility/MaskEditAccessible.h"
#include "accessibility/WindowAccessible.h"
#include "desktop/Form.h"
#include "widgets/Edit.h"
#include "widgets/MaskEdit.h"

#include <QAccessible>
#include <QLineEdit>
#include <QString>

namespace {

bool isProgramField(const QLineEdit *edit)
{
    // Qt's own factory leaves a spin box's edit to the spin box, which presents it.
    return edit->objectName() != QLatin1String("qt_spinbox_lineedit") &&
           qobject_cast<const TForm *>(edit->window());
}

// Qt asks with each class name of the object's, the most derived first.
QAccessibleInterface *programAccessible(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (auto *form = qobject_cast<TForm *>(object))
        return CreateWindowAccessible(form);
    if (className == QLatin1String("TMaskEdit"))
        return CreateMaskEditAccessible(static_cast<TMaskEdit *>(object));
    if (className == QLatin1String("TEdit"))
        return CreateEditAccessible(static_cast<TEdit *>(object));
    if (className == QLatin1String("QLineEdit")) {
        auto *edit = static_cast<QLineEdit *>(object);
        if (isProgramField(edit))
            return new TLineEditAccessible(edit);
    }
    return nullptr;
}

} // namespace

void InstallAccessibleFactories()
{
    QAccessible::installFactory(programAccessible);
}
