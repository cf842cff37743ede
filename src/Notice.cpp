/*
 * Shows a warning without blocking the caller: open() returns at once, and the box deletes itself
 * when closed.
 */
#include "Notice.h"

#include <QMessageBox>

QMessageBox *Notice::warn(QWidget *parent, const QString &objectName, const QString &title,
                          const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}
