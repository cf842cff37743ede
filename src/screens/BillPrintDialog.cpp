#include "screens/BillPrintDialog.h"

#include "print/BillPrinter.h"
#include "print/PrintQueue.h"
#include "print/PrintThreads.h"
#include "screens/PrintSettings.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

BillPrintDialog::BillPrintDialog(const Bill &bill, QPrinter *printer, HungPrintSystemGuard &guard,
                                 QWidget *parent)
    : QPrintDialog(prepared(printer, bill), parent)
    , m_guard(guard)
{
    setObjectName(QStringLiteral("printDialog"));
    if (auto *properties = findChild<QPushButton *>(QStringLiteral("properties"))) {
        // Qt's dialog makes the properties as the button is clicked, from
        // what libcups says of the printer then.
        connect(properties, &QPushButton::pressed, this,
                [this] { m_blindWhenPressed = !printerKnown(); });
        connect(properties, &QPushButton::clicked, this,
                [this] { (m_blindWhenPressed ? m_propertiesBlind : m_paperChosen) = true; });
    }
    connect(&m_asking, &QFutureWatcher<Problem>::finished, this,
            [this] { answered(m_asking.result()); });
}

// The dialog takes its choices from the printer when it is made.
QPrinter *BillPrintDialog::prepared(QPrinter *printer, const Bill &bill)
{
    printer->setDocName(BillPrinter::documentName(bill));
    // A PDF name switches the printer to a file; choosing a printer below
    // switches it back and keeps the name for the dialog to propose.
    printer->setOutputFileName(BillPrinter::proposedFile(bill));
    PrintSettings().preselect(printer);
    return printer;
}

void BillPrintDialog::accept()
{
    if (m_asking.isRunning())
        return;
    setCursor(Qt::BusyCursor);
    m_asking.setFuture(PrintThreads::run(
        [server = m_guard.server()] { return PrintQueue::silence(server); }));
}

void BillPrintDialog::answered(const Problem &silence)
{
    unsetCursor();
    m_silence = silence;
    if (!silence.isEmpty()) {
        reject();
        return;
    }
    // Qt's dialog asks CUPS about the chosen printer as it is accepted, and
    // CUPS has just answered.
    m_guard.answersAgain();
    QPrintDialog::accept();
}

void BillPrintDialog::done(int result)
{
    if (result == QDialog::Accepted && !mayReplace(printer()->outputFileName()))
        return;
    if (result == QDialog::Accepted && m_propertiesBlind)
        PrintSettings().choosePaper(printer());
    else if (result == QDialog::Accepted && !m_paperChosen)
        PrintSettings().restorePaper(printer());
    m_guard.stop();
    QPrintDialog::done(result);
}

// Whether libcups knows the printer chosen in the dialog now: not while the
// print system is silent (the guard points libcups elsewhere) or down.
bool BillPrintDialog::printerKnown() const
{
    const auto *printers = findChild<QComboBox *>(QStringLiteral("printers"));
    return !printers || !QPrinterInfo::printerInfo(printers->currentText()).isNull();
}

bool BillPrintDialog::mayReplace(const QString &file)
{
    if (!QFileInfo(file).isFile())
        return true;
    // Named as the operator chose it; the whole path is in the details.
    QMessageBox question(QMessageBox::Question, windowTitle(),
                         tr("文件 %1 已经有了。要用这张账单替换它吗？").arg(QFileInfo(file).fileName()),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setDetailedText(QDir::toNativeSeparators(file));
    question.setObjectName(QStringLiteral("replaceQuestion"));
    question.setDefaultButton(QMessageBox::No);
    question.button(QMessageBox::Yes)->setText(tr("替换"));
    question.button(QMessageBox::No)->setText(tr("不替换"));
    return question.exec() == QMessageBox::Yes;
}
