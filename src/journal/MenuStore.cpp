/*
 * Keeps the menu and the kitchen's stations in the journal's database, each replaced as a whole. A
 * write goes through begin, deletes the old rows, inserts the new ones and ends in finish, which
 * commits only if each station named by a tab or dish exists. Menu and stations are written
 * separately but share that check, so a new station has to be stored before a menu that uses it,
 * and a menu has to let go of a station before it is removed. Reads open no transaction of their
 * own.
 */
#include "journal/MenuStore.h"

#include "journal/JournalConnection.h"
#include "journal/JournalProblem.h"
#include "journal/JournalValues.h"

#include <QSqlError>
#include <QSqlQuery>

using JournalValues::text;

namespace {

// A printer's row: what it is, and where.
QString kindName(KitchenPrinter::Kind kind)
{
    return kind == KitchenPrinter::Kind::Cups ? QStringLiteral("cups") : QStringLiteral("network");
}

// Columns are taken by number, so this depends on the order of the select in stations(): 0 and 1
// are the station and role, and the printer starts at 2. A NULL port or paper width falls back to
// a default; a kind or mode not recognised becomes Network or Text.
KitchenPrinter printerFrom(const QSqlQuery &row)
{
    KitchenPrinter printer;
    printer.kind = row.value(2).toString() == QLatin1String("cups") ? KitchenPrinter::Kind::Cups
                                                                    : KitchenPrinter::Kind::Network;
    printer.host = row.value(3).toString();
    printer.port = row.value(4).isNull() ? KitchenPrinter::defaultPort : row.value(4).toInt();
    printer.paperMm = row.value(5).isNull() ? 80 : row.value(5).toInt();
    printer.mode = row.value(6).toString() == QLatin1String("image") ? KitchenPrinter::Mode::Image
                                                                     : KitchenPrinter::Mode::Text;
    printer.queue = row.value(7).toString();
    return printer;
}

// A station kept as none is NULL; a dish's own route kept as none is empty.
QVariant stationValue(const QString &station)
{
    return station.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(station);
}

} // namespace

MenuStore::MenuStore(JournalConnection &connection)
    : m_connection(connection)
{
}

std::optional<Menu> MenuStore::menu(QString *error)
{
    if (!m_connection.ready(JournalConnection::Retry::Unhurried, error))
        return std::nullopt;
    QSqlQuery tabs(m_connection.database());
    QSqlQuery dishes(m_connection.database());
    if (!tabs.exec(QStringLiteral("SELECT tab, title, station FROM quorin_menu_tab ORDER BY tab"))) {
        m_connection.readFailed(tabs.lastError(), error);
        return std::nullopt;
    }
    if (!dishes.exec(QStringLiteral("SELECT tab, name, price, station FROM quorin_menu_dish"
                                    " ORDER BY tab, position"))) {
        m_connection.readFailed(dishes.lastError(), error);
        return std::nullopt;
    }
    Menu menu;
    bool stored = false;
    while (tabs.next()) {
        const int tab = tabs.value(0).toInt();
        if (tab >= 0 && tab < Menu::TabCount) {
            menu.tabs[size_t(tab)].title = tabs.value(1).toString();
            menu.tabs[size_t(tab)].station = tabs.value(2).toString();
        }
        // Set even for a tab number out of range: any row at all means that a menu was stored, and
        // only an empty table brings back the delivered one. A stored menu with blank titles
        // therefore stays as it is.
        stored = true;
    }
    if (!stored)
        return Menu::delivered();
    while (dishes.next()) {
        const int tab = dishes.value(0).toInt();
        if (tab < 0 || tab >= Menu::TabCount)
            continue;
        Menu::Dish dish {dishes.value(1).toString(), dishes.value(2).toInt(), std::nullopt};
        // NULL leaves the station unset, so the dish goes where its tab goes; an empty text is set
        // as it is and means no station. Reading both as an empty text would cut dishes off from
        // their tab's station.
        if (!dishes.value(3).isNull())
            dish.station = dishes.value(3).toString();
        menu.tabs[size_t(tab)].dishes.append(dish);
    }
    return menu;
}

