/*
 * Sets a screen's name, modality and input guard, and its first size.
 */
#include "screens/ScreenForm.h"

#include "screens/InputGuard.h"

void ScreenForm::begin(QDialog *screen, const char *name, const char *className, bool modal)
{
    screen->setObjectName(QLatin1String(name ? name : className));
    screen->setModal(modal);
    InputGuard::watch(screen);
}

void ScreenForm::setInitialSize(QDialog *screen)
{
    // A hint of 720 x 400 gives 720 x 480.
    const QSize hint = screen->minimumSizeHint();
    screen->resize(hint.width() > 599 ? hint.width() : 600,
                   hint.height() > 479 ? hint.height() : 480);
}
