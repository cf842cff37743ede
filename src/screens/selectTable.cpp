/*
 * Shows the table buttons and turns a click into an open ordering screen. The button slots all go
 * through takeOrder, which asks for the order and gets the answer in a callback, while m_taking
 * holds off further clicks. Separately, the journal's board reports changed tables to markTable,
 * which recolours their buttons. Clicks do nothing until setJournal has been called, and showing
 * or hiding the screen turns the following of the tables on or off.
 */
#include "screens/selectTable.h"

#include "order/Tables.h"
#include "screens/Handover.h"
#include "screens/Notice.h"
#include "screens/orderDishes.h"
#include "screens/ScreenForm.h"
#include "service/JournalService.h"
#include "service/Order.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// How long taking a table's order may take before the screen shows that it
// waits.
constexpr int slowAfterMs = 150;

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

    // The texts go in once every widget exists, because languageChange dereferences them all.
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
}

// Keeps a plain pointer that is never cleared here, so the journal must stay alive as long as this
// screen uses it.
void selectTable::setJournal(JournalService *journal)
{
    m_journal = journal;
    connect(journal->board(), &TableBoard::changed, this, &selectTable::markTable);
    connect(journal, &JournalService::opened, this, [this] {
        // A table clicked meanwhile is answered after the opening, and that
        // answer says why it could not be taken: one message, not two.
        if (isVisible() && !m_taking)
            showJournalProblem();
    });
    // The connection above catches only later changes, so the states the board already holds are
    // applied here once.
    for (int table : Tables::all())
        markTable(table);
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
    if (!m_journal)
        return;
    m_journal->followTables(true);
    showJournalProblem();
}

// Called both when the screen is shown and when the journal has opened, since either can come
// first. Before the opening it returns without using up the notice; once the flag is set, nothing
// here resets it, so a screen warns this way at most once.
void selectTable::showJournalProblem()
{
    if (!m_journal->isOpened() || m_journal->isUsable() || m_journalProblemShown)
        return;
    m_journalProblemShown = true;
    Notice::warn(this, QStringLiteral("journalNotice"), windowTitle(), m_journal->problem().text,
                 m_journal->problem().detail);
}

void selectTable::hideEvent(QHideEvent *event)
{
    if (m_journal)
        m_journal->followTables(false);
    QDialog::hideEvent(event);
}

QPushButton *selectTable::tableButton(int table) const
{
    const QList<QPushButton *> buttons {tableBtn1, tableBtn2, tableBtn3,
                                        tableBtn4, tableBtn5, tableBtn6};
    // value() gives a null pointer outside the list: table 6 reads index 5, while table 7 yields
    // null, which markTable checks for.
    return buttons.value(table - 1);
}

void selectTable::markTable(int table)
{
    QPushButton *button = tableButton(table);
    if (!button)
        return;
    const TableBoard::State state = m_journal->board()->state(table);
    const bool marked = state.kind == TableBoard::State::Kind::Unfinished;
    const QString holder = state.heldAt;
    button->setProperty("unfinished", marked);
    button->setProperty("inUseElsewhere", holder);
    QString colour;
    QString note;
    // A state has a single kind, so at most one branch applies. For any other kind colour and note
    // stay empty, and setting them below removes an earlier mark.
    if (state.kind == TableBoard::State::Kind::HeldElsewhere) {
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

void selectTable::takeOrder(int table)
{
    // Once this screen has handed over it opens nothing more; a new ordering
    // screen would start the running total of the open order again. While
    // one table's order is being taken, the others wait.
    if (!isVisible() || !m_journal || m_taking)
        return;
    m_taking = true;
    // The answer does not cancel the timer; m_taking is checked when it fires. An answer after 80
    // ms leaves the cursor alone, while one after 400 ms finds the busy cursor set at 150 ms and
    // unsets it.
    QTimer::singleShot(slowAfterMs, this, [this] {
        if (m_taking)
            setCursor(Qt::BusyCursor);
    });
    Order::take(m_journal, table, m_operatorName, this, [this](const Order::Taking &taking) {
        // Cleared before the outcome is looked at, so that a refused table leaves the buttons
        // usable again.
        m_taking = false;
        unsetCursor();
        if (!taking.order) {
            // The screen may have been hidden while the answer was under way, so following is
            // matched to its present visibility.
            m_journal->followTables(isVisible());
            Notice::warn(this, QStringLiteral("journalNotice"), windowTitle(), taking.why.text,
                         taking.why.detail);
            return;
        }
        auto *screen = new orderDishes;
        // The menu is set first, so that it is in place when setOrder shows restored rows.
        screen->setMenu(taking.menu);
        screen->setOrder(taking.order);
        // Showing this screen again runs showEvent, which resumes following the tables.
        Handover::open(this, screen, [this] { show(); });
    });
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
