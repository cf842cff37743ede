// Prints the takings of a day or a range of days from the order journal, as
// text or CSV, or on paper; `quorin-report --help` says how.

#include "tools/ReportCommand.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

namespace {

// Laying out a printout needs fonts, and so a GUI application. It is drawn,
// never shown, so always off screen: the platform of a desktop that the
// environment names would end the tool where no display answers (a cron
// job, a login over ssh).
bool needsFonts(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--print" || argument.startsWith("--pdf") || argument.startsWith("--reprint"))
            return true;
    }
    return false;
}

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
    std::unique_ptr<QCoreApplication> app;
    if (needsFonts(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qtHandler = qInstallMessageHandler(unsaid);
        app = std::make_unique<QGuiApplication>(argc, argv);
        qInstallMessageHandler(qtHandler);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    return ReportCommand::run(app->arguments());
}
