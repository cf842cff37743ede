#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// A warning that does not block the event loop: it opens over its parent and
// deletes itself when the operator closes it.
class Notice
{
public:
    static QMessageBox *warn(QWidget *parent, const QString &objectName, const QString &title,
                             const QString &text);
    // The same for news that is not a fault.
    static QMessageBox *inform(QWidget *parent, const QString &objectName, const QString &title,
                               const QString &text);

private:
    static QMessageBox *show(QMessageBox::Icon icon, QWidget *parent, const QString &objectName,
                             const QString &title, const QString &text);
};
