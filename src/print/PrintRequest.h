#pragma once

#include "PrintQueue.h"

#include <QPageLayout>
#include <QString>

class QPrinter;

// Where a printout goes and on what paper: a CUPS queue or a PDF file.
// Read from a QPrinter on the screen's thread, so that the printing itself
// can go on elsewhere without it.
struct PrintRequest {
    QByteArray server;
    // One of the two; the file when both are set.
    QString queue;
    QString file;
    QPageLayout page;
    int resolution = 1200;
    // As the print dialog chose them (copies, sides, the driver's own).
    PrintQueue::Options options;

    static PrintRequest from(const QPrinter &printer);
    static PrintRequest toFile(const QString &file, const QPageLayout &page);
    static PrintRequest toQueue(const QString &queue, const QPageLayout &page);
};
