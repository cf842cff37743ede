#pragma once

// One line of the benchmark table, read by scripts/bench:
//   ROW|figure|value|unit|floor|goal|met
// where floor is empty when the figure has none, and met is yes, no or -.

#include <QString>

#include <cstdio>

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

// Peak resident memory of this process so far, in KiB.
inline long peakResidentKiB()
{
    long peak = -1;
    if (std::FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "VmHWM: %ld", &peak) == 1)
                break;
        }
        std::fclose(status);
    }
    return peak;
}

inline long residentKiB()
{
    long resident = -1;
    if (std::FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "VmRSS: %ld", &resident) == 1)
                break;
        }
        std::fclose(status);
    }
    return resident;
}
