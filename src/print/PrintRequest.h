#pragma once

#include "print/PrintJobOptions.h"

#include <QPageLayout>
#include <QString>

// Where a printout goes and on what paper: a CUPS queue or a PDF file. A
// value, made where the print is asked for and handed to the thread that
// prints.
struct PrintRequest {
    QByteArray server;
    // One of the two; the file when both are set.
    QString queue;
    QString file;
    QPageLayout page;
    int resolution = 1200;
    // As the print dialog chose them (copies, sides, the driver's own).
    PrintJobOptions options;

    static PrintRequest toFile(const QString &file, const QPageLayout &page);
    static PrintRequest toQueue(const QString &queue, const QPageLayout &page);
};
