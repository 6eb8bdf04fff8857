#pragma once

#include <QDir>
#include <QFile>
#include <QList>
#include <ctime>
#include <unistd.h>

// What this test process holds and uses: its children (live or zombie), its
// open file descriptors, read from /proc, and the processor time it spent.
namespace ProcessCensus
{

struct Child {
    int pid;
    char state; // 'Z' for a zombie
};

inline QList<Child> children()
{
    QList<Child> found;
    const QByteArray self = QByteArray::number(::getpid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool numeric = false;
        const int pid = entry.toInt(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1 && rest.at(1) == self)
            found.append({pid, rest.at(0).isEmpty() ? '?' : rest.at(0).at(0)});
    }
    return found;
}

inline qsizetype zombies()
{
    qsizetype count = 0;
    for (const Child& child : children())
        count += child.state == 'Z';
    return count;
}

inline qsizetype openDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
        .size();
}

inline double cpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace ProcessCensus
