#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// Another program's write lock on the SQLite file at `path`, while it lives.
class HeldLock
{
public:
    explicit HeldLock(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        m_held = db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    ~HeldLock()
    {
        QSqlDatabase::database(name).close();
        QSqlDatabase::removeDatabase(name);
    }
    bool isHeld() const { return m_held; }

private:
    static inline const QString name = QStringLiteral("held lock");
    bool m_held = false;
};
