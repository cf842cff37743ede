#include "Notice.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

QMessageBox *Notice::warn(QWidget *parent, const QString &objectName, const QString &title,
                          const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box->setObjectName(objectName);
    box->button(QMessageBox::Ok)->setText(QCoreApplication::translate("Notice", "知道了"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}
