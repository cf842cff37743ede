#pragma once

#include "order/Bill.h"
#include "print/HungPrintSystemGuard.h"
#include "core/Problem.h"

#include <QFutureWatcher>
#include <QPrintDialog>

// The system print dialog for one bill. It offers the printer and paper of
// the last bill first (or the system's default printer), proposes a file
// named after the bill in the documents folder, and asks before a file that
// exists is replaced. Qt's dialog asks CUPS about the chosen printer when
// it is accepted, so "打印" first makes sure, on a print thread, that CUPS
// answers; when it does not, the dialog closes unaccepted and silence()
// says why. Making the dialog, and choosing another printer or its
// properties, asks CUPS too: the guard, made before Qt's printer and the
// dialog, keeps a print system that has stopped answering from holding the
// screen meanwhile.
class BillPrintDialog : public QPrintDialog
{
    Q_OBJECT

public:
    BillPrintDialog(const Bill &bill, QPrinter *printer, HungPrintSystemGuard &guard,
                    QWidget *parent = nullptr);

    void accept() override;
    void done(int result) override;

    // Why the print system could not be asked, when the dialog closed for it.
    Problem silence() const { return m_silence; }

private:
    static QPrinter *prepared(QPrinter *printer, const Bill &bill);
    void answered(const Problem &silence);
    bool printerKnown() const;
    // True unless `file` is a file that exists and the operator keeps it.
    bool mayReplace(const QString &file);

    // Qt's dialog shows the paper only in the printer's properties, and on
    // accepting puts the queue's own default paper in place of the one it
    // was given, unless the operator chose one there.
    bool m_paperChosen = false;
    // Made while the print system was silent or down, the properties knew
    // none of the printer's papers, and Qt's dialog keeps them so for that
    // printer: what they hold is no choice, and the queue's own paper is
    // put back.
    bool m_propertiesBlind = false;
    bool m_blindWhenPressed = false;
    QFutureWatcher<Problem> m_asking;
    Problem m_silence;
    HungPrintSystemGuard &m_guard;
};
