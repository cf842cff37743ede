#pragma once

#include <QDialog>

class JournalService;
class QLabel;
class QPushButton;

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
    // The journal whose orders the tables open, and whose board they show.
    void setJournal(JournalService *journal);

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
    // Marks a table whose order was left unfinished, or that another
    // terminal has open.
    void markTable(int table);
    void showJournalProblem();

    QString m_operatorName;
    JournalService *m_journal = nullptr;
    // A table's order is being taken; other tables wait.
    bool m_taking = false;
    bool m_journalProblemShown = false;
};
