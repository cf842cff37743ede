#include "Startup.h"

#include "login.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int Startup::run(QApplication &app)
{
    // Screens hand over to each other by hiding; only rejecting the login
    // screen (Cancel, Escape, its window's close button) ends the program.
    app.setQuitOnLastWindowClosed(false);

    // The screens speak Chinese whatever the locale; so do Qt's own dialogs
    // (printing, questions) when their translation is installed.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);

    login screen;
    QObject::connect(&screen, &QDialog::rejected, &app, &QCoreApplication::quit);
    screen.show();
    return app.exec();
}
