#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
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

// Seconds for a shell loop that starts `nslookup -type=MX` `count` times,
// with the given domains in turn, upper-cased as a lookup asks them, and
// its output thrown away: a lookup's cost without the program around it.
inline double shellLoopSeconds(int count, const QStringList& domains)
{
    const QString script =
        QStringLiteral("set -- %1; i=0; while [ $i -lt %2 ]; do "
                       "for d in \"$@\"; do [ $i -lt %2 ] || break; "
                       "nslookup -type=MX \"$d\" >/dev/null; i=$((i+1)); done; done")
            .arg(domains.join(QLatin1Char(' ')).toUpper())
            .arg(count);
    QElapsedTimer clock;
    clock.start();
    QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), script});
    return secondsSince(clock);
}
