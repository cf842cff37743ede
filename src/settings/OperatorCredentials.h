#pragma once

#include "settings/PasswordHash.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// The one operator who may log in: a user name and an Argon2id hash of the
// password, kept in an INI file of mode 0600 in folders of mode 0700. A
// missing file is created with the delivered setting; a damaged one is never
// overwritten and lets nobody in. A file that another user owns or may
// change is not trusted.
class OperatorCredentials
{
    Q_DECLARE_TR_FUNCTIONS(OperatorCredentials)

public:
    static const char *const deliveredUser;
    // The Argon2id hash of the delivered password, 123.
    static const char *const deliveredHash;

    // The longest user name or password the login screen's entries take
    // (QLineEdit's maximum length), in UTF-16 code units.
    static constexpr int maxLength = 32767;

    // Why the setting cannot be used; message() says it in the screen's words.
    enum class Problem {
        None,
        FolderNotCreated,
        FileNotWritten,
        NotAFile,
        Unreadable,
        Damaged,
        NotOwned,
        OpenToOthers,
        NoMemoryToCheck,
    };

    // Why store() changed nothing.
    enum class StoreError {
        None,
        BlankUser,
        EmptyPassword,
        UserNotUtf8,
        PasswordNotUtf8,
        UserTooLong,
        PasswordTooLong,
        // It holds a control character (a tab, a line break, ESC), which no
        // key types into the login screen's entry.
        UserNotTypable,
        PasswordNotTypable,
        NoMemoryToHash,
        FolderNotCreated,
        FileNotWritten,
        FileNotReplaced,
    };

    enum class Verdict { Accepted, Refused, NotChecked };

    // $XDG_CONFIG_HOME/Quorin/Quorin.conf, or under ~/.config when that
    // variable is unset or not an absolute path.
    static QString defaultPath();

    // Reads the setting at `path`, first writing the delivered one there
    // when no file is there.
    static OperatorCredentials loadOrCreate(const QString &path = defaultPath());

    // Writes the delivered setting to `path` unless a file or link is there
    // already, which is then left as it is.
    static Problem createDelivered(const QString &path);

    // Whether `user` (UTF-8) would be taken as a user name by store().
    static StoreError checkUser(const QByteArray &user);

    // Replaces the file at `path` atomically with the given user name and a
    // fresh hash of `password`, both UTF-8 as typed at the login screen.
    static StoreError store(const QString &path, const QByteArray &user,
                            const QByteArray &password);

    bool isUsable() const { return m_problem == Problem::None; }
    Problem problem() const { return m_problem; }
    // Why the setting cannot be used, in Chinese, saying what to do; empty
    // when usable. It names no file and no command: detail() does, in
    // English, for whoever repairs the terminal.
    QString message() const;
    QString detail() const;
    QString path() const { return m_path; }

    // Whether the pair is the operator's. A wrong user name costs the same
    // hash as the right one, so the time taken tells no name. NotChecked
    // when the setting is unusable or the hash's memory could not be had;
    // problem() then says which.
    Verdict check(const QString &user, const QString &password);

private:
    static OperatorCredentials read(const QString &path);
    static OperatorCredentials unusable(const QString &path, Problem problem);
    static StoreError checkPassword(const QByteArray &password);
    // The memory a password check needs, in MiB.
    qint64 memoryMiB() const;

    QString m_path;
    QString m_user;
    PasswordHash m_hash;
    Problem m_problem = Problem::None;
};