bool MenuStore::replace(const Menu &menu, QString *error)
{
    return write(&menu, error);
}

bool MenuStore::reset(QString *error)
{
    // No menu to write leaves just the two deletes, after which menu() finds no tabs and returns
    // the delivered menu.
    return write(nullptr, error);
}

bool MenuStore::write(const Menu *menu, QString *error)
{
    if (!begin(error))
        return false;
    QSqlQuery query(m_connection.database());
    // Dishes go first because their rows reference the tabs; the inserts below run the other way
    // round, each tab before its dishes.
    bool written = query.exec(QStringLiteral("DELETE FROM quorin_menu_dish"))
        && query.exec(QStringLiteral("DELETE FROM quorin_menu_tab"));
    for (int tab = 0; menu && written && tab < Menu::TabCount; ++tab) {
        const Menu::Tab &shown = menu->tabs[size_t(tab)];
        query.prepare(QStringLiteral("INSERT INTO quorin_menu_tab (tab, title, station) VALUES (?, ?, ?)"));
        query.addBindValue(tab);
        query.addBindValue(text(shown.title));
        query.addBindValue(stationValue(shown.station));
        written = query.exec();
        // Prepared once for a tab and run once for each dish; the bound values start again from
        // the first placeholder after each exec.
        query.prepare(QStringLiteral("INSERT INTO quorin_menu_dish (tab, position, name, price, station)"
                                     " VALUES (?, ?, ?, ?, ?)"));
        for (qsizetype position = 0; written && position < shown.dishes.size(); ++position) {
            const Menu::Dish &dish = shown.dishes[position];
            query.addBindValue(tab);
            query.addBindValue(int(position));
            query.addBindValue(text(dish.name));
            query.addBindValue(dish.price);
            // The reverse of the reading in menu(): an unset station is bound as NULL, and a set
            // but empty one stays an empty text.
            query.addBindValue(dish.station ? QVariant(text(*dish.station))
                                            : QVariant(QMetaType::fromType<QString>()));
            written = query.exec();
        }
    }
    return finish(query, written, JournalProblem::Said::StationMissing, error);
}

bool MenuStore::begin(QString *error)
{
    if (!m_connection.ready(JournalConnection::Retry::Now, error))
        return false;
    QSqlDatabase db = m_connection.database();
    return db.transaction() || m_connection.writeFailed(db.lastError(), error);
}

// Ends the transaction whose statements ran when `written`: committed, or
// rolled back when the menu would send a dish to a station that is not
// there, and then `refusal` names it.
bool MenuStore::finish(QSqlQuery &query, bool written, JournalProblem::Said refusal, QString *error)
{
    QSqlDatabase db = m_connection.database();
    // Three outcomes: no value when a statement or the check itself failed, an empty text when
    // every station named exists, and otherwise the name of one that does not. If a tab sends to
    // "Grill" and the new stations lack it, "Grill" comes back, the rollback restores the old
    // stations, and the error names it. The check is skipped after a failed write, since running
    // it would replace the query's error.
    const std::optional<QString> missing = written ? unknownStation(query) : std::nullopt;
    if (missing && !missing->isEmpty()) {
        db.rollback();
        if (error)
            *error = JournalProblem::said(refusal, *missing);
        return false;
    }
    if (missing && db.commit())
        return true;
    const QSqlError failure = query.lastError().isValid() ? query.lastError() : db.lastError();
    db.rollback();
    return m_connection.writeFailed(failure, error);
}

