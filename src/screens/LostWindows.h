#pragma once

#include <QAbstractNativeEventFilter>

class QWidget;

// A screen whose window another X client destroys (`xdotool windowclose`, a
// desktop's tool) is closed as by its window's close button: the ordering
// screen asks first when dishes are ordered, every other screen goes back a
// step; one that a question or dialog holds stays, with that in front. A
// screen that stays open, or is shown again later, gets a new window.
class LostWindows : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    static void closeLost(QWidget *screen);
};
