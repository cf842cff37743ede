#include "journal/JournalSchema.h"

#include <QSqlError>
#include <QSqlQuery>

JournalSchema::JournalSchema(JournalEngine &engine, JournalAccess access)
    : m_engine(engine)
    , m_access(access)
{
}

bool JournalSchema::check(JournalProblem *why)
{
    using Kind = JournalProblem::Kind;
    const std::optional<JournalEngine::Schema> schema = m_engine.readSchema();
    m_copy = schema && schema->copy;
    // Head office's copy of the sites' orders is read as it is, never
    // written or migrated (replication, not Quorin, writes it), once it has
    // the columns that this version reads.
    if (m_copy) {
        if (m_access != JournalAccess::ReadOnly) {
            *why = {Kind::Copy, QString()};
            return false;
        }
        m_storedVersion = schema->version;
        if (schema->version < version)
            *why = {Kind::OlderCopy, QString()};
        return schema->version >= version;
    }
    if (!schema || !(schema->ours || schema->empty)) {
        // Held by another program's lock, the journal cannot be read yet;
        // that says nothing about what it is.
        const QString detail = m_engine.database().lastError().text();
        if (m_engine.isLost())
            *why = {Kind::Unreachable, detail};
        else if (!schema && m_engine.wasBusy())
            *why = {Kind::Busy, m_engine.busyDetail()};
        else if (!schema && m_engine.wasDamaged())
            *why = {Kind::Damaged, detail};
        else if (!schema && !m_engine.refusal().isEmpty())
            *why = {Kind::CannotOpen, m_engine.refusal()};
        else
            *why = {Kind::NotAJournal, QString()};
        return false;
    }
    m_storedVersion = schema->version;
    if (schema->version > version) {
        *why = {Kind::Newer, QString()};
        return false;
    }
    if (!schema->empty && !m_engine.isIntact(schema->version)) {
        // Held by another program's lock, or gone, the tables say nothing
        // of their pages.
        const QString detail = m_engine.database().lastError().text().trimmed();
        const QString refusal = m_engine.refusal();
        if (m_engine.isLost())
            *why = {Kind::Unreachable, detail};
        else if (m_engine.wasBusy())
            *why = {Kind::Busy, m_engine.busyDetail()};
        else
            *why = {refusal.isEmpty() ? Kind::Damaged : Kind::CannotOpen, refusal};
        return false;
    }
    if (m_access == JournalAccess::ReadOnly) {
        QString reason;
        if (schema->empty && !m_engine.mayCreateTables(&reason))
            *why = {Kind::CannotOpen, reason};
        else if (schema->empty)
            *why = {Kind::Missing, QString()};
        else if (schema->version < version)
            *why = {Kind::Older, QString()};
        return why->kind == Kind::None;
    }
    if (!m_engine.prepareForWriting()) {
        *why = {m_engine.wasBusy() ? Kind::Busy : Kind::CannotOpen, m_engine.busyDetail()};
        return false;
    }
    // A journal of this version, as read above, is not read again.
    if (schema->version < version && !createOrMigrate(why)) {
        if (why->kind == Kind::None)
            why->kind = Kind::CannotOpen;
        if (why->detail.isEmpty())
            why->detail = m_engine.database().lastError().text().trimmed();
        return false;
    }
    m_storedVersion = version;
    return true;
}

