#include "endorder.h"

#include "Notice.h"
#include "OrderJournal.h"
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

    m_printing = new BillPrintFlow(this, printRecord());
    connect(printBtn, &QPushButton::clicked, this, &endOrder::printBill);
}

endOrder::~endOrder() = default;

void endOrder::setBill(const Bill &bill)
{
    m_bill = bill;
    m_printing->setRecord(printRecord());
    tableNum->setText(QString::number(bill.table));
    tableCount->setText(QString::number(bill.total));
    setAccessibleDescription(Tables::name(bill.table));
}

void endOrder::printBill()
{
    m_printing->start(m_bill);
}

void endOrder::printOn(QPrinter *printer)
{
    m_printing->print(m_bill, PrintRequest::from(*printer));
}

// The journal is told what became of the bill even after the operator has
// left this screen: sent when CUPS took it, printed when CUPS says the job
// completed (a file at once), or why not.
BillPrintFlow::Record endOrder::printRecord()
{
    const QPointer<endOrder> screen(this);
    const qint64 order = m_bill.orderId;
    auto record = [screen, order](const std::function<bool(OrderJournal &, QString *)> &write) {
        QString error;
        if (order > 0 && !write(OrderJournal::terminal(), &error))
            Notice::warn(screen, QStringLiteral("journalNotice"), tr("结束点菜界面"),
                         tr("账单打印的结果没有记进点菜记录：%1").arg(error));
    };
    return {
        [record, order](const QString &where, int job) {
            record([&](OrderJournal &journal, QString *error) {
                return job == 0 ? journal.markPrinted(order, where, error)
                                : journal.markSent(order, where, job, error);
            });
        },
        [record, order](const QString &queue, int) {
            record([&](OrderJournal &journal, QString *error) { return journal.markPrinted(order, queue, error); });
        },
        [record, order](const QString &where, const QString &why) {
            record([&](OrderJournal &journal, QString *error) {
                return journal.markPrintFailed(order, where, why, error);
            });
        },
    };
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
