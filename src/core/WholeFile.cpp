#include "core/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Unbuffered, so that a full disk shows at the write: Qt's buffered
// QSaveFile loses an error that only its final flush meets and then puts a
// cut file in place of the old one. A short write is tried again, and
// that try says why it failed.
bool WholeFile::writeAll(QFileDevice &file, const QByteArray &bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 now = file.write(bytes.constData() + written, bytes.size() - written);
        if (now <= 0)
            return false;
        written += now;
    }
    return true;
}

WholeFile::Written WholeFile::write(const QString &path, const QByteArray &bytes, QString *detail)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir())
        return writeInPlace(path, bytes, detail);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return notOpened(file, path, detail);
    // The temporary file goes with `file`; the target stays as it was.
    if (!writeAll(file, bytes) || !file.commit())
        return notWhole(file, path, detail);
    return Written::Whole;
}

WholeFile::Written WholeFile::writeInPlace(const QString &path, const QByteArray &bytes, QString *detail)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return notOpened(file, path, detail);
    if (!writeAll(file, bytes))
        return notWhole(file, path, detail);
    return Written::Whole;
}

WholeFile::Written WholeFile::notOpened(const QFileDevice &file, const QString &path, QString *detail)
{
    *detail = tr("cannot write %1: %2").arg(path, file.errorString());
    return Written::NotOpened;
}

WholeFile::Written WholeFile::notWhole(const QFileDevice &file, const QString &path, QString *detail)
{
    *detail = tr("%1 was not written whole: %2").arg(path, file.errorString());
    return Written::NotWhole;
}
