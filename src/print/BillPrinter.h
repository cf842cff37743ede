#pragma once

#include "order/Bill.h"
#include "print/BillPrint.h"
#include "core/Problem.h"
#include "print/PrintRequest.h"

#include <QCoreApplication>
#include <QString>

// Prints a bill on a CUPS queue or into a PDF file, checked as every
// printout is (DocumentPrinter). The job and the file are named after the
// bill. Needs no screen: it may print on any thread.
class BillPrinter
{
    Q_DECLARE_TR_FUNCTIONS(BillPrinter)

public:
    explicit BillPrinter(const Bill &bill, BillPrint print = BillPrint::Original);

    // 账单-三号桌-20261216-1805
    static QString documentName(const Bill &bill);
    // That name as a PDF in the documents folder (the home folder when
    // there is none).
    static QString proposedFile(const Bill &bill);

    // Returns whether the bill was handed over; error() says why not.
    bool print(const PrintRequest &request);

    Problem error() const { return m_error; }
    // Where the bill went, as a sentence for the operator.
    QString outcome() const { return m_outcome; }
    // The print system's number for the job; 0 for a file.
    int job() const { return m_job; }

private:
    Bill m_bill;
    BillPrint m_print;
    Problem m_error;
    QString m_outcome;
    int m_job = 0;
};
