#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

// What the benchmarks share: a clock and the process's resident memory.
inline double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

inline double secondsSince(const QElapsedTimer& clock) { return clock.nsecsElapsed() / 1e9; }
