/*
 * Builds the QApplication first, then returns Startup::run's result as exit code.
 */
#include "screens/Startup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return Startup::run(app);
}
