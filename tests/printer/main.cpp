// quorin-test-printer: a network receipt printer for the tests, on
// 127.0.0.1. It speaks ESC/POS (PrintMechanism, PrinterPort), hands back
// each printed ticket into the folder it is given, and takes its faults as
// lines on standard input, answering each with "ok …" or "error …" on
// standard output, where its events (listening PORT, connected, ticket PATH,
// uncut PATH, disconnected) go too. It ends when standard input closes, so
// it never outlives the test that started it.
//
//   paper-out | paper-out-after LINES | paper-in | cover-open | cover-close
//   silent | answer | drop-after LINES | refuse | accept | line-ms MS |
//   babble HEX | quiet | quit

#include "PrintMechanism.h"
#include "PrinterPort.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

// Writes answers and events alike, adding the newline itself, so callers pass one line without its
// end.
void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    // On a pipe stdout is buffered in blocks: without the flush, a test waiting for an answer
    // would wait on.
    std::fflush(stdout);
}

// Carries out one command line and returns its answer for the caller to write. Each verb is
// matched along with its word count, so "refuse now" or a missing number falls through to the
// unknown command error and changes nothing.
QString obey(const QString &line, PrintMechanism &mechanism, PrinterPort &port)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("error empty command");
    const QString &verb = words.first();
    // Used again for babble's hex byte: a failed conversion returns 0, which would pass the test
    // for being under 256, so "babble zz" is turned down by this flag and "babble 1FF" (511) by
    // the range.
    bool numberOk = false;
    const int number = words.value(1).toInt(&numberOk);
    // A lone verb has no second word: value(1) is then empty and fails to convert. 0 counts as a
    // number here; drop-after also asks for more than 0.
    const bool counted = words.size() == 2 && numberOk && number >= 0;
    QString error;
    if (verb == QLatin1String("paper-out") && words.size() == 1)
        mechanism.setPaperOut(true);
    else if (verb == QLatin1String("paper-out-after") && counted)
        mechanism.runOutAfterLines(number);
    else if (verb == QLatin1String("paper-in") && words.size() == 1)
        mechanism.setPaperOut(false);
    else if (verb == QLatin1String("cover-open") && words.size() == 1)
        mechanism.setCoverOpen(true);
    else if (verb == QLatin1String("cover-close") && words.size() == 1)
        mechanism.setCoverOpen(false);
    else if (verb == QLatin1String("silent") && words.size() == 1)
        port.setSilent(true);
    else if (verb == QLatin1String("answer") && words.size() == 1)
        port.setSilent(false);
    else if (verb == QLatin1String("drop-after") && counted && number > 0)
        port.dropAfterLines(number);
    else if (verb == QLatin1String("refuse") && words.size() == 1)
        port.setRefusing(true, &error);
    else if (verb == QLatin1String("accept") && words.size() == 1) {
        // Listening again can fail, and the answer then carries the reason.
        if (!port.setRefusing(false, &error))
            return QStringLiteral("error ") + error;
    } else if (verb == QLatin1String("babble") && words.size() == 2 && words.at(1).toUInt(&numberOk, 16) < 256
               && numberOk)
        port.setBabble(char(words.at(1).toUInt(nullptr, 16)));
    else if (verb == QLatin1String("quiet") && words.size() == 1)
        port.setBabble(std::nullopt);
    else if (verb == QLatin1String("line-ms") && counted)
        mechanism.setLineMilliseconds(number);
    else if (verb == QLatin1String("quit") && words.size() == 1)
        QCoreApplication::quit();
    else
        return QStringLiteral("error unknown command: ") + line;
    // Reached for "quit" too: quitting ends the event loop, not this call, so its "ok" is still
    // written.
    return QStringLiteral("ok ") + line;
}

}

// Exits with 2 for bad arguments, 1 when it cannot listen, and 0 after "quit" or the end of
// standard input.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("An ESC/POS receipt printer on 127.0.0.1 for the tests."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("The port, 0 for a free one."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption folderOption(QStringLiteral("folder"), QStringLiteral("Where printed tickets go."),
                                          QStringLiteral("folder"));
    const QCommandLineOption paperOption(QStringLiteral("paper"), QStringLiteral("58 or 80 (mm)."),
                                         QStringLiteral("mm"), QStringLiteral("80"));
    parser.addOptions({portOption, folderOption, paperOption});
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    const QString paper = parser.value(paperOption);
    const QString folder = parser.value(folderOption);
    // The range is checked before the port is narrowed to 16 bits, where 65536 would turn into 0
    // and mean a free port. An empty folder needs its own check because QDir takes an empty path
    // as the current directory.
    if (!portOk || port > 65535 || (paper != QLatin1String("58") && paper != QLatin1String("80"))
        || folder.isEmpty() || !QDir(folder).exists()) {
        std::fputs("quorin-test-printer: give --folder of an existing folder, --port 0-65535, --paper 58|80\n", stderr);
        return 2;
    }

    // 384 dots across 58 mm paper, 576 across 80 mm, at 8 dots a millimetre.
    PrintMechanism mechanism(folder, paper == QLatin1String("58") ? 384 : 576);
    // Declared after the mechanism, so it is destroyed first and its pointer to the mechanism
    // stays valid throughout.
    PrinterPort printerPort(&mechanism);
    QObject::connect(&mechanism, &PrintMechanism::happened, &say);
    QObject::connect(&printerPort, &PrinterPort::happened, &say);
    QString error;
    if (!printerPort.listen(quint16(port), &error)) {
        std::fputs(qPrintable(QStringLiteral("quorin-test-printer: cannot listen: %1\n").arg(error)), stderr);
        return 1;
    }
    // Asks the port object, since with --port 0 the number given is not the one in use.
    say(QStringLiteral("listening %1").arg(printerPort.port()));

    // Keeps an unfinished line between reads: after "paper-out\nref", "ref" stays here until
    // "use\n" arrives.
    QByteArray control;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        // One read for each activation, so it does not block; input left over activates the
        // notifier again.
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // End of input and a failed read both end the program. The notifier is switched off
        // because a closed input stays readable and would keep firing.
        if (got <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        control.append(buffer, got);
        qsizetype end;
        while ((end = control.indexOf('\n')) >= 0) {
            // A blank line is passed on as well, so each line sent gets exactly one answer.
            const QString line = QString::fromUtf8(control.left(end)).trimmed();
            control.remove(0, end + 1);
            say(obey(line, mechanism, printerPort));
        }
    });
    return app.exec();
}
