#pragma once
// The program's icon, compiled into the program so that it runs wherever it
// is copied.

#include <QIcon>

QIcon TraylinePicture();
