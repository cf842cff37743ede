#pragma once

#include <QByteArray>
#include <QString>

// The one operator who may log in: a user name and an Argon2id hash of the
// password, kept in an INI file of mode 0600. A missing file is created
// with the delivered setting; a damaged one is never overwritten and lets
// nobody in.
class OperatorCredentials
{
public:
    static const char *const deliveredUser;

    // $XDG_CONFIG_HOME/Quorin/Quorin.conf
    static QString defaultPath();

    static OperatorCredentials load(const QString &path = defaultPath());

    // Replaces the file at `path` atomically with the given user name and a
    // fresh hash of `password`. On failure returns false and says why.
    static bool store(const QString &path, const QString &user, const QByteArray &password,
                      QString *error);

    bool isUsable() const { return m_problem.isEmpty(); }
    // Why the setting cannot be used, naming the file; empty when usable.
    QString problem() const { return m_problem; }
    QString path() const { return m_path; }

    bool matchesUser(const QString &typed) const;
    bool matchesPassword(const QString &typed) const;

private:
    static bool initSodium();
    static bool isValidHash(const QByteArray &hash);
    static bool storeHash(const QString &path, const QString &user, const QByteArray &hash,
                          QString *error);
    static OperatorCredentials damaged(const QString &path, const QString &why);

    QString m_path;
    QString m_user;
    QByteArray m_hash;
    QString m_problem;
};
