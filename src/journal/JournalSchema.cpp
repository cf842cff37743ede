#include "JournalSchema.h"

#include <QSqlError>
#include <QSqlQuery>

JournalSchema::JournalSchema(JournalEngine &engine, const JournalLocation &location,
                             JournalAccess access)
    : m_engine(engine)
    , m_location(location)
    , m_access(access)
{
}

bool JournalSchema::check(JournalEngine::Failure *why)
{
    using Problem = JournalProblem::Kind;
    const QString where = m_location.describe();
    const std::optional<JournalEngine::Schema> schema = m_engine.readSchema();
    // Head office's copy of the sites' orders is read as it is, whatever
    // this program's version: replication, not Quorin, writes it.
    if (schema && schema->copy && m_access == JournalAccess::ReadOnly) {
        m_storedVersion = schema->version;
        return true;
    }
    if (!schema || !(schema->ours || schema->empty)) {
        if (m_engine.isLost())
            *why = {Problem::Unreachable, tr("无法连接点菜记录 %1，暂时无法点菜；连接恢复后会自动接上。").arg(where), QString()};
        else
            *why = {Problem::NotAJournal, tr("%1 不是点菜记录，也没有被改动；请把它移走或修复，之前无法点菜。").arg(where), QString()};
        return false;
    }
    m_storedVersion = schema->version;
    if (schema->version > version) {
        *why = {Problem::Newer, tr("点菜记录 %1 来自更新版本的程序，这个版本不会改动它；请更新程序。").arg(where), QString()};
        return false;
    }
    if (!schema->empty && !m_engine.isIntact(schema->version)) {
        *why = {Problem::Damaged, tr("点菜记录 %1 已损坏，没有被改动；修复或移走之前无法点菜。").arg(where), QString()};
        return false;
    }
    if (m_access == JournalAccess::ReadOnly) {
        if (schema->empty)
            *why = {Problem::Missing, tr("没有点菜记录 %1。").arg(where), QString()};
        else if (schema->version < version)
            *why = {Problem::Newer, tr("点菜记录 %1 是旧版本，请先启动一次点菜程序。").arg(where), QString()};
        return why->problem == Problem::None;
    }
    if (!m_engine.prepareForWriting()) {
        *why = {Problem::CannotOpen, tr("点菜记录 %1 无法设为安全写入，暂时无法点菜。").arg(where), QString()};
        return false;
    }
    if (!createOrMigrate(why)) {
        const QString detail = m_engine.database().lastError().text();
        if (why->problem == Problem::None)
            *why = {Problem::CannotOpen,
                    tr("点菜记录 %1 无法建立或升级（%2），没有被改动；暂时无法点菜。").arg(where, detail),
                    detail};
        return false;
    }
    m_storedVersion = version;
    return true;
}

bool JournalSchema::createOrMigrate(JournalEngine::Failure *why)
{
    std::optional<JournalEngine::Schema> schema = m_engine.readSchema();
    if (!schema)
        return false;
    if (schema->version == version)
        return true;
    if (!m_engine.beginSchemaChange())
        return false;
    QSqlDatabase db = m_engine.database();
    // Read again under the lock: another terminal may have migrated first.
    schema = m_engine.readSchema();
    if (schema && schema->version > version) {
        db.rollback();
        *why = {JournalProblem::Kind::Newer,
                tr("点菜记录 %1 来自更新版本的程序，这个版本不会改动它；请更新程序。").arg(m_location.describe()),
                QString()};
        return false;
    }
    QStringList all;
    if (schema && schema->version < version)
        all << steps(schema->version) << m_engine.markSchema(schema->version, version);
    QSqlQuery query(db);
    for (const QString &step : std::as_const(all)) {
        if (!schema || !query.exec(step)) {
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
    return steps;
}
