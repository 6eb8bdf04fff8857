#pragma once

#include <QDir>
#include <QFile>
#include <QList>
#include <ctime>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <tlhelp32.h>
#else
#include <unistd.h>
#endif

// What this test process holds and uses: its children (live or zombie; or
// another process's children), its open file descriptors (on Windows:
// handles), and the processor time it spent.
namespace ProcessCensus
{

struct Child {
    int pid;
    char state; // 'Z' for a zombie
    QString name;
};

#ifdef Q_OS_WIN

// A FILETIME as its count of 100 ns ticks.
inline quint64 ticks(const FILETIME& t)
{
    return quint64(t.dwHighDateTime) << 32 | t.dwLowDateTime;
}

inline quint64 createdAt(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    return ticks(created);
}

// Windows keeps no zombies: a child's remains are the handles to it, which
// openDescriptors() counts. Process ids are reused, so a process that names
// the parent as its own but is older than the parent belongs to an earlier
// holder of that id.
inline QList<Child> children(int parent = int(GetCurrentProcessId()))
{
    HANDLE parentHandle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(parent));
    const quint64 born = parentHandle ? createdAt(parentHandle) : 0;
    if (parentHandle)
        CloseHandle(parentHandle);
    QList<Child> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return found;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ParentProcessID != DWORD(parent))
            continue;
        HANDLE child = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        const quint64 childBorn = child ? createdAt(child) : born;
        if (child)
            CloseHandle(child);
        if (childBorn >= born)
            found.append({int(entry.th32ProcessID), 'R', QString::fromWCharArray(entry.szExeFile)});
    }
    CloseHandle(snapshot);
    return found;
}

inline qsizetype zombies()
{
    return 0;
}

inline qsizetype openDescriptors()
{
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return qsizetype(count);
}

inline double cpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    return double(ticks(kernel) + ticks(user)) / 1e7;
}

#else

inline QList<Child> children(int parent = ::getpid())
{
    QList<Child> found;
    const QByteArray self = QByteArray::number(parent);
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
        const qsizetype nameStart = line.indexOf('(') + 1;
        const QString name =
            QString::fromLocal8Bit(line.mid(nameStart, line.lastIndexOf(')') - nameStart));
        if (rest.size() > 1 && rest.at(1) == self)
            found.append({pid, rest.at(0).isEmpty() ? '?' : rest.at(0).at(0), name});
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

#endif

} // namespace ProcessCensus
