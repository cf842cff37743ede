// Any bytes as the login setting file: a clear answer, and the file untouched.

#include "OperatorCredentials.h"
#include "QuietQt.h"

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
    }
    const OperatorCredentials credentials = OperatorCredentials::load(path);
    if (credentials.isUsable() == !credentials.problem().isEmpty())
        std::abort();
    if (!credentials.isUsable() && !credentials.problem().contains(path))
        std::abort();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != bytes)
        std::abort();
    return 0;
}
