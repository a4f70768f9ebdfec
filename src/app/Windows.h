#pragma once
#include <QString>

// Shows a window of the program by its name; false when that window is not
// part of this build.
bool openWindow(const QString& name);
