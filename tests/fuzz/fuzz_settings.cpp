// Any bytes as the login setting file: a clear answer, and the file untouched.

#include "QuietQt.h"
#include "settings/OperatorCredentials.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

QString settingPath()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("Quorin.conf"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = settingPath();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(bytes);
        // As the program leaves it, so that the bytes, not the mode, decide.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    const OperatorCredentials credentials = OperatorCredentials::loadOrCreate(path);
    if (credentials.isUsable() == !credentials.message().isEmpty())
        std::abort();
    if (!credentials.isUsable() && !credentials.detail().contains(path))
        std::abort();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != bytes)
        std::abort();
    return 0;
}
