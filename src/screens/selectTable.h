#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

// The six tables of the restaurant, in two rows of three.
class selectTable : public QDialog
{
    Q_OBJECT

public:
    explicit selectTable(QWidget *parent = nullptr, const char *name = nullptr,
                         bool modal = false, Qt::WindowFlags fl = {});
    ~selectTable() override;

    QPushButton *tableBtn4;
    QPushButton *tableBtn5;
    QPushButton *tableBtn6;
    QLabel *textLabel4;
    QPushButton *tableBtn3;
    QPushButton *tableBtn2;
    QPushButton *tableBtn1;
    QPushButton *tableExit;

    // Who is logged in; each order records it.
    void setOperatorName(const QString &name) { m_operatorName = name; }

public slots:
    virtual void btn1order();
    virtual void btn2order();
    virtual void btn3order();
    virtual void btn4order();
    virtual void btn5order();
    virtual void btn6order();

protected slots:
    virtual void languageChange();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void takeOrder(int table);
    QPushButton *tableButton(int table) const;
    // Marks the tables whose order was left unfinished, and those that
    // another terminal has open.
    void markTables();

    QString m_operatorName;
    QTimer *m_markTimer;
    bool m_journalProblemShown = false;
};
