// The cost of one login check: Argon2id with the parameters in use, for a
// right pair, a wrong password and a wrong user name (which must cost the
// same, so that the time taken tells no name), next to libsodium's presets
// and the most a setting file may ask for.

#include "BenchRow.h"
#include "settings/OperatorCredentials.h"
#include "settings/PasswordHash.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sodium.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

namespace {

using Verdict = OperatorCredentials::Verdict;

double medianOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Time of one run of `work`, in ms; fatal if `work` says false.
double timeOf(const std::function<bool()> &work)
{
    QElapsedTimer timer;
    timer.start();
    if (!work())
        qFatal("the check did not give the expected answer");
    return timer.nsecsElapsed() / 1e6;
}

double median(int runs, const std::function<bool()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(timeOf(work));
    return medianOf(times);
}

double hashCost(unsigned long long passes, size_t memory, int runs = 5)
{
    char text[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(text, "123", 3, passes, memory, crypto_pwhash_ALG_ARGON2ID13) != 0)
        qFatal("hashing failed");
    const PasswordHash hash = PasswordHash::fromText(text);
    return median(runs, [&] { return hash.verify("123") == PasswordHash::Verdict::Match; });
}

} // namespace

int main()
{
    if (sodium_init() < 0)
        return 1;
    QTemporaryDir dir;
    OperatorCredentials credentials =
        OperatorCredentials::loadOrCreate(dir.filePath("Quorin.conf"));

    // Taken in turn, so that a change in the machine's load falls on all three.
    const struct {
        const char *user;
        const char *password;
        Verdict verdict;
    } pairs[] = {{"admin", "123", Verdict::Accepted},
                 {"admin", "124", Verdict::Refused},
                 {"root", "123", Verdict::Refused}};
    std::vector<double> times[std::size(pairs)];
    for (int run = 0; run < 9; ++run) {
        for (std::size_t i = 0; i < std::size(pairs); ++i) {
            times[i].push_back(timeOf([&] {
                return credentials.check(pairs[i].user, pairs[i].password) == pairs[i].verdict;
            }));
        }
    }
    const double right = medianOf(times[0]);
    const double wrongPassword = medianOf(times[1]);
    const double wrongUser = medianOf(times[2]);
    const bool strongEnough = crypto_pwhash_MEMLIMIT_INTERACTIVE >= 19u * 1024 * 1024
        && crypto_pwhash_OPSLIMIT_INTERACTIVE >= 2;
    benchRow(QStringLiteral("login check, Argon2id m=%1 MiB t=%2 (in use), right pair")
                 .arg(crypto_pwhash_MEMLIMIT_INTERACTIVE >> 20)
                 .arg(crypto_pwhash_OPSLIMIT_INTERACTIVE),
             right, "ms", QString(), ">= 19 MiB, 2 passes; < 250 ms",
             yesNo(strongEnough && right < 250));
    benchRow(QStringLiteral("  wrong password"), wrongPassword, "ms", QString(), "-", "-");
    benchRow(QStringLiteral("  wrong user name"), wrongUser, "ms", QString(), "-", "-");
    const auto [fastest, slowest] = std::minmax({right, wrongPassword, wrongUser});
    benchRow(QStringLiteral("  slowest / fastest of the three"), slowest / fastest, "x",
             QString(), "<= 1.5", yesNo(slowest <= 1.5 * fastest));

    benchRow(QStringLiteral("  libsodium moderate preset (m=%1 MiB t=%2)")
                 .arg(crypto_pwhash_MEMLIMIT_MODERATE >> 20)
                 .arg(crypto_pwhash_OPSLIMIT_MODERATE),
             hashCost(crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE), "ms",
             QString(), "-", "-");
    benchRow(QStringLiteral("  the most a setting may ask (m=%1 MiB t=%2)")
                 .arg(PasswordHash::maxMemoryKiB >> 10)
                 .arg(PasswordHash::maxPasses),
             hashCost(PasswordHash::maxPasses, size_t(PasswordHash::maxMemoryKiB) << 10, 3), "ms",
             QString(), "-", "-");
    benchRow(QStringLiteral("  common minimum (m=19 MiB t=2)"), hashCost(2, 19u << 20), "ms",
             QString(), "-", "-");
    return 0;
}