std::optional<QString> MenuStore::unknownStation(QSqlQuery &query)
{
    // The station columns of tabs and dishes carry no foreign key, so this select is what keeps
    // them pointing at real stations. It runs inside the transaction, after the inserts, and so
    // sees the new rows. One missing name is enough to refuse, so only the first row is read.
    if (!query.exec(QStringLiteral(
            "SELECT station FROM quorin_menu_tab WHERE station IS NOT NULL AND station <> ''"
            " AND station NOT IN (SELECT name FROM quorin_station)"
            " UNION SELECT station FROM quorin_menu_dish WHERE station IS NOT NULL AND station <> ''"
            " AND station NOT IN (SELECT name FROM quorin_station)")))
        return std::nullopt;
    const QString missing = query.next() ? query.value(0).toString() : QString();
    // Releases the result before the caller commits or rolls back on the same connection.
    query.finish();
    return missing;
}

std::optional<QList<KitchenStation>> MenuStore::stations(QString *error)
{
    if (!m_connection.ready(JournalConnection::Retry::Unhurried, error))
        return std::nullopt;
    QSqlQuery names(m_connection.database());
    QSqlQuery printers(m_connection.database());
    if (!names.exec(QStringLiteral("SELECT name FROM quorin_station ORDER BY position"))
        || !printers.exec(QStringLiteral("SELECT station, role, kind, host, port, paper_mm, mode, queue"
                                         " FROM quorin_station_printer"))) {
        m_connection.readFailed(names.lastError().isValid() ? names.lastError() : printers.lastError(),
                                error);
        return std::nullopt;
    }
    QList<KitchenStation> stations;
    while (names.next())
        stations.append({names.value(0).toString(), {}, {}});
    // Rows may come in any order, as each finds its station by name. A station without a row for a
    // role keeps an empty printer there.
    while (printers.next()) {
        for (KitchenStation &station : stations) {
            if (station.name != printers.value(0).toString())
                continue;
            const bool backup = printers.value(1).toString() == QLatin1String("backup");
            (backup ? station.backup : station.printer) = printerFrom(printers);
        }
    }
    return stations;
}

bool MenuStore::replaceStations(const QList<KitchenStation> &stations, QString *error)
{
    if (!begin(error))
        return false;
    QSqlQuery query(m_connection.database());
    // The stations are written while the arguments are evaluated, before finish starts; it gets
    // the same query, and with it the error of a statement that failed.
    return finish(query, writeStations(query, stations), JournalProblem::Said::StationInUse, error);
}

bool MenuStore::writeStations(QSqlQuery &query, const QList<KitchenStation> &stations)
{
    // Printers reference their station, so they are deleted first and inserted after it.
    if (!query.exec(QStringLiteral("DELETE FROM quorin_station_printer"))
        || !query.exec(QStringLiteral("DELETE FROM quorin_station")))
        return false;
    for (qsizetype position = 0; position < stations.size(); ++position) {
        const KitchenStation &station = stations[position];
        query.prepare(QStringLiteral("INSERT INTO quorin_station (name, position) VALUES (?, ?)"));
        query.addBindValue(text(station.name));
        // The place in the list is stored, and stations() sorts by it, so the order given is the
        // order read back.
        query.addBindValue(int(position));
        if (!query.exec())
            return false;
        for (const auto &[role, printer] : {std::pair {"printer", &station.printer},
                                            std::pair {"backup", &station.backup}}) {
            // A printer that is not set gets no row, so a station has from none to two, one for
            // each role, as the primary key of station and role requires.
            if (!printer->isSet())
                continue;
            query.prepare(QStringLiteral("INSERT INTO quorin_station_printer"
                                         " (station, role, kind, host, port, paper_mm, mode, queue)"
                                         " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
            query.addBindValue(text(station.name));
            query.addBindValue(QLatin1String(role));
            query.addBindValue(kindName(printer->kind));
            query.addBindValue(text(printer->host));
            query.addBindValue(printer->port);
            query.addBindValue(printer->paperMm);
            query.addBindValue(printer->mode == KitchenPrinter::Mode::Image ? QStringLiteral("image")
                                                                            : QStringLiteral("text"));
            query.addBindValue(text(printer->queue));
            if (!query.exec())
                return false;
        }
    }
    return true;
}
