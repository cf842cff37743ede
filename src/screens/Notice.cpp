#include "Notice.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

QMessageBox *Notice::warn(QWidget *parent, const QString &objectName, const QString &title,
                          const QString &text, const QString &detail)
{
    return show(QMessageBox::Warning, parent, objectName, title, text, detail);
}

QMessageBox *Notice::inform(QWidget *parent, const QString &objectName, const QString &title,
                            const QString &text, const QString &detail)
{
    return show(QMessageBox::Information, parent, objectName, title, text, detail);
}

QMessageBox *Notice::show(QMessageBox::Icon icon, QWidget *parent, const QString &objectName,
                          const QString &title, const QString &text, const QString &detail)
{
    auto *box = new QMessageBox(icon, title, text, QMessageBox::Ok, parent);
    box->setDetailedText(detail);
    box->setObjectName(objectName);
    box->button(QMessageBox::Ok)->setText(QCoreApplication::translate("Notice", "知道了"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}