bool JournalSchema::createOrMigrate(JournalProblem *why)
{
    if (QSqlError failure; !m_engine.beginSchemaChange(&failure)) {
        // Another program's write lock held longer than a write waits.
        const bool busy = m_engine.isBusy(failure);
        *why = {busy ? JournalProblem::Kind::Busy : JournalProblem::Kind::CannotOpen,
                JournalEngine::firstLine(failure)};
        return false;
    }
    QSqlDatabase db = m_engine.database();
    // Read again under the lock: another terminal may have migrated first.
    const std::optional<JournalEngine::Schema> schema = m_engine.readSchema();
    if (!schema) {
        db.rollback();
        return false;
    }
    if (schema->version > version) {
        db.rollback();
        *why = {JournalProblem::Kind::Newer, QString()};
        return false;
    }
    QStringList all;
    if (schema->version < version)
        all << steps(schema->version) << m_engine.markSchema(schema->version, version);
    QSqlQuery query(db);
    for (const QString &step : std::as_const(all)) {
        if (!query.exec(step)) {
            // The server's own reason, which the database's last error
            // would not keep.
            why->detail = query.lastError().text().trimmed();
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

QStringList JournalSchema::steps(int from) const
{
    const QString identity = m_engine.identityColumn();
    QStringList steps;
    if (from < 1) {
        steps << QStringLiteral("CREATE TABLE quorin_order ("
                                " id %1,"
                                " table_no INTEGER NOT NULL,"
                                " operator_name TEXT NOT NULL,"
                                " terminal TEXT NOT NULL,"
                                " opened_utc TEXT NOT NULL,"
                                " utc_offset INTEGER NOT NULL)").arg(identity)
              << QStringLiteral("CREATE TABLE quorin_event ("
                                " id %1,"
                                " order_id BIGINT NOT NULL REFERENCES quorin_order(id),"
                                " kind TEXT NOT NULL,"
                                " at_utc TEXT NOT NULL,"
                                " utc_offset INTEGER NOT NULL,"
                                " position INTEGER,"
                                " dish_name TEXT,"
                                " dish_category TEXT,"
                                " dish_price TEXT,"
                                " total BIGINT,"
                                " printer TEXT)").arg(identity)
              << QStringLiteral("CREATE INDEX quorin_event_by_order ON quorin_event(order_id, id)")
              << QStringLiteral("CREATE INDEX quorin_order_by_table ON quorin_order(table_no, id)")
              << QStringLiteral("CREATE INDEX quorin_order_by_time ON quorin_order(opened_utc)");
    }
    if (from < 2) {
        // The menu lives with the orders, so that every terminal of a journal
        // shows the same dishes and prices. No titles stored: the delivered menu.
        steps << QStringLiteral("CREATE TABLE quorin_menu_tab ("
                                " tab INTEGER PRIMARY KEY,"
                                " title TEXT NOT NULL)")
              << QStringLiteral("CREATE TABLE quorin_menu_dish ("
                                " tab INTEGER NOT NULL REFERENCES quorin_menu_tab(tab),"
                                " position INTEGER NOT NULL,"
                                " name TEXT NOT NULL,"
                                " price BIGINT NOT NULL,"
                                " PRIMARY KEY (tab, position))");
    }
    if (from < 3) {
        // Every order and event carries the site it was taken at, and is
        // known by it and its number there: head office holds many sites'.
        // The site's name is the journal's own, never sent to head office.
        steps << QStringLiteral("CREATE TABLE quorin_site ("
                                " one_row INTEGER PRIMARY KEY CHECK (one_row = 1),"
                                " name TEXT NOT NULL)")
              << QStringLiteral("INSERT INTO quorin_site (one_row, name) VALUES (1, '')")
              << QStringLiteral("ALTER TABLE quorin_order ADD COLUMN site TEXT NOT NULL DEFAULT ''")
              << QStringLiteral("ALTER TABLE quorin_event ADD COLUMN site TEXT NOT NULL DEFAULT ''")
              << m_engine.siteKeySteps()
              << QStringLiteral("DROP INDEX quorin_event_by_order")
              << QStringLiteral("CREATE INDEX quorin_event_by_order ON quorin_event(site, order_id, id)")
              << QStringLiteral("DROP INDEX quorin_order_by_table")
              << QStringLiteral("CREATE INDEX quorin_order_by_table ON quorin_order(site, table_no, id)");
    }
    if (from < 4) {
        // A bill's print job and why it did not print get columns of their
        // own, out of a confirmed order's total and a dish's name. Head
        // office, which replication does not tell of new columns, adds them
        // first (see the README).
        steps << QStringLiteral("ALTER TABLE quorin_event ADD COLUMN job BIGINT")
              << QStringLiteral("ALTER TABLE quorin_event ADD COLUMN reason TEXT")
              << QStringLiteral("UPDATE quorin_event SET job = total, total = NULL WHERE kind = 'sent'")
              << QStringLiteral("UPDATE quorin_event SET reason = dish_name, dish_name = NULL"
                                " WHERE kind = 'print_failed'");
    }
    if (from < 5) {
        // An order's ending (confirmed or discarded) keeps its dishes as
        // they stand, so that a report reads one row an order instead of
        // every event, through an index of the endings alone. Orders ended
        // before keep nothing there, and are read from their events. Head
        // office adds the column and the index first (see the README).
        steps << QStringLiteral("ALTER TABLE quorin_event ADD COLUMN dishes TEXT")
              << QStringLiteral("CREATE INDEX quorin_event_ending ON quorin_event(site, order_id, id)"
                                " WHERE kind IN ('confirmed', 'discarded')");
    }
    if (from < 6)
        steps << kitchenSteps();
    return steps;
}

QStringList JournalSchema::kitchenSteps() const
{
    // The kitchen's stations and their printers are the restaurant's own
    // setting, kept and replaced as the menu is, and never published. A
    // tab's station is NULL for none; a dish's is NULL where it goes where
    // its tab goes, and empty for none.
    QStringList steps {
        QStringLiteral("CREATE TABLE quorin_station ("
                       " name TEXT PRIMARY KEY,"
                       " position INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE quorin_station_printer ("
                       " station TEXT NOT NULL REFERENCES quorin_station(name),"
                       " role TEXT NOT NULL CHECK (role IN ('printer', 'backup')),"
                       " kind TEXT NOT NULL CHECK (kind IN ('network', 'cups')),"
                       " host TEXT,"
                       " port INTEGER,"
                       " paper_mm INTEGER,"
                       " mode TEXT,"
                       " queue TEXT,"
                       " PRIMARY KEY (station, role))"),
        QStringLiteral("ALTER TABLE quorin_menu_tab ADD COLUMN station TEXT"),
        QStringLiteral("ALTER TABLE quorin_menu_dish ADD COLUMN station TEXT"),
    };
    // A confirmed order's kitchen tickets, one per station, and what became
    // of each: rows a site only ever adds, which head office receives as
    // it receives the orders (see the README). A ticket's dishes are a JSON
    // array of [name, count], in the order first clicked.
    steps << m_engine.siteRowsTable(QStringLiteral("quorin_ticket"),
                                    QStringLiteral("order_id BIGINT NOT NULL,"
                                                   " station TEXT NOT NULL,"
                                                   " table_no INTEGER NOT NULL,"
                                                   " operator_name TEXT NOT NULL,"
                                                   " at_utc TEXT NOT NULL,"
                                                   " utc_offset INTEGER NOT NULL,"
                                                   " dishes TEXT NOT NULL,"
                                                   " FOREIGN KEY (site, order_id)"
                                                   " REFERENCES quorin_order (site, id)"))
          << m_engine.siteRowsTable(QStringLiteral("quorin_ticket_event"),
                                    QStringLiteral("ticket_id BIGINT NOT NULL,"
                                                   " kind TEXT NOT NULL,"
                                                   " at_utc TEXT NOT NULL,"
                                                   " utc_offset INTEGER NOT NULL,"
                                                   " terminal TEXT NOT NULL,"
                                                   " printer TEXT,"
                                                   " reason TEXT,"
                                                   " FOREIGN KEY (site, ticket_id)"
                                                   " REFERENCES quorin_ticket (site, id)"))
          << QStringLiteral("CREATE INDEX quorin_ticket_by_time ON quorin_ticket(site, at_utc)")
          << QStringLiteral("CREATE INDEX quorin_ticket_by_order ON quorin_ticket(site, order_id)")
          << QStringLiteral("CREATE INDEX quorin_ticket_event_by_ticket"
                            " ON quorin_ticket_event(site, ticket_id, id)");
    return steps;
}
