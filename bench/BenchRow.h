#pragma once

// One line of the benchmark table, read by scripts/bench:
//   ROW|figure|value|unit|floor|goal|met
// where floor is empty when the figure has none, and met is yes, no or -.

#include <QString>

#include <cstdio>
#include <string>

inline void benchRow(const QString &figure, double value, const QString &unit,
                     const QString &floor, const QString &goal, const QString &met)
{
    std::printf("ROW|%s|%.3f|%s|%s|%s|%s\n", qPrintable(figure), value, qPrintable(unit),
                qPrintable(floor), qPrintable(goal), qPrintable(met));
    std::fflush(stdout);
}

inline QString yesNo(bool met)
{
    return met ? QStringLiteral("yes") : QStringLiteral("no");
}

// A memory figure of this process from /proc/self/status, in KiB: "VmHWM"
// for the peak resident memory so far, "VmRSS" for the resident memory now.
inline long statusKiB(const char *key)
{
    long value = -1;
    const std::string format = std::string(key) + ": %ld";
    if (std::FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, format.c_str(), &value) == 1)
                break;
        }
        std::fclose(status);
    }
    return value;
}
