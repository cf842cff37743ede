/*
 * Builds message boxes and opens them without waiting for an answer. The public calls all go
 * through make(), which sets what the boxes share but adds no button and opens nothing. show()
 * then adds a single OK button, while offer() adds its own pair. A caller gets the box already
 * open, so it learns the choice from the box's signals, and the pointer is good only until the box
 * closes.
 */
#include "screens/Notice.h"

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

QMessageBox *Notice::offer(QWidget *parent, const QString &objectName, const QString &title,
                           const QString &text, const QString &detail, const QString &accept,
                           const QString &decline)
{
    // The buttons are all in place before the box opens: opening picks the
    // button that Escape presses.
    QMessageBox *box = make(QMessageBox::Warning, parent, objectName, title, text, detail);
    box->setStandardButtons(QMessageBox::Save | QMessageBox::Cancel);
    // button() finds only buttons that the box already has, so the standard buttons must be set
    // before their texts.
    box->button(QMessageBox::Save)->setText(accept);
    box->button(QMessageBox::Cancel)->setText(decline);
    box->setDefaultButton(QMessageBox::Save);
    box->setEscapeButton(QMessageBox::Cancel);
    box->open();
    return box;
}

QMessageBox *Notice::make(QMessageBox::Icon icon, QWidget *parent, const QString &objectName,
                          const QString &title, const QString &text, const QString &detail)
{
    auto *box = new QMessageBox(icon, title, text, QMessageBox::NoButton, parent);
    // An empty detail gives the box no details button.
    box->setDetailedText(detail);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

QMessageBox *Notice::show(QMessageBox::Icon icon, QWidget *parent, const QString &objectName,
                          const QString &title, const QString &text, const QString &detail)
{
    QMessageBox *box = make(icon, parent, objectName, title, text, detail);
    box->setStandardButtons(QMessageBox::Ok);
    box->button(QMessageBox::Ok)->setText(QCoreApplication::translate("Notice", "知道了"));
    box->open();
    return box;
}
