#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <memory>

// One console program run hidden: no input, its standard output and/or
// standard error on one pipe of our own, read until the child has closed it
// (not only until it exits), by the child or whatever it started. The child
// and what it started are killed at the time limit and when the program
// quits during the run (a process group on Linux, a job on Windows); the
// child also when the program itself is killed, by the system. Every wait
// after a kill has a bound.
class ChildProcess
{
public:
    ChildProcess(bool captureOut, bool captureErr);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False when no pipe could be made: nothing can be started then.
    bool isOpen() const;
    // Starts `path` with `arguments`, each reaching the child exactly as
    // given. False when it could not be started; it may be tried again.
    bool start(const QString& path, const QStringList& arguments);

    enum class End { Output, TimeUp, Quit };
    // Reads until the output ends, the time is up or the program quits,
    // letting the window repaint meanwhile (EventPump::processWhileWaiting).
    // A child still running at the time limit or at the quit is killed.
    End readToEnd(const QDeadlineTimer& deadline, QByteArray& bytes);
    // After the output has ended: a child that has not exited yet is left to
    // end by itself, and killed if it is still running at `deadline`.
    void leaveToFinish(const QDeadlineTimer& deadline);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// What is left of the time, as the waits take it: -1 for no limit.
int msLeft(const QDeadlineTimer& deadline);
