#include "print/WholeFile.h"
#include "print/PrintProblem.h"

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

bool WholeFile::write(const QString &path, const QByteArray &bytes, Problem *problem)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir())
        return writeInPlace(path, bytes, problem);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *problem = notOpened(file, path);
        return false;
    }
    if (!writeAll(file, bytes) || !file.commit()) {
        // The temporary file goes with `file`; the target stays as it was.
        *problem = notWhole(file, path);
        return false;
    }
    return true;
}

bool WholeFile::writeInPlace(const QString &path, const QByteArray &bytes, Problem *problem)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *problem = notOpened(file, path);
        return false;
    }
    if (!writeAll(file, bytes)) {
        *problem = notWhole(file, path);
        return false;
    }
    return true;
}

Problem WholeFile::notOpened(const QFileDevice &file, const QString &path)
{
    return PrintProblem::of(PrintProblem::What::FileNotWritten,
                            tr("cannot write %1: %2").arg(path, file.errorString()));
}

Problem WholeFile::notWhole(const QFileDevice &file, const QString &path)
{
    return PrintProblem::of(PrintProblem::What::FileNotWhole,
                            tr("%1 was not written whole: %2").arg(path, file.errorString()));
}
