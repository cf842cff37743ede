#pragma once

#include <functional>

class QDialog;

// Passing from one screen to the next: the next screen is shown and the
// current one hidden. When the next screen finishes (accepted or rejected,
// by a button, Escape or its window's close button) it is deleted and
// `onReturn` runs, so a screen that is left for good never piles up.
// A screen that is not shown has handed over already and opens nothing
// more: `next` is deleted at once and false returned.
class Handover
{
public:
    static bool open(QDialog *from, QDialog *next, std::function<void()> onReturn);
};
