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
    program.desk.OnEnd = [] { QCoreApplication::quit(); };
    program.start();
    return QApplication::exec();
}
