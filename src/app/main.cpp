/*
 * Exits with 1 when startProgram fails, otherwise runs the event loop.
 */
#include "app/Session.h"
#include "platform/Application.h"

int main(int argc, char** argv)
{
    Application app(argc, argv);
    if (!startProgram())
        return 1;
    return app.exec();
}
