#pragma once

#include "Bill.h"

#include <QCoreApplication>
#include <QString>

class QPagedPaintDevice;
class QPrinter;

// Prints a bill on a CUPS queue or into a PDF file and makes sure of the
// result: a queue that is stopped or refuses jobs gets nothing, what the
// print system answered is checked, and a file is written whole or not at
// all. The job and the file are named after the bill.
class BillPrinter
{
    Q_DECLARE_TR_FUNCTIONS(BillPrinter)

public:
    explicit BillPrinter(const Bill &bill);

    // 账单-3号桌-20261216-1805
    static QString documentName(const Bill &bill);
    // That name as a PDF in the documents folder (the home folder when
    // there is none).
    static QString proposedFile(const Bill &bill);

    // Prints on the queue that `printer` names, or into the PDF file it
    // names; on roll paper as one page as long as the bill. Returns whether
    // the bill was handed over; error() says why not. `printer` keeps the
    // paper it came with.
    bool print(QPrinter *printer);

    QString error() const { return m_error; }
    // Where the bill went, as a sentence for the operator.
    QString outcome() const { return m_outcome; }
    // The print system's number for the job; 0 for a file.
    int job() const { return m_job; }

private:
    bool printToFile(QPrinter *printer);
    bool printToQueue(QPrinter *printer);
    // Lays the bill out for `device`'s paper and paints it. A roll's page
    // is made as long as the bill, up to `longest` (in points) when given.
    bool paint(QPagedPaintDevice *device, qreal longest = 0);

    Bill m_bill;
    QString m_error;
    QString m_outcome;
    int m_job = 0;
};
