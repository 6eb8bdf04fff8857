// The child on Unix: a QProcess whose standard streams go to a pipe of our
// own, so that the output ends when the pipe closes and not only when the
// child exits.
#include "ChildProcess.h"

#include "CmdOutput.h"
#include "base/EventPump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace
{

// How long a child whose output has ended is given to exit before it is
// left to finish on its own.
constexpr int kExitGraceMs = 100;
// How long the window may go without its events while a child is silent.
constexpr int kEventSliceMs = 10;

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

struct ChildProcess::Private {
    Private(bool out, bool err) : captureOut(out), captureErr(err) {}
    bool captureOut, captureErr;
    int readFd = -1, writeFd = -1;
    std::unique_ptr<QProcess> process;
    pid_t group = 0; // the child's process group: its own id

    // The child and whatever it started: they share its process group,
    // which outlives the child as long as one of them runs (and its number
    // is not given to another process meanwhile). Reaped within a bound;
    // one the kernel can't end at once (stuck in a device, stopped by a
    // debugger) is left to it, reaped when it goes.
    void kill()
    {
        killGroup(*process, group);
        if (!process->waitForFinished(CmdOutput::kKillWaitMs))
            leave(process.release());
    }

    static void killGroup(QProcess& child, pid_t group)
    {
        if (group > 0)
            ::kill(-group, SIGKILL);
        child.kill();
    }

    // To the application, which reaps it once it ends and takes it at its end.
    static void leave(QProcess* child)
    {
        child->setParent(QCoreApplication::instance());
        QObject::connect(child, &QProcess::finished, child, &QObject::deleteLater);
    }
};

ChildProcess::ChildProcess(bool captureOut, bool captureErr)
    : d(std::make_unique<Private>(captureOut, captureErr))
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) == 0) {
        d->readFd = fds[0];
        d->writeFd = fds[1];
    }
}

ChildProcess::~ChildProcess()
{
    closeFd(d->readFd);
    closeFd(d->writeFd);
}

bool ChildProcess::isOpen() const
{
    return d->readFd >= 0;
}

bool ChildProcess::start(const QString& path, const QStringList& arguments)
{
    d->process = std::make_unique<QProcess>();
    QProcess& process = *d->process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setChildProcessModifier(
        [out = d->writeFd, toOut = d->captureOut, toErr = d->captureErr, parent = ::getpid()] {
            // A group of its own, so that what it starts is killed with it.
            ::setpgid(0, 0);
#ifdef Q_OS_LINUX
            // Killed with the program, even when the program is killed.
            // Should the program have gone already, this child goes too.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(127);
#endif
            if (toOut)
                ::dup2(out, STDOUT_FILENO);
            if (toErr)
                ::dup2(out, STDERR_FILENO);
        });
    process.start(path, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        return false;
    closeFd(d->writeFd); // the child holds the only writing ends now
    d->group = pid_t(process.processId());
    return true;
}

ChildProcess::End ChildProcess::readToEnd(const QDeadlineTimer& deadline, QByteArray& bytes)
{
    char buffer[65536];
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    for (;;) {
        if (sinceEvents.hasExpired(kEventSliceMs)) {
            if (!EventPump::processWhileWaiting()) {
                d->kill();
                return End::Quit;
            }
            sinceEvents.restart();
        }
        if (deadline.hasExpired()) {
            d->kill();
            return End::TimeUp;
        }
        const int left = msLeft(deadline);
        pollfd entry{d->readFd, POLLIN, 0};
        const int ready =
            ::poll(&entry, 1, left < 0 ? kEventSliceMs : std::min(left, kEventSliceMs));
        if (ready < 0 && errno != EINTR)
            return End::Output; // the pipe is unusable: nothing more will come
        if (ready <= 0)
            continue; // time to see to the window, or to the limit
        const ssize_t n = ::read(d->readFd, buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, n);
        else if (n == 0 || (errno != EINTR && errno != EAGAIN))
            return End::Output; // every writer is gone, or the pipe broke
    }
}

void ChildProcess::leaveToFinish(const QDeadlineTimer& deadline)
{
    QProcess* process = d->process.get();
    if (process->state() == QProcess::NotRunning || process->waitForFinished(kExitGraceMs))
        return;
    // Without an event loop nothing would ever see it end: it goes at once,
    // together with its QProcess.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return d->kill();
    // Kept until it ends by itself, or killed with its group when its time
    // is up, and reaped either way; the application's end takes it at the
    // latest.
    Private::leave(d->process.release());
    const auto killAll = [process, group = d->group] { Private::killGroup(*process, group); };
    if (!deadline.isForever())
        QTimer::singleShot(msLeft(deadline), Qt::PreciseTimer, process, killAll);
    QObject::connect(app, &QCoreApplication::aboutToQuit, process, killAll);
}
