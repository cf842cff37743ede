#pragma once

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSet>

class QKeyEvent;
class QMouseEvent;
class QWidget;

// One action per click on the program's screens, whatever the hands do.
//
// - Nothing reaches a screen that is not shown: a click or key that was
//   queued while the screen handed over to the next one arrives too late.
// - A press on a screen that would make a double click with a press on
//   another screen (within the double-click interval and distance) is the
//   second half of a double click whose first half opened this screen: it is
//   dropped with its double click and its release, and so is every further
//   press of that burst. A question, a notice or a dialog over a screen
//   counts as a screen of its own here.
// - A key held down since before a screen came up does not repeat on it.
//
// Presses are timed by the window system's timestamps, so a press that
// waited in the queue while the program was busy counts when it was made.
class InputGuard : public QObject
{
public:
    // Guards `screen` from now on; one guard serves every screen.
    static void watch(QWidget *screen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit InputGuard(QObject *parent);

    bool dropMouse(QWidget *screen, const QMouseEvent *event, bool hidden);
    bool dropPress(QWidget *screen, const QMouseEvent *press, bool hidden);
    bool dropKey(QWidget *screen, const QKeyEvent *event);
    void remember(QWidget *window, const QMouseEvent *press, bool dropped);

    QSet<const QObject *> m_screens;
    // The last press on a screen or another window, and whether it was
    // dropped.
    QPointer<QWidget> m_pressScreen;
    quint64 m_pressTime = 0;
    QPointF m_pressAt;
    bool m_pressDropped = false;
    bool m_pressed = false;
    // Buttons whose press was dropped, until they are released.
    Qt::MouseButtons m_dropping;
    // For each key pressed, the screen its first press went to, and when it
    // was last released (0 while it is down).
    struct HeldKey {
        QPointer<QWidget> screen;
        quint64 releasedAt;
    };
    QHash<int, HeldKey> m_keysDown;
};
