/*
 * Turns what the kitchen service tells into warnings: show() picks the window to open over, and
 * text() words the news by its kind.
 */
#include "screens/KitchenNotices.h"

#include "order/Tables.h"
#include "screens/Notice.h"
#include "service/KitchenService.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

KitchenNotices::KitchenNotices(KitchenService *kitchen, QObject *parent) : QObject(parent)
{
    connect(kitchen, &KitchenService::told, this, &KitchenNotices::show);
}

QString KitchenNotices::text(const TicketNews &told)
{
    const QString table = Tables::name(told.value.table);
    const QString &station = told.value.station;
    // Without a default, a compiler can warn of a kind that has no words; such a value ends at the
    // empty string below.
    switch (told.kind) {
    case TicketNews::Kind::OnBackup:
        return tr("%1的%2单已由备用打印机打出，单上印着“备用”。%2的打印机没有打出：%3")
            .arg(table, station, told.problem.text);
    case TicketNews::Kind::Waiting:
        return tr("%1的%2单还没有打出：%3\n打印机好了以后，这张单会自动打出。")
            .arg(table, station, told.problem.text);
    case TicketNews::Kind::Unknown:
        return tr("%1的%2单可能没有打出：%3\n请到厨房看一下；没有打出的话，请店长补打，不要再点一次菜。")
            .arg(table, station, told.problem.text);
    }
    return QString();
}

void KitchenNotices::show(const TicketNews &told)
{
    QWidget *screen = shownScreen();
    Notice::warn(screen, QStringLiteral("kitchenNotice"), screen ? screen->windowTitle() : QString(),
                 text(told), told.problem.detail);
}

QWidget *KitchenNotices::shownScreen()
{
    // No window is active while another program has the focus; then a visible dialog without a
    // parent is taken, which passes over boxes opened on top of a screen.
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const QWidgetList all = QApplication::topLevelWidgets();
    for (QWidget *widget : all) {
        if (widget->isVisible() && qobject_cast<QDialog *>(widget) && !widget->parentWidget())
            return widget;
    }
    return nullptr;
}
