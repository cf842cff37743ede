#pragma once

#include "core/Problem.h"

#include <QCoreApplication>
#include <QString>

class QByteArray;
class QFileDevice;

// A file written whole or not at all: a full disk or a write error leaves
// no partial file behind and is reported, never taken for success.
class WholeFile
{
    Q_DECLARE_TR_FUNCTIONS(WholeFile)

public:
    // Writes `bytes` to `path`. On failure returns false and says why.
    static bool write(const QString &path, const QByteArray &bytes, Problem *problem);

private:
    static bool writeAll(QFileDevice &file, const QByteArray &bytes);
    // A device or pipe (/dev/full, /dev/lp0) cannot be replaced by a new
    // file, so it is written in place and checked.
    static bool writeInPlace(const QString &path, const QByteArray &bytes, Problem *problem);
    static Problem notOpened(const QFileDevice &file, const QString &path);
    static Problem notWhole(const QFileDevice &file, const QString &path);
};
