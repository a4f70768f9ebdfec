#pragma once
#include <QString>

// Shows a window of the program by its name; false when that window is not
// part of this build.
bool openWindow(const QString& name);

// Sets a window of the program enabled again (a dialog that disabled it has
// closed); false when that window is not part of this build or not loaded.
bool enableWindow(const QString& name);
