/*
 * Checks the operator's entries and hands over to the table screen. OK runs checkOnce(), which
 * lets one check through at a time to checkPasswd(); that reads the setting again and acts on the
 * verdict. An accepted login opens the tables and leaves returnFromTables() to be called when they
 * are done. An unusable setting is reported when it is read and again on each OK that could not be
 * checked.
 */
#include "screens/login.h"

#include "screens/Handover.h"
#include "screens/Notice.h"
#include "screens/ScreenForm.h"
#include "screens/selectTable.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>

login::login(QWidget *parent, const char *name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    ScreenForm::begin(this, name, "login", modal);

    textLabel1 = ScreenForm::place<QLabel>(this, "textLabel1", QRect(170, 80, 230, 50));
    textLabel1->setFrameShape(QFrame::NoFrame);
    textLabel1->setFrameShadow(QFrame::Plain);
    textLabel2 = ScreenForm::place<QLabel>(this, "textLabel2", QRect(160, 160, 61, 20));
    textLabel3 = ScreenForm::place<QLabel>(this, "textLabel3", QRect(160, 210, 61, 20));
    userEdit = ScreenForm::place<QLineEdit>(this, "userEdit", QRect(300, 160, 106, 22));
    passwdEdit = ScreenForm::place<QLineEdit>(this, "passwdEdit", QRect(300, 210, 106, 22));
    passwdEdit->setEchoMode(QLineEdit::Password);
    cancelButton = ScreenForm::place<QPushButton>(this, "cancelButton", QRect(300, 270, 85, 27));
    okButton = ScreenForm::place<QPushButton>(this, "okButton", QRect(160, 270, 85, 27));

    languageChange();
    ScreenForm::setInitialSize(this);

    connect(cancelButton, &QPushButton::clicked, this, &login::reject);
    // OK goes through checkOnce(); checkPasswd() called directly has no guard against a second
    // check.
    connect(okButton, &QPushButton::clicked, this, &login::checkOnce);

    setTabOrder(userEdit, passwdEdit);
    setTabOrder(passwdEdit, okButton);
    setTabOrder(okButton, cancelButton);

    followSetting(OperatorCredentials::defaultPath());
}

login::~login() = default;

void login::followSetting(const QString &path)
{
    m_credentials = OperatorCredentials::loadOrCreate(path);
    // Waits for the event loop: the constructor calls this too, and the notice should not open
    // over a screen that is still being built.
    if (!m_credentials.isUsable())
        QTimer::singleShot(0, this, &login::reportUnusableCredentials);
}

void login::reportUnusableCredentials()
{
    // Asked again, because the setting may have been read anew, and be usable, since the timer was
    // started.
    if (!m_credentials.isUsable())
        Notice::warn(this, QStringLiteral("credentialsNotice"), windowTitle(),
                     m_credentials.message(), m_credentials.detail());
}

void login::checkPasswd()
{
    // Reads the same path again, so a changed user name or password counts from the next OK,
    // without a restart.
    m_credentials = OperatorCredentials::loadOrCreate(m_credentials.path());
    switch (m_credentials.check(userEdit->text(), passwdEdit->text())) {
    case OperatorCredentials::Verdict::Accepted: {
        auto *tables = new selectTable;
        tables->setOperatorName(userEdit->text());
        // Without a journal the tables are opened all the same, with none set.
        if (m_journal)
            tables->setJournal(m_journal);
        Handover::open(this, tables, [this] { returnFromTables(); });
        break;
    }
    // Wrong entries bring no message: the screen stays as it is, with both fields still filled.
    case OperatorCredentials::Verdict::Refused:
        break;
    case OperatorCredentials::Verdict::NotChecked:
        reportUnusableCredentials();
        break;
    }
}

void login::returnFromTables()
{
    // Only the password is emptied; the user name stays for the next login.
    passwdEdit->clear();
    show();
    // Reads the setting once more, so one that became unusable meanwhile is reported now and not
    // first on the next OK.
    followSetting(m_credentials.path());
}

void login::checkOnce()
{
    // A check takes a moment; an OK pressed meanwhile starts no second one.
    if (m_checking)
        return;
    // Sets the flag back to false on every way out of this function, an exception included; left
    // true, it would make OK do nothing from then on.
    const QScopedValueRollback<bool> checking(m_checking, true);
    checkPasswd();
}

void login::languageChange()
{
    setWindowTitle(tr("电子点菜登录界面"));
    textLabel1->setText(tr("<p align=\"center\"><u><h1><b>电子点菜登录</b></h1></u></p>"));
    textLabel2->setText(tr("用户名："));
    textLabel3->setText(tr("密  码："));
    cancelButton->setText(tr("取  消"));
    okButton->setText(tr("确  定"));
}
