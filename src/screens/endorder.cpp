/*
 * Shows a bill's table and total and prints it on request. setOrder() is the way in for an order:
 * it keeps the order, shows its bill and reports refused records. Printing is left to the
 * BillPrintFlow, which gets the bill with each start and reports back through the callbacks of
 * printRecord(). Those callbacks write the outcome to the order, so they have to be renewed
 * whenever the order changes.
 */
#include "screens/endorder.h"

#include "order/Tables.h"
#include "screens/Notice.h"
#include "screens/PrinterRequest.h"
#include "screens/ScreenForm.h"
#include "service/Order.h"
#include "settings/ScreenGuidance.h"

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

    // Needs the children in place, because it sets their texts.
    languageChange();
    ScreenForm::setInitialSize(this);

    // No order is set yet, so these first callbacks record nothing; setBill() replaces them.
    m_printing = new BillPrintFlow(this, printRecord());
    connect(printBtn, &QPushButton::clicked, this, &endOrder::printBill);
}

endOrder::~endOrder() = default;

void endOrder::setBill(const Bill &bill)
{
    m_bill = bill;
    // The callbacks hold the order that was set when they were made, so new ones are needed for
    // the order of this bill.
    m_printing->setRecord(printRecord());
    tableNum->setText(QString::number(bill.table));
    tableCount->setText(QString::number(bill.total));
    setAccessibleDescription(Tables::name(bill.table));
}

void endOrder::setOrder(std::shared_ptr<Order> order)
{
    // Must come before setBill(), which makes callbacks from m_order: the other way round they
    // would record with the previous order, or with none. The order must not be null, as its bill
    // is read at once.
    m_order = std::move(order);
    setBill(m_order->bill());
    connect(m_order.get(), &Order::refused, this, [this](const QString &text, const QString &detail) {
        Notice::warn(this, QStringLiteral("journalNotice"), windowTitle(),
                     tr("账单打印的结果没有记进点菜记录：%1").arg(text), detail);
    });
}

void endOrder::printBill()
{
    m_printing->start(m_bill);
}

void endOrder::printOn(QPrinter *printer)
{
    // Everything the printing needs from the printer is read into the request here, before print()
    // is called.
    m_printing->print(m_bill, PrinterRequest::from(*printer));
}

// The journal is told, through the order, what became of the bill even
// after the operator has left this screen: sent when CUPS took it, printed
// when CUPS says the job completed (a file at once), or why not.
BillPrintFlow::Record endOrder::printRecord()
{
    // A bill shown without its order records nothing.
    const std::shared_ptr<Order> order = m_order;
    // Each callback holds its own share of the order, which therefore lives as long as the
    // callbacks do, even if this screen is destroyed first.
    return {
        [order](const QString &where, int job) {
            // Job 0 means that there is no job to follow, so the bill counts as printed at once.
            // With job 17 it is recorded as sent, and the next callback records it as printed
            // later.
            if (order && job == 0)
                order->recordBill(OrderStep::printed(where));
            else if (order)
                order->recordBill(OrderStep::sent(where, job));
        },
        [order](const QString &queue, int) {
            if (order)
                order->recordBill(OrderStep::printed(queue));
        },
        [order](const QString &where, const QString &why) {
            // Unlike the other two, this records the reason along with the place.
            if (order)
                order->recordBill(OrderStep::printFailed(where, why));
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
    // Null when the guidance was off as the screen was built; turning it on later adds no hint
    // here.
    if (nextHint)
        nextHint->setText(tr("按 Esc 或关闭窗口，回到选桌界面，接待下一桌"));
}
