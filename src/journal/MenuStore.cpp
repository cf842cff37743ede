#include "journal/MenuStore.h"

#include "journal/JournalConnection.h"
#include "journal/JournalValues.h"

#include <QSqlError>
#include <QSqlQuery>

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
    if (!tabs.exec(QStringLiteral("SELECT tab, title FROM quorin_menu_tab ORDER BY tab"))) {
        m_connection.readFailed(tabs.lastError(), error);
        return std::nullopt;
    }
    if (!dishes.exec(QStringLiteral("SELECT tab, name, price FROM quorin_menu_dish"
                                    " ORDER BY tab, position"))) {
        m_connection.readFailed(dishes.lastError(), error);
        return std::nullopt;
    }
    Menu menu;
    bool stored = false;
    while (tabs.next()) {
        const int tab = tabs.value(0).toInt();
        if (tab >= 0 && tab < Menu::TabCount)
            menu.tabs[size_t(tab)].title = tabs.value(1).toString();
        stored = true;
    }
    if (!stored)
        return Menu::delivered();
    while (dishes.next()) {
        const int tab = dishes.value(0).toInt();
        if (tab >= 0 && tab < Menu::TabCount)
            menu.tabs[size_t(tab)].dishes.append({dishes.value(1).toString(), dishes.value(2).toInt()});
    }
    return menu;
}

bool MenuStore::replace(const Menu &menu, QString *error)
{
    return write(&menu, error);
}

bool MenuStore::reset(QString *error)
{
    return write(nullptr, error);
}

bool MenuStore::write(const Menu *menu, QString *error)
{
    using JournalValues::text;
    if (!m_connection.ready(JournalConnection::Retry::Now, error))
        return false;
    QSqlDatabase db = m_connection.database();
    if (!db.transaction())
        return m_connection.writeFailed(db.lastError(), error);
    QSqlQuery query(db);
    bool written = query.exec(QStringLiteral("DELETE FROM quorin_menu_dish"))
        && query.exec(QStringLiteral("DELETE FROM quorin_menu_tab"));
    for (int tab = 0; menu && written && tab < Menu::TabCount; ++tab) {
        query.prepare(QStringLiteral("INSERT INTO quorin_menu_tab (tab, title) VALUES (?, ?)"));
        query.addBindValue(tab);
        query.addBindValue(text(menu->tabs[size_t(tab)].title));
        written = query.exec();
        const QList<Menu::Dish> &dishes = menu->tabs[size_t(tab)].dishes;
        query.prepare(QStringLiteral("INSERT INTO quorin_menu_dish (tab, position, name, price)"
                                     " VALUES (?, ?, ?, ?)"));
        for (qsizetype position = 0; written && position < dishes.size(); ++position) {
            query.addBindValue(tab);
            query.addBindValue(int(position));
            query.addBindValue(text(dishes[position].name));
            query.addBindValue(dishes[position].price);
            written = query.exec();
        }
    }
    if (written && db.commit())
        return true;
    const QSqlError failure = query.lastError().isValid() ? query.lastError() : db.lastError();
    db.rollback();
    return m_connection.writeFailed(failure, error);
}
