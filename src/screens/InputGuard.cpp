#include "screens/InputGuard.h"

#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>

namespace {

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

} // namespace

InputGuard::InputGuard(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

void InputGuard::watch(QWidget *screen)
{
    // Becomes null when the application deletes its guard, so the pointer is not left dangling.
    static QPointer<InputGuard> guard;
    if (!guard)
        guard = new InputGuard(QCoreApplication::instance());
    guard->m_screens.insert(screen);
    // By now the screen is being destroyed; its address serves only as the key to remove.
    connect(screen, &QObject::destroyed, guard, [screen] {
        if (guard)
            guard->m_screens.remove(screen);
    });
}

// A question, a notice or a dialog over a screen takes part in double
// clicks as a screen does: its 放弃 can be the first half of one whose second
// would open the table under it on the table screen, and a notice that the
// first half brought up (an order taken up again, under a double click on
// 三号桌) is not closed unread by the second.
bool InputGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (!isInput(event->type()) || !watched->isWidgetType())
        return false;
    QWidget *window = static_cast<QWidget *>(watched)->window();
    const bool screen = m_screens.contains(window);
    if (!screen && !qobject_cast<QDialog *>(window))
        return false;
    const bool hidden = screen && !window->isVisible();
    bool drop = hidden;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        drop = dropMouse(window, static_cast<QMouseEvent *>(event), hidden);
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        drop = (screen && dropKey(window, static_cast<QKeyEvent *>(event))) || hidden;
        break;
    default:
        break;
    }
    if (drop)
        event->accept();
    return drop;
}

bool InputGuard::dropMouse(QWidget *screen, const QMouseEvent *event, bool hidden)
{
    switch (event->type()) {
    // The second press of what the window system takes for a double click
    // comes as a double click alone, even on another window.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return dropPress(screen, event, hidden);
    case QEvent::MouseButtonRelease: {
        // A release shares the fate of its press, and the button is then free again.
        const bool dropped = m_dropping.testFlag(event->button());
        m_dropping.setFlag(event->button(), false);
        return hidden || dropped;
    }
    default:
        // Moves are dropped while a button whose press was dropped is down, so no drag begins
        // without its press.
        return hidden || (event->buttons() & m_dropping);
    }
}

bool InputGuard::dropPress(QWidget *screen, const QMouseEvent *press, bool hidden)
{
    // Unsigned: a clock that went back gives a large gap, never a burst.
    const quint64 gap = press->timestamp() - m_pressTime;
    const QStyleHints *hints = QGuiApplication::styleHints();
    const bool burst = m_pressed && gap < quint64(hints->mouseDoubleClickInterval())
        && (press->globalPosition() - m_pressAt).manhattanLength() <= hints->mouseDoubleClickDistance();
    const bool drop = hidden || (burst && (m_pressScreen != screen || m_pressDropped));
    remember(screen, press, drop);
    m_dropping.setFlag(press->button(), drop);
    return drop;
}

void InputGuard::remember(QWidget *window, const QMouseEvent *press, bool dropped)
{
    m_pressed = true;
    m_pressScreen = window;
    m_pressTime = press->timestamp();
    m_pressAt = press->globalPosition();
    m_pressDropped = dropped;
}

bool InputGuard::dropKey(QWidget *screen, const QKeyEvent *event)
{
    const auto held = m_keysDown.find(event->key());
    if (event->type() == QEvent::KeyRelease) {
        // The entry stays after the release, because its time is what shows the next press to be a
        // repeat.
        if (held != m_keysDown.end())
            held->releasedAt = event->timestamp();
        return false;
    }
    // The window system repeats a held key as a release and a press at the
    // same moment; Qt marks as repeated only the pairs it finds queued
    // together. (Synthetic keys carry no time.)
    const bool repeat = event->isAutoRepeat()
        || (held != m_keysDown.end() && event->timestamp() != 0
            && held->releasedAt == event->timestamp());
    if (!repeat) {
        m_keysDown.insert(event->key(), {screen, 0});
        return false;
    }
    // A repeat passes only on the screen that got the first press; one whose first press was not
    // seen is dropped.
    return held == m_keysDown.end() || held->screen != screen;
}
