#pragma once

#include "order/Bill.h"
#include "screens/BillPrintFlow.h"

#include <QDialog>

#include <memory>

class Order;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

// The closing screen of an order: greets the table's guest with the total.
class endOrder : public QDialog
{
    Q_OBJECT

public:
    explicit endOrder(QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,
                      Qt::WindowFlags fl = {});
    ~endOrder() override;

    QLabel *textLabel1;
    QLabel *textLabel2_2;
    QLineEdit *tableNum;
    QLabel *textLabel3;
    QLineEdit *tableCount;
    QLabel *textLabel4;
    QLabel *textLabel5;
    QPushButton *printBtn;
    // Only with the screens' guidance on.
    QLabel *nextHint = nullptr;

    void setBill(const Bill &bill);
    // The confirmed order whose bill this is; a print is recorded with it.
    void setOrder(std::shared_ptr<Order> order);
    const Bill &bill() const { return m_bill; }

    // "打印账单": the system print dialog, with the last printer and paper
    // chosen, then the bill on the chosen printer or in the chosen file;
    // when the print system does not answer, a PDF file instead.
    void printBill();
    // Prints on the queue or into the file that `printer` names, off the
    // screen's thread, and says where the bill went; a failure is shown
    // and changes nothing else. A job that a printer took is followed until
    // it is printed, and trouble with it is shown.
    void printOn(QPrinter *printer);
    // How the printing of the bill goes; it says when it has settled.
    BillPrintFlow *printing() const { return m_printing; }

protected slots:
    virtual void languageChange();

private:
    BillPrintFlow::Record printRecord();

    Bill m_bill;
    std::shared_ptr<Order> m_order;
    BillPrintFlow *m_printing = nullptr;
};
