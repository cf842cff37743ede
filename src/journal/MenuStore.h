#pragma once

#include "order/Menu.h"

#include <QString>

#include <optional>

class JournalConnection;

// The restaurant's menu, kept in the journal so that every terminal of it
// shows the same dishes and prices: the delivered one until another is
// stored. Unlike the orders, it is replaced as a whole.
class MenuStore
{
public:
    explicit MenuStore(JournalConnection &connection);

    std::optional<Menu> menu(QString *error);
    // Replaces the whole menu at once, or changes nothing.
    bool replace(const Menu &menu, QString *error);
    bool reset(QString *error);

private:
    bool write(const Menu *menu, QString *error);

    JournalConnection &m_connection;
};
