#include "Handover.h"

#include <QDialog>

void Handover::open(QDialog *from, QDialog *next, std::function<void()> onReturn)
{
    QObject::connect(next, &QDialog::finished, from, [next, onReturn = std::move(onReturn)] {
        next->deleteLater();
        onReturn();
    });
    next->show();
    from->hide();
}
