#pragma once

#include <QString>

class QMessageBox;
class QWidget;

// A warning that does not block the event loop: it opens over its parent and
// deletes itself when the operator closes it.
class Notice
{
public:
    static QMessageBox *warn(QWidget *parent, const QString &objectName, const QString &title,
                             const QString &text);
};
