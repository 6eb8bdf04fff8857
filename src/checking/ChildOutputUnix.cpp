// The child's output on Unix: a pipe that the runner owns.
#include "ChildOutput.h"

#include <QProcess>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace
{

// Leaves -1 behind, so a later call, as in the destructor after readToEnd, closes nothing twice.
void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

struct ChildOutput::Private {
    bool captureOut, captureErr;
    int readFd = -1, writeFd = -1;
};

ChildOutput::ChildOutput(bool captureOut, bool captureErr) : d(new Private{captureOut, captureErr})
{
    int fds[2];
    // With O_CLOEXEC neither end leaks into a started program; dup2 clears that flag on the copies
    // it makes as standard output and error.
    if (::pipe2(fds, O_CLOEXEC) == 0) {
        d->readFd = fds[0];
        d->writeFd = fds[1];
    }
}

ChildOutput::~ChildOutput()
{
    closeFd(d->readFd);
    closeFd(d->writeFd);
}

bool ChildOutput::isOpen() const
{
    return d->readFd >= 0;
}

void ChildOutput::attach(QProcess& process)
{
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Runs in the child before exec, and replaces the null device for each stream that is taken.
    process.setChildProcessModifier(
        [out = d->writeFd, toOut = d->captureOut, toErr = d->captureErr] {
            if (toOut)
                ::dup2(out, STDOUT_FILENO);
            if (toErr)
                ::dup2(out, STDERR_FILENO);
        });
}

bool ChildOutput::readToEnd(QProcess&, const QDeadlineTimer& deadline, QByteArray& bytes)
{
    // Without this close, our own writing end would keep the pipe open, and read would never
    // return 0.
    closeFd(d->writeFd); // the child holds the only writing ends now
    char buffer[65536];
    while (!deadline.hasExpired()) {
        pollfd entry{d->readFd, POLLIN, 0};
        // With no limit, msLeft gives -1, which poll takes as waiting forever.
        const int ready = ::poll(&entry, 1, msLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        // A result of 0 means the time ran out; any other failure also ends the read with false.
        if (ready <= 0)
            return false;
        const ssize_t n = ::read(d->readFd, buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, n);
        else if (n == 0 || (errno != EINTR && errno != EAGAIN))
            return true; // every writer is gone, or the pipe broke
    }
    return false;
}
