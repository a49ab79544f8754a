// The program's own start-up, line for line as in Project1.cpp, stopping
// at the first paint of the title screen (offscreen, callgrind).
#include "FirstPaint.h"

#include "screens/Program.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    StopAtFirstPaint stop;
    Program program;
    program.desk.OnEnd = [] { QCoreApplication::quit(); };
    program.start();
    return QApplication::exec();
}
