// Start-up: the application object, then the thirteen screens in their
// order, then the event loop until the title screen is closed.
#include "screenkit/Fonts.h"
#include "screens/Program.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    Fonts::useOwnConfiguration(); // before Qt looks up any font
    QApplication application(argc, argv);
    Program program;
    // exit(), not quit(): quit() asks every window to close first, and the
    // desk answers a close request by closing only its active screen.
    program.desk.OnEnd = [] { QCoreApplication::exit(0); };
    program.start();
    return QApplication::exec();
}
