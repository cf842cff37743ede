#pragma once

// Reading and writing the setting files the tests prepare and inspect.

#include "settings/OperatorCredentials.h"

#include <QByteArray>
#include <QFile>
#include <QTest>

// What the file holds; a file that cannot be read compares unequal to any
// contents a test expects, an empty file's included.
inline QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Writes `bytes` to `path`; a new file gets mode 0600, as the program gives
// its own, whatever the umask.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    const bool created = !file.exists();
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    if (created)
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
}

// The delivered setting as the program writes it.
inline QByteArray deliveredSetting()
{
    return QByteArray("[operator]\nuser=") + OperatorCredentials::deliveredUser
        + "\npassword_hash=\"" + OperatorCredentials::deliveredHash + "\"\n";
}
