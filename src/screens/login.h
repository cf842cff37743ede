#pragma once

#include "settings/OperatorCredentials.h"

#include <QDialog>

class JournalService;
class QLabel;
class QLineEdit;
class QPushButton;

// The first screen: the operator's user name and password.
class login : public QDialog
{
    Q_OBJECT

public:
    explicit login(QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,
                   Qt::WindowFlags fl = {});
    ~login() override;

    QLabel *textLabel1;
    QLabel *textLabel2;
    QLabel *textLabel3;
    QLineEdit *userEdit;
    QLineEdit *passwdEdit;
    QPushButton *cancelButton;
    QPushButton *okButton;

    // Checks the entries against the setting at `path` (the user's own when
    // the screen is built): read now, and written with the delivered login
    // when missing; read again on every OK and whenever the screen comes back.
    void followSetting(const QString &path);
    const OperatorCredentials &credentials() const { return m_credentials; }
    // The journal that the screens after this one take orders from.
    void setJournal(JournalService *journal) { m_journal = journal; }

public slots:
    virtual void checkPasswd();

protected slots:
    virtual void languageChange();

private:
    void reportUnusableCredentials();
    void checkOnce();
    void returnFromTables();

    OperatorCredentials m_credentials;
    JournalService *m_journal = nullptr;
    bool m_checking = false;
};
