#include "CmdOutput.h"

#include "ConsoleText.h"
#include "shell/RuntimeError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace {

int g_timeLimitMs = CmdOutput::kDefaultTimeLimitMs;

// How long a child whose output has ended is given to exit before it is
// left to finish on its own.
constexpr int kExitGraceMs = 100;

// The program as it will be started: found on PATH when it is a bare name.
// Empty when there is nothing there that could be started. A start that
// fails only in the child costs one descriptor in some Qt releases, so the
// usual causes (no such file, a folder, no permission) are caught here.
QString startableProgram(const QString& program)
{
    const QString path =
        program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.isExecutable() ? path : QString();
}

// What is left of the time, as the waits take it: -1 for no limit.
int msLeft(const QDeadlineTimer& deadline)
{
    if (deadline.isForever())
        return -1;
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, INT_MAX));
}

// A child that closed its output but has not exited yet is not waited for:
// it is kept until it ends by itself, or killed when its time is up, and
// reaped either way. Without an event loop nothing would ever see it end, so
// then it goes at once, together with its QProcess.
void leaveToFinish(std::unique_ptr<QProcess> child, const QDeadlineTimer& deadline)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QProcess* process = child.release();
    process->setParent(app);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    if (!deadline.isForever())
        QTimer::singleShot(msLeft(deadline), process, &QProcess::kill);
}

#ifdef Q_OS_UNIX
// One end of a pipe, closed when it goes.
class PipeEnd {
public:
    explicit PipeEnd(int fd = -1) : m_fd(fd) {}
    PipeEnd(const PipeEnd&) = delete;
    PipeEnd& operator=(const PipeEnd&) = delete;
    ~PipeEnd() { close(); }

    int fd() const { return m_fd; }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// Reads until every writer has closed the pipe (true) or the time is up
// (false). A failed read ends the output too.
bool readToEnd(int fd, const QDeadlineTimer& deadline, QByteArray& bytes)
{
    char buffer[65536];
    while (!deadline.hasExpired()) {
        pollfd entry{fd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, msLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, n);
        else if (n == 0 || (errno != EINTR && errno != EAGAIN))
            return true;
    }
    return false;
}
#endif

} // namespace

int CmdOutput::timeLimitMs() { return g_timeLimitMs; }

void CmdOutput::setTimeLimitMs(int ms) { g_timeLimitMs = ms; }

QString RunConsoleCommand(const QString& commandLine, int captureStdOut, int captureStdErr,
                          int oemConvert)
{
    if (captureStdOut == 0 && captureStdErr == 0)
        throw RuntimeError::invalidArgument();
    QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty())
        return CmdOutput::kCreateFailed;
    const QString program = words.takeFirst();
    return RunConsoleProgram(program, words, captureStdOut, captureStdErr, oemConvert);
}

// The child writes into a pipe of our own rather than QProcess's channels:
// QProcess tells of the end of a channel only once the child has exited, and
// the output is over as soon as the pipe is closed.
QString RunConsoleProgram(const QString& program, const QStringList& arguments, int captureStdOut,
                          int captureStdErr, int oemConvert)
{
    if (captureStdOut == 0 && captureStdErr == 0)
        throw RuntimeError::invalidArgument();
    const bool both = (captureStdOut & captureStdErr) != 0;
    const bool toOut = both || captureStdOut != 0;
    const bool toErr = both || captureStdOut == 0;

    const QString path = startableProgram(program);
    if (path.isEmpty())
        return CmdOutput::kCreateFailed;

    auto process = std::make_unique<QProcess>();
    process->setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {};
    PipeEnd readEnd(fds[0]);
    PipeEnd writeEnd(fds[1]);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setChildProcessModifier([out = writeEnd.fd(), toOut, toErr] {
        if (toOut)
            ::dup2(out, STDOUT_FILENO);
        if (toErr)
            ::dup2(out, STDERR_FILENO);
    });
#else
    if (both)
        process->setProcessChannelMode(QProcess::MergedChannels);
    else if (toOut)
        process->setStandardErrorFile(QProcess::nullDevice());
    else
        process->setStandardOutputFile(QProcess::nullDevice());
    process->setReadChannel(toOut ? QProcess::StandardOutput : QProcess::StandardError);
#endif

    process->start(path, arguments, QIODevice::ReadOnly);
    if (!process->waitForStarted(-1))
        return CmdOutput::kCreateFailed;

    const QDeadlineTimer deadline(g_timeLimitMs);
    QByteArray bytes;
#ifdef Q_OS_UNIX
    writeEnd.close(); // the child holds the only writing ends now
    const bool ended = readToEnd(readEnd.fd(), deadline, bytes);
#else
    while (process->state() != QProcess::NotRunning && !deadline.hasExpired())
        if (process->waitForReadyRead(msLeft(deadline)))
            bytes += process->readAll();
    bytes += process->readAll();
    const bool ended = !deadline.hasExpired();
#endif

    if (!ended) {
        process->kill();
        process->waitForFinished(-1);
    } else if (process->state() != QProcess::NotRunning &&
               !process->waitForFinished(kExitGraceMs)) {
        leaveToFinish(std::move(process), deadline);
    }
    return decodeConsoleOutput(bytes, oemConvert != 0);
}
