// Start-up: the application object, then the thirteen screens in their
// order, then the event loop until the title screen is closed.
#include "screens/Program.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    Program program;
    program.desk.OnEnd = [] { QCoreApplication::quit(); };
    program.start();
    return QApplication::exec();
}
