#pragma once

// Whole runs of programs, each timed from its start to its exit, taken in
// turn: one run of every command a round, so that a change in the machine's
// load falls on a figure and its floor alike.
//
// The virtual machine's processors need not be alike: on some days one took
// twice as long as the other over the same work, and the system puts each
// run on either. When QUORIN_BENCH_CPU names a processor (scripts/bench sets
// it to the fastest), every run is pinned to that one.

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <sched.h>

#include <algorithm>
#include <vector>

struct Command
{
    QString program;
    QStringList arguments;
};

inline void pinToBenchCpu(QProcess &process)
{
    bool named = false;
    const int cpu = qEnvironmentVariableIntValue("QUORIN_BENCH_CPU", &named);
    if (!named)
        return;
    process.setChildProcessModifier([cpu] {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        sched_setaffinity(0, sizeof set, &set);
    });
}

inline double timedRun(const Command &command)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    pinToBenchCpu(process);
    QElapsedTimer timer;
    timer.start();
    process.start(command.program, command.arguments);
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        qFatal("%s %s failed: %s", qPrintable(command.program), qPrintable(command.arguments.join(u' ')),
               process.readAllStandardError().constData());
    return timer.nsecsElapsed() / 1e6;
}

// The median wall time, in ms, of `runs` whole runs of each command.
inline std::vector<double> medianRunsInTurn(const std::vector<Command> &commands, int runs)
{
    std::vector<std::vector<double>> times(commands.size());
    for (int round = 0; round < runs; ++round) {
        for (size_t i = 0; i < commands.size(); ++i)
            times[i].push_back(timedRun(commands[i]));
    }
    std::vector<double> medians;
    for (std::vector<double> &each : times) {
        std::sort(each.begin(), each.end());
        medians.push_back(each[each.size() / 2]);
    }
    return medians;
}
