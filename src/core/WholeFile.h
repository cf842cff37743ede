#pragma once

#include <QCoreApplication>
#include <QString>

class QByteArray;
class QFileDevice;

// A file written whole or not at all: a full disk or a write error leaves
// no partial file behind and is reported, never taken for success. Any
// thread; what went wrong is told as how far the write got, with why in
// English (the path and the system's reason), for the caller to put into
// its own words.
class WholeFile
{
    Q_DECLARE_TR_FUNCTIONS(WholeFile)

public:
    enum class Written { Whole, NotOpened, NotWhole };

    // Writes `bytes` to `path`. Where it is not written whole, `detail`
    // says why.
    static Written write(const QString &path, const QByteArray &bytes, QString *detail);

private:
    static bool writeAll(QFileDevice &file, const QByteArray &bytes);
    // A device or pipe (/dev/full, /dev/lp0) cannot be replaced by a new
    // file, so it is written in place and checked.
    static Written writeInPlace(const QString &path, const QByteArray &bytes, QString *detail);
    static Written notOpened(const QFileDevice &file, const QString &path, QString *detail);
    static Written notWhole(const QFileDevice &file, const QString &path, QString *detail);
};
