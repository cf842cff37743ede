/*
 * Links two dialogs through the next one's finished signal.
 */
#include "screens/Handover.h"

#include <QDialog>

bool Handover::open(QDialog *from, QDialog *next, std::function<void()> onReturn)
{
    if (!from->isVisible()) {
        delete next;
        return false;
    }
    QObject::connect(next, &QDialog::finished, from, [next, onReturn = std::move(onReturn)] {
        next->deleteLater();
        onReturn();
    });
    // Shown before the other hides, so there is no gap between them.
    next->show();
    from->hide();
    return true;
}
