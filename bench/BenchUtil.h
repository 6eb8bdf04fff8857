#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

// What the benchmarks share: a clock and the process's resident memory.
// Freed heap is handed back to the system first, so that what was released
// is not counted.
inline double residentMegabytes()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

inline double secondsSince(const QElapsedTimer& clock)
{
    return clock.nsecsElapsed() / 1e9;
}
