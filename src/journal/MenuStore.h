#pragma once

#include "journal/JournalProblem.h"
#include "order/KitchenStation.h"
#include "order/Menu.h"

#include <QList>
#include <QString>

#include <optional>

class JournalConnection;
class QSqlQuery;

// The restaurant's menu, kept in the journal so that every terminal of it
// shows the same dishes and prices and routes them to the same kitchen
// stations: the delivered one, routed nowhere, until another is stored.
// Unlike the orders, it is replaced as a whole, and so are the stations
// with their printers. Runs on the journal's thread; a call that fails
// changes nothing and says why in `error`.
class MenuStore
{
public:
    explicit MenuStore(JournalConnection &connection);

    std::optional<Menu> menu(QString *error);
    // Replaces the whole menu at once, or changes nothing: refused when it
    // routes a dish to a station the journal does not have.
    bool replace(const Menu &menu, QString *error);
    bool reset(QString *error);

    // The kitchen's stations in the order they were set up; none in a
    // journal that never had any.
    std::optional<QList<KitchenStation>> stations(QString *error);
    // Replaces every station and its printers at once, or changes nothing:
    // refused when a dish of the menu would go to a station that goes.
    bool replaceStations(const QList<KitchenStation> &stations, QString *error);

private:
    bool write(const Menu *menu, QString *error);
    bool writeStations(QSqlQuery &query, const QList<KitchenStation> &stations);
    bool begin(QString *error);
    bool finish(QSqlQuery &query, bool written, JournalProblem::Said refusal, QString *error);
    // In a transaction: a station that the menu sends dishes to and the
    // journal does not have, empty when there is none; nothing when it
    // could not be read.
    std::optional<QString> unknownStation(QSqlQuery &query);

    JournalConnection &m_connection;
};
