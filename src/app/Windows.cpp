#include "app/Windows.h"

#include "platform/Form.h"

bool openWindow(const QString& name)
{
    // Each window of the program shows its default instance here.
    (void)name;
    return false;
}
