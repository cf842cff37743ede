#include "screens/LostWindows.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

bool LostWindows::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY)
        return false;
    const xcb_window_t destroyed = reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window;
    for (QWidget *screen : QApplication::topLevelWidgets()) {
        if (screen->internalWinId() == destroyed) {
            // Not inside the X event: closing may ask a question first.
            QTimer::singleShot(0, screen, [screen] { closeLost(screen); });
        }
    }
    return false;
}

void LostWindows::closeLost(QWidget *screen)
{
    const QPointer<QWidget> alive(screen);
    // A question or dialog open over the screen holds it, as it holds the
    // window's close button: closing it under that one, which runs inside
    // the screen, would take the screen away from it.
    QWidget *open = QApplication::activeModalWidget();
    if (!open || open == screen)
        screen->close();
    if (!alive)
        return;
    const bool stays = alive->isVisible();
    // Qt still holds the old window; a new one is made when the screen shows.
    if (QWindow *window = alive->windowHandle())
        window->destroy();
    // Destroying it leaves the screen hidden in all but name; hidden
    // outright, it shows again in full.
    alive->hide();
    if (!stays)
        return;
    alive->show();
    // What was open over it stays in front of the new window, to be answered.
    if (open && open != alive)
        open->raise();
}
