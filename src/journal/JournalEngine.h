#pragma once

#include "journal/JournalAccess.h"
#include "journal/JournalLocation.h"
#include "journal/JournalProblem.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSqlError;

// What differs between the journal's two engines, kept in one place: how
// the connection is opened and checked, where the schema's version is kept
// and how it is changed safely, the identity column, how a table is
// claimed, and what a failed statement means. Everything else is SQL that
// both engines run.
class JournalEngine
{
public:
    using Access = JournalAccess;
    using Kind = JournalProblem::Kind;

    // What the database holds, read before anything is written.
    struct Schema {
        // Marked as a Quorin journal.
        bool ours = false;
        // Holds nothing at all, so a journal may be made in it.
        bool empty = false;
        // Holds the orders and events that head office receives from the
        // sites, without the rest of a journal: read, never written. Its
        // version is that of the tables it was made with.
        bool copy = false;
        int version = 0;
    };

    enum class Lock { Taken, HeldElsewhere, Failed };

    virtual ~JournalEngine();
    JournalEngine(const JournalEngine &) = delete;
    JournalEngine &operator=(const JournalEngine &) = delete;

    QSqlDatabase database() const { return QSqlDatabase::database(m_connection, false); }

    // Opens the connection, or opens it again after it was lost.
    virtual bool connect(Access access, JournalProblem *why) = 0;
    // Whether the connection has gone since it was opened.
    virtual bool isLost() const = 0;
    // Whether a server that was gone may be tried again without the screen
    // waiting for it: false while it is not known to answer. Never waits.
    virtual bool mayAnswer() { return true; }

    virtual std::optional<Schema> readSchema() = 0;
    // What the database said in `error`, without the statement that it
    // quotes below: one line.
    static QString firstLine(const QSqlError &error);
    // Whether the last readSchema, isIntact or prepareForWriting failed
    // because another program holds the whole journal, or a table of it.
    bool wasBusy() const { return m_busy; }
    // Then, the words of the statement that found it held.
    QString busyDetail() const { return m_busy ? m_busyDetail : QString(); }
    // Whether it failed because the journal's own pages are damaged (a file
    // cut short, say), which is not the same as not being a journal at all.
    bool wasDamaged() const { return m_damaged; }
    // The server's words when the last readSchema or isIntact could not read
    // a table because this user may not: that says nothing about what the
    // journal is. Empty otherwise.
    QString refusal() const { return m_refusal; }
    // Whether this user may make the journal's tables where there are none
    // yet; `reason` gives the database's own words when not. Changes nothing.
    virtual bool mayCreateTables(QString *) { return true; }
    // Whether this user may add orders to the journal that is there;
    // `reason` says why not. Changes nothing.
    virtual bool mayRecordOrders(QString *) { return true; }
    // Whether this user may bring the journal that is there up to this
    // version; `reason` says why not. Changes nothing.
    virtual bool mayMigrate(QString *) { return true; }
    // Whether the journal's tables are there and can be read: a cheap look
    // at each, not a check of every stored page.
    bool isIntact(int version);
    // Every fault a check of all the stored pages finds, in the engine's
    // own words; empty when they are sound or the server keeps them itself.
    // Nothing when the check itself could not run.
    virtual std::optional<QStringList> integrityProblems() = 0;
    // Makes every write of this connection durable, and checks that it is.
    virtual bool prepareForWriting() = 0;
    // The column type of an order's or event's number, given as it is stored.
    virtual QString identityColumn() const = 0;
    // The statements that key orders and events by (site, id), on tables
    // that have just gained their site.
    virtual QStringList siteKeySteps() const = 0;
    // The statement that makes the table `name` of rows that a site adds
    // and head office receives: `id`, numbered by the engine, and `site`,
    // keyed together so that two sites' rows never collide, then `columns`
    // (definitions and constraints).
    virtual QString siteRowsTable(const QString &name, const QString &columns) const = 0;
    // An aggregate that joins the texts `value` of a group's rows with
    // `separator` between them, in the order of `order`.
    virtual QString joinedInOrder(const QString &value, const QString &separator,
                                  const QString &order) const = 0;
    // Written after a table's name where a site's newest row is looked for
    // by number: what makes the engine read the table from its newest row
    // back instead of every row of the site.
    virtual QString newestFirst() const = 0;
    // Whether a read that may run to hundreds of thousands of rows has its
    // values bound, or written into its statement by the driver's own
    // quoting. A PostgreSQL server runs a prepared statement's EXECUTE to
    // its end before it sends the first row: a report would wait for the
    // whole result before it could read any of it.
    virtual bool bindsLongReads() const { return true; }
    // Whether a statement's WITH may insert rows, so that two inserts are
    // one statement and one round trip.
    virtual bool writesInWith() const { return false; }
    // Begins the transaction that creates or migrates the schema; no other
    // terminal can change the schema until it ends. `failure` says why not.
    virtual bool beginSchemaChange(QSqlError *failure) = 0;
    // Within that transaction: no terminal adds an order until it ends, and
    // one that waited reads what the transaction changed. `failure` says why not.
    virtual bool holdNewOrders(QSqlError *) { return true; }
    // The statements that mark the schema as ours at `version`, coming from
    // `from` (0: nothing yet).
    virtual QStringList markSchema(int from, int version) const = 0;

    // Whether the journal's files are still the ones that were opened;
    // `detail` says what changed.
    virtual bool stillOurs(QString *detail) const = 0;
    // Copies what is recorded into the journal's main file, where the
    // engine keeps a separate log.
    virtual void checkpoint() {}
    // An SQL condition that holds while the stored schema is at `version`:
    // each write carries it, so that a journal that a newer program migrated
    // meanwhile is never written.
    virtual QString versionGuard(int version) const = 0;
    // What a failed write means; nothing was recorded.
    virtual Kind writeProblem(const QSqlError &error) const = 0;
    // Whether a statement failed because another program holds the journal.
    virtual bool isBusy(const QSqlError &error) const = 0;

    // Claims `table` for this terminal in one step; when another terminal
    // holds it, says which in `holder`, in full for whoever repairs it.
    virtual Lock lockTable(int table, QString *holder, QString *error) = 0;
    virtual void unlockTable(int table) = 0;
    // Of `tables`, those another terminal holds, each with where it is held
    // in words for the screens (the terminal's host).
    virtual std::optional<QHash<int, QString>> lockedElsewhere(const QList<int> &tables,
                                                               QString *error) = 0;
    // Claims kitchen ticket `ticket` for this connection's sender, in one
    // step; the claim goes with the connection, or the process. Claims of
    // one connection count as one.
    virtual Lock lockTicket(qint64 ticket, QString *error) = 0;
    virtual void unlockTicket(qint64 ticket) = 0;
    // Claims the kitchen station `station` for this connection's sender, so
    // that one sender at a time prints a station's tickets, in order.
    virtual Lock lockStation(const QString &station, QString *error) = 0;
    virtual void unlockStation(const QString &station) = 0;

protected:
    JournalEngine(const JournalLocation &location, const QString &connection);

    JournalLocation m_location;
    QString m_connection;
    bool m_busy = false;
    QString m_busyDetail;
    bool m_damaged = false;
    QString m_refusal;

    // Whether `error` says that another program holds the journal, as
    // wasBusy() and busyDetail() say after.
    bool noteBusy(const QSqlError &error);

    // The error's own words when it refuses this user, else nothing.
    QString refusalIn(const QSqlError &error) const;
};
