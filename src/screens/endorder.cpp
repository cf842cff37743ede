#include "endorder.h"

#include "BillPrintDialog.h"
#include "BillPrinter.h"
#include "Notice.h"
#include "PrintSettings.h"
#include "OrderJournal.h"
#include "PrintWatch.h"
#include "ScreenForm.h"
#include "ScreenGuidance.h"
#include "Tables.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>

endOrder::endOrder(QWidget *parent, const char *name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    ScreenForm::begin(this, name, "endOrder", modal);

    textLabel1 = ScreenForm::place<QLabel>(this, "textLabel1", QRect(80, 60, 110, 40));
    textLabel2_2 = ScreenForm::place<QLabel>(this, "textLabel2_2", QRect(250, 60, 130, 40));
    tableNum = ScreenForm::place<QLineEdit>(this, "tableNum", QRect(190, 60, 50, 41));
    tableNum->setReadOnly(true);
    textLabel3 = ScreenForm::place<QLabel>(this, "textLabel3", QRect(140, 140, 270, 51));
    tableCount = ScreenForm::place<QLineEdit>(this, "tableCount", QRect(410, 140, 50, 50));
    tableCount->setReadOnly(true);
    textLabel4 = ScreenForm::place<QLabel>(this, "textLabel4", QRect(470, 140, 61, 51));
    textLabel5 = ScreenForm::place<QLabel>(this, "textLabel5", QRect(150, 240, 281, 51));
    printBtn = ScreenForm::place<QPushButton>(this, "printBtn", QRect(220, 350, 131, 31));
    // With the screens' guidance on, below everything else: how the next
    // table's order starts.
    if (ScreenGuidance::isOn()) {
        nextHint = ScreenForm::place<QLabel>(this, "nextHint", QRect(20, 420, 560, 30));
        nextHint->setAlignment(Qt::AlignCenter);
    }

    languageChange();
    ScreenForm::setInitialSize(this);

    connect(printBtn, &QPushButton::clicked, this, &endOrder::printBill);
}

endOrder::~endOrder() = default;

void endOrder::setBill(const Bill &bill)
{
    m_bill = bill;
    tableNum->setText(QString::number(bill.table));
    tableCount->setText(QString::number(bill.total));
    setAccessibleDescription(Tables::name(bill.table));
}

void endOrder::printBill()
{
    QPrinter printer(QPrinter::HighResolution);
    BillPrintDialog dialog(m_bill, &printer, this);
    if (dialog.exec() == QDialog::Accepted)
        printOn(&printer);
}

bool endOrder::printOn(QPrinter *printer)
{
    BillPrinter billPrinter(m_bill);
    if (!billPrinter.print(printer)) {
        Notice::warn(this, QStringLiteral("printNotice"), tr("账单没有打印出来"),
                     tr("账单没有打印出来：%1").arg(billPrinter.error()));
        return false;
    }
    PrintSettings().remember(*printer);
    recordPrinted(printer->outputFileName().isEmpty() ? printer->printerName()
                                                      : printer->outputFileName());
    Notice::inform(this, QStringLiteral("printDone"), tr("账单已送出"), billPrinter.outcome());
    if (billPrinter.job() > 0)
        watch(printer->printerName(), billPrinter.job(), printer->docName());
    return true;
}

void endOrder::recordPrinted(const QString &where)
{
    QString error;
    if (m_bill.orderId > 0 && !OrderJournal::terminal().markPrinted(m_bill.orderId, where, &error))
        Notice::warn(this, QStringLiteral("journalNotice"), windowTitle(),
                     tr("账单已经送出，但没有记进点菜记录：%1").arg(error));
}

// The watch outlives this screen, which the operator may leave at once; its
// message then opens on its own.
void endOrder::watch(const QString &queue, int job, const QString &title)
{
    auto *watch = new PrintWatch(queue, job, title, PrintWatch::defaultPatience,
                                 QCoreApplication::instance());
    connect(watch, &PrintWatch::trouble, watch, [screen = QPointer<endOrder>(this)](const QString &why) {
        Notice::warn(screen, QStringLiteral("printNotice"), tr("打印机有问题"), why);
    });
}

void endOrder::languageChange()
{
    setWindowTitle(tr("结束点菜界面"));
    textLabel1->setText(tr("<p align=\"center\"><h1><u><b><p align=\"center\">"
                           "亲爱的</p></b></u></h1></p>"));
    textLabel2_2->setText(tr("<p align=\"center\"><h1><u><b><p align=\"center\">"
                             "号桌顾客：</p></b></u></h1></p>"));
    textLabel3->setText(tr("<p align=\"center\"><h1><u><b><p align=\"center\">"
                           "您消费的总金额是：</p></b></u></h1></p>"));
    textLabel4->setText(tr("<p align=\"center\"><h1><u><b><p align=\"center\">"
                           "元</p></b></u></h1></p>"));
    textLabel5->setText(tr("<p align=\"center\"><h1><u><b><p align=\"center\">"
                           "祝您消费愉快！</p></b></u></h1></p>"));
    printBtn->setText(tr("打印账单"));
    if (nextHint)
        nextHint->setText(tr("按 Esc 或关闭窗口，回到选桌界面，接待下一桌"));
}
