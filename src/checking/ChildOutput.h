#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <memory>

class QProcess;

// Where a child's standard output and/or standard error go: one stream that
// is read until the child has closed it. On Unix that is a pipe of our own,
// so the output ends when the pipe closes and not only when the child exits;
// on Windows a named pipe of our own, likewise.
class ChildOutput
{
public:
    ChildOutput(bool captureOut, bool captureErr);
    ~ChildOutput();
    ChildOutput(const ChildOutput&) = delete;
    ChildOutput& operator=(const ChildOutput&) = delete;

    // False when no pipe could be made: nothing is started then.
    bool isOpen() const;
    // Connects the process's standard streams; call before starting it.
    void attach(QProcess& process);
    // Reads after a successful start until the output ends (true) or the
    // time is up (false).
    bool readToEnd(QProcess& process, const QDeadlineTimer& deadline, QByteArray& bytes);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// What is left of the time, as the waits take it: -1 for no limit.
int msLeft(const QDeadlineTimer& deadline);
