#pragma once

// Reading and writing the setting files the tests prepare and inspect.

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

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}
