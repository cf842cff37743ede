// quorin-report with its printouts: quorin-report runs this program in its
// place when it is asked to print (--print, --pdf, --reprint), so that
// quorin-report itself needs neither Qt Gui nor X. Installed in Quorin's
// libexec folder, not for running by hand.

#include "tools/ReportCommand.h"

#include <QGuiApplication>

namespace {

// Qt's own handler, which still says what keeps Qt from starting at all.
QtMessageHandler qtHandler = nullptr;

// What Qt misses while it starts drawing (a runtime folder, under cron or
// su, which it reports as a critical message where it cannot make one) is
// nothing to a printout; the tool's own messages stay the only ones. A
// failure that ends the tool (a platform given with -platform that cannot
// start) is still said, or the tool would end without a word.
void unsaid(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg)
        qtHandler(type, context, text);
}

} // namespace

int main(int argc, char **argv)
{
    // Laying out a printout needs fonts, and so a GUI application. It is
    // drawn, never shown, so always off screen: the platform of a desktop
    // that the environment names would end the tool where no display
    // answers (a cron job, a login over ssh).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qtHandler = qInstallMessageHandler(unsaid);
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(qtHandler);
    return ReportCommand::run(app.arguments());
}
