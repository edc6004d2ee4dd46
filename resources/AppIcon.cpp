#include "AppIcon.h"

QIcon applicationIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 256}) {
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/tarvi-quenda.png").arg(size),
                     QSize(size, size));
    }
    return icon;
}
