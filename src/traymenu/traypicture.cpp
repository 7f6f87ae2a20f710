#include "traymenu/traypicture.h"

// The resources live in a static library: naming them here makes the linker
// keep them.
static void initTraylineResources()
{
    Q_INIT_RESOURCE(trayline32);
}

QIcon TraylinePicture()
{
    initTraylineResources();
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48})
        icon.addFile(QStringLiteral(":/trayline32/trayline32-%1.png").arg(size), QSize(size, size));
    return icon;
}
