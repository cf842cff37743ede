// The cost of one login check: Argon2id verification with the parameters in
// use, next to libsodium's interactive and moderate presets.

#include "BenchRow.h"
#include "OperatorCredentials.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

double verifyCost(const char *hash, const char *password)
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (crypto_pwhash_str_verify(hash, password, std::strlen(password)) != 0)
            qFatal("verification failed");
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double presetCost(unsigned long long ops, size_t memory)
{
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, "123", 3, ops, memory, crypto_pwhash_ALG_ARGON2ID13) != 0)
        qFatal("hashing failed");
    return verifyCost(hash, "123");
}

} // namespace

int main()
{
    if (sodium_init() < 0)
        return 1;
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorin.conf");
    OperatorCredentials::load(path);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray text = file.readAll();
    const int start = text.indexOf("$argon2id$");
    const QByteArray hash = text.mid(start, text.indexOf('"', start) - start);

    const double inUse = verifyCost(hash.constData(), "123");
    const bool strongEnough = crypto_pwhash_MEMLIMIT_INTERACTIVE >= 19u * 1024 * 1024
        && crypto_pwhash_OPSLIMIT_INTERACTIVE >= 2;
    benchRow(QStringLiteral("login check, Argon2id m=%1 MiB t=%2 (in use)")
                 .arg(crypto_pwhash_MEMLIMIT_INTERACTIVE >> 20)
                 .arg(crypto_pwhash_OPSLIMIT_INTERACTIVE),
             inUse, "ms", QString(), ">= 19 MiB, 2 passes; < 250 ms",
             yesNo(strongEnough && inUse < 250));
    benchRow(QStringLiteral("  libsodium interactive preset"),
             presetCost(crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE),
             "ms", QString(), "-", "-");
    benchRow(QStringLiteral("  libsodium moderate preset (m=%1 MiB t=%2)")
                 .arg(crypto_pwhash_MEMLIMIT_MODERATE >> 20)
                 .arg(crypto_pwhash_OPSLIMIT_MODERATE),
             presetCost(crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE), "ms",
             QString(), "-", "-");
    benchRow(QStringLiteral("  common minimum (m=19 MiB t=2)"), presetCost(2, 19u << 20), "ms",
             QString(), "-", "-");
    return 0;
}
