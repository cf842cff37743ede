#pragma once

#include "Bill.h"

#include <QDialog>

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
    const Bill &bill() const { return m_bill; }

    // "打印账单": the system print dialog, with the last printer and paper
    // chosen, then the bill on the chosen printer or in the chosen file.
    void printBill();
    // Prints on `printer` and says where the bill went; a failure is shown
    // and changes nothing else. A job that a printer took is followed until
    // it is printed, and trouble with it is shown.
    bool printOn(QPrinter *printer);

protected slots:
    virtual void languageChange();

private:
    // Tells the journal where the bill went.
    void recordPrinted(const QString &where);
    void watch(const QString &queue, int job, const QString &title);

    Bill m_bill;
};
