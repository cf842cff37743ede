#pragma once

#include "Bill.h"

#include <QPrintDialog>

// The system print dialog for one bill. It offers the printer and paper of
// the last bill first (or the system's default printer), proposes a file
// named after the bill in the documents folder, and asks before a file that
// exists is replaced.
class BillPrintDialog : public QPrintDialog
{
    Q_OBJECT

public:
    BillPrintDialog(const Bill &bill, QPrinter *printer, QWidget *parent = nullptr);

    void done(int result) override;

private:
    static QPrinter *prepared(QPrinter *printer, const Bill &bill);
    // True unless `file` is a file that exists and the operator keeps it.
    bool mayReplace(const QString &file);

    // Qt's dialog shows the paper only in the printer's properties, and on
    // accepting puts the queue's own default paper in place of the one it
    // was given, unless the operator chose one there.
    bool m_paperChosen = false;
};
