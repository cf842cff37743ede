#include "selectTable.h"

#include "Handover.h"
#include "Notice.h"
#include "OrderJournal.h"
#include "ScreenForm.h"
#include "Tables.h"
#include "orderDishes.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// How often the marks follow what other terminals and processes do.
constexpr int markIntervalMs = 1000;

} // namespace

selectTable::selectTable(QWidget *parent, const char *name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    ScreenForm::begin(this, name, "selectTable", modal);

    tableBtn4 = ScreenForm::place<QPushButton>(this, "tableBtn4", QRect(100, 270, 101, 101));
    tableBtn5 = ScreenForm::place<QPushButton>(this, "tableBtn5", QRect(240, 270, 101, 101));
    tableBtn6 = ScreenForm::place<QPushButton>(this, "tableBtn6", QRect(380, 270, 101, 101));
    textLabel4 = ScreenForm::place<QLabel>(this, "textLabel4", QRect(160, 50, 250, 50));
    tableBtn3 = ScreenForm::place<QPushButton>(this, "tableBtn3", QRect(380, 140, 101, 101));
    tableBtn2 = ScreenForm::place<QPushButton>(this, "tableBtn2", QRect(240, 140, 101, 101));
    tableBtn1 = ScreenForm::place<QPushButton>(this, "tableBtn1", QRect(100, 140, 101, 101));
    tableExit = ScreenForm::place<QPushButton>(this, "tableExit", QRect(510, 430, 61, 31));

    languageChange();
    ScreenForm::setInitialSize(this);

    connect(tableBtn1, &QPushButton::clicked, this, &selectTable::btn1order);
    connect(tableBtn2, &QPushButton::clicked, this, &selectTable::btn2order);
    connect(tableBtn3, &QPushButton::clicked, this, &selectTable::btn3order);
    connect(tableBtn4, &QPushButton::clicked, this, &selectTable::btn4order);
    connect(tableBtn5, &QPushButton::clicked, this, &selectTable::btn5order);
    connect(tableBtn6, &QPushButton::clicked, this, &selectTable::btn6order);
    // Back to the login screen, as Escape and the window's close button do.
    connect(tableExit, &QPushButton::clicked, this, &selectTable::reject);

    m_markTimer = new QTimer(this);
    m_markTimer->setInterval(markIntervalMs);
    connect(m_markTimer, &QTimer::timeout, this, &selectTable::markTables);
}

selectTable::~selectTable() = default;

void selectTable::btn1order() { takeOrder(1); }
void selectTable::btn2order() { takeOrder(2); }
void selectTable::btn3order() { takeOrder(3); }
void selectTable::btn4order() { takeOrder(4); }
void selectTable::btn5order() { takeOrder(5); }
void selectTable::btn6order() { takeOrder(6); }

void selectTable::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    markTables();
    m_markTimer->start();
    OrderJournal &journal = OrderJournal::terminal();
    if (!journal.isUsable() && !m_journalProblemShown) {
        m_journalProblemShown = true;
        Notice::warn(this, QStringLiteral("journalNotice"), windowTitle(), journal.problemText(),
                     journal.detailText());
    }
}

void selectTable::hideEvent(QHideEvent *event)
{
    m_markTimer->stop();
    QDialog::hideEvent(event);
}

QPushButton *selectTable::tableButton(int table) const
{
    const QList<QPushButton *> buttons {tableBtn1, tableBtn2, tableBtn3,
                                        tableBtn4, tableBtn5, tableBtn6};
    return buttons.value(table - 1);
}

void selectTable::markTables()
{
    OrderJournal &journal = OrderJournal::terminal();
    const QList<int> tables = Tables::all();
    QString error;
    const QSet<int> unfinished = journal.tablesWithUnfinishedOrders(tables, &error);
    const QHash<int, QString> elsewhere = journal.tablesInUseElsewhere(tables, &error);
    for (int table : tables) {
        QPushButton *button = tableButton(table);
        const bool marked = unfinished.contains(table);
        const QString holder = elsewhere.value(table);
        if (button->property("unfinished").toBool() == marked
            && button->property("inUseElsewhere").toString() == holder)
            continue;
        button->setProperty("unfinished", marked);
        button->setProperty("inUseElsewhere", holder);
        QString colour;
        QString note;
        if (!holder.isEmpty()) {
            colour = QStringLiteral("#9db4d0");
            note = tr("在 %1 使用中").arg(holder);
        } else if (marked) {
            colour = QStringLiteral("#f5c542");
            note = tr("这张桌的点菜还没有完成，打开即可接着点");
        }
        button->setStyleSheet(colour.isEmpty()
                                  ? QString()
                                  : QStringLiteral("QPushButton { background-color: %1; }").arg(colour));
        button->setToolTip(note);
        button->setAccessibleDescription(note);
    }
}

void selectTable::takeOrder(int table)
{
    // Once this screen has handed over it opens nothing more; a new ordering
    // screen would start the running total of the open order again.
    if (!isVisible())
        return;
    QString error;
    std::unique_ptr<Order> order =
        Order::take(OrderJournal::terminal(), table, m_operatorName, &error);
    if (!order) {
        markTables();
        Notice::warn(this, QStringLiteral("journalNotice"), windowTitle(), error,
                     OrderJournal::terminal().detailText());
        return;
    }
    auto *screen = new orderDishes;
    if (!screen->hasRestaurantMenu()) {
        // The order opened for it lets its table go with it.
        screen->warnMenuUnread(this);
        screen->deleteLater();
        return;
    }
    screen->setOrder(std::move(order));
    Handover::open(this, screen, [this] { show(); });
}

void selectTable::languageChange()
{
    setWindowTitle(tr("电子点菜选桌界面"));
    tableBtn4->setText(Tables::name(4));
    tableBtn5->setText(Tables::name(5));
    tableBtn6->setText(Tables::name(6));
    textLabel4->setText(tr("<p align=\"center\"><h1><u><b><p align=\"center\">"
                           "电子点菜选桌界面</p></b></u></h1></p>"));
    tableBtn3->setText(Tables::name(3));
    tableBtn2->setText(Tables::name(2));
    tableBtn1->setText(Tables::name(1));
    tableExit->setText(tr("返 回"));
}
