#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// A warning that does not block the event loop: it opens over its parent and
// deletes itself when the operator closes it. `text` says in the operator's
// words what happened and what to do; `detail` (paths, the system's or the
// server's own words) waits behind the box's details button, for whoever
// repairs the terminal.
class Notice
{
public:
    static QMessageBox *warn(QWidget *parent, const QString &objectName, const QString &title,
                             const QString &text, const QString &detail = QString());
    // The same for news that is not a fault.
    static QMessageBox *inform(QWidget *parent, const QString &objectName, const QString &title,
                               const QString &text, const QString &detail = QString());
    // A warning that offers a way on: `accept` (the default button, the box's
    // Save) or `decline` (its Cancel, which Escape and closing the box choose).
    static QMessageBox *offer(QWidget *parent, const QString &objectName, const QString &title,
                              const QString &text, const QString &detail, const QString &accept,
                              const QString &decline);

private:
    static QMessageBox *make(QMessageBox::Icon icon, QWidget *parent, const QString &objectName,
                             const QString &title, const QString &text, const QString &detail);
    static QMessageBox *show(QMessageBox::Icon icon, QWidget *parent, const QString &objectName,
                             const QString &title, const QString &text, const QString &detail);
};
