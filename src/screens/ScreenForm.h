#pragma once

#include <QDialog>
#include <QRect>

// The steps that every screen's constructor shares: the object name, the
// children placed at fixed positions, and the initial size.
class ScreenForm
{
public:
    // Object name (the class name when none is given) and modality; the
    // screen's input is guarded from now on (InputGuard).
    static void begin(QDialog *screen, const char *name, const char *className, bool modal);

    // A child created with its object name and placed once.
    template <typename Widget>
    static Widget *place(QWidget *parent, const char *objectName, const QRect &geometry)
    {
        auto *widget = new Widget(parent);
        widget->setObjectName(QLatin1String(objectName));
        widget->setGeometry(geometry);
        return widget;
    }

    // At least 600 x 480, larger only when the minimum size hint asks for it.
    static void setInitialSize(QDialog *screen);
};
