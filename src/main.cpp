#include "login.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Screens hand over to each other by hiding; only rejecting the login
    // screen (Cancel, Escape, its window's close button) ends the program.
    app.setQuitOnLastWindowClosed(false);

    login screen;
    QObject::connect(&screen, &QDialog::rejected, &app, &QCoreApplication::quit);
    screen.show();
    return app.exec();
}
