#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QTimer>

#include <optional>

// The printing side of the test printer: takes whole ESC/POS commands in the
// order received and processes them as a receipt printer does, one after
// another, stopping while it is offline (paper out, cover open) and going
// on where it stopped once it is online again. Text prints line by line
// across the paper's width in dots (384 for 58 mm, 576 for 80 mm; a line
// that overflows goes on to the next, as printers wrap it), single-byte
// outside Chinese mode and GB18030 inside it (FS & … FS .), decoded to
// Unicode by Qt's ICU converter; GS v 0 images are kept as pictures. At each
// cut the ticket is handed back into the folder as NNNN.txt (UTF-8, one
// printed line a line) with its images as NNNN-K.png; what was printed but
// not cut when a connection's data is all processed comes back as
// NNNN-uncut.txt. GS r is answered when its turn comes; the real-time
// status (DLE EOT) is answered by the port at once from status().
// Single-threaded; a file that cannot be written is reported as an event.
class PrintMechanism : public QObject
{
    Q_OBJECT

public:
    PrintMechanism(const QString &folder, int paperDots, QObject *parent = nullptr);

    // One whole command, as EscPosSplitter cut it.
    void receive(const QByteArray &command);
    // The connection whose commands were received so far has ended: what it
    // left uncut is handed back once they are all processed.
    void endOfConnection();
    // The data received but not yet processed is lost, as when a printer's
    // connection is reset.
    void discardUnprocessed();

    // The answer to DLE EOT n (n = 1 to 4), from the printer's state now.
    std::optional<char> status(int n) const;
    bool offline() const { return m_paperOut || m_coverOpen; }

    void setPaperOut(bool out);
    // The paper ends once this many more lines have been printed.
    void runOutAfterLines(int lines);
    void setCoverOpen(bool open);
    // How long the printing of one line takes; 0 prints at once.
    void setLineMilliseconds(int milliseconds) { m_lineMilliseconds = milliseconds; }

signals:
    // The answer to a GS r of the connection that is open now.
    void transmit(const QByteArray &answer);
    void linePrinted();
    // NNNN.txt after a cut, NNNN-uncut.txt, or a file that could not be written.
    void happened(const QString &text);

private:
    void process();
    void resume();
    void execute(const QByteArray &command);
    void executeEsc(const QByteArray &command);
    void executeGs(const QByteArray &command);
    void executeText(const QByteArray &text);
    void answerTransmitStatus(int n);
    void printCharacter(const QString &character, int dots);
    void printLine();
    void addImage(const QByteArray &command);
    void endImage();
    void cut();
    void handBack(const QString &suffix);
    void reset();
    int characterDots(bool wide) const;

    QString m_folder;
    int m_paperDots;
    QQueue<QByteArray> m_received;
    int m_endsQueued = 0;
    QTimer m_lineTimer;
    int m_lineMilliseconds = 0;
    bool m_paperOut = false;
    bool m_coverOpen = false;
    int m_linesUntilPaperEnd = -1;

    // Print modes, as ESC @ sets them.
    bool m_chinese = false;
    bool m_fontB = false;
    int m_widthTimes = 1;
    int m_justification = 0;
    QByteArray m_partialCharacter;
    QStringDecoder m_gb18030 {"GB18030"};
    QStringDecoder m_codePage {"IBM437"};

    // The ticket on the paper since the last cut.
    QString m_line;
    int m_lineDots = 0;
    QStringList m_lines;
    QList<QImage> m_bands;
    QList<QImage> m_images;
    int m_ticketNumber = 1;
};
