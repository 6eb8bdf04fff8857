#include "CmdOutput.h"

#include "ChildOutput.h"
#include "DecodeConsoleOutput.h"
#include "base/RuntimeError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <memory>

namespace
{

// How long a child whose output has ended is given to exit before it is
// left to finish on its own.
constexpr int kExitGraceMs = 100;

constexpr int kStartAttempts = 2;
constexpr int kRetryPauseMs = 20;

// The program as it will be started: found on PATH when it is a bare name.
// Empty when there is nothing there that could be started. A start that
// fails only in the child costs one descriptor in some Qt releases, so the
// usual causes (no such file, a folder, no permission) are caught here.
QString startableProgram(const QString& program)
{
#ifdef Q_OS_WIN
    const bool inFolder = program.contains(QLatin1Char('/')) || program.contains(QLatin1Char('\\'));
#else
    const bool inFolder = program.contains(QLatin1Char('/'));
#endif
    const QString path = inFolder ? program : QStandardPaths::findExecutable(program);
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.isExecutable() ? path : QString();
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

// Starts the child. A program that is there and may run can still fail to
// start for a moment (the system short of processes or memory; under Wine,
// now and then for no reason it gives), so one more try follows a failed
// start before the address is given up as unreachable.
bool startChild(QProcess& process, const QString& path, const QStringList& arguments)
{
    for (int attempt = 1;; ++attempt) {
        process.start(path, arguments, QIODevice::ReadOnly);
        if (process.waitForStarted(-1))
            return true;
        if (attempt == kStartAttempts)
            return false;
        QThread::msleep(kRetryPauseMs);
    }
}

} // namespace

Overridable<int>& CmdOutput::timeLimitMs()
{
    static Overridable<int> limit(kDefaultTimeLimitMs);
    return limit;
}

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

    ChildOutput output(toOut, toErr);
    if (!output.isOpen())
        return {};
    auto process = std::make_unique<QProcess>();
    process->setStandardInputFile(QProcess::nullDevice());
    output.attach(*process);
    if (!startChild(*process, path, arguments))
        return CmdOutput::kCreateFailed;

    const QDeadlineTimer deadline(CmdOutput::timeLimitMs().get());
    QByteArray bytes;
    const bool ended = output.readToEnd(*process, deadline, bytes);

    if (!ended) {
        process->kill();
        process->waitForFinished(-1);
    } else if (process->state() != QProcess::NotRunning &&
               !process->waitForFinished(kExitGraceMs)) {
        leaveToFinish(std::move(process), deadline);
    }
    return decodeConsoleOutput(bytes, oemConvert != 0);
}

int msLeft(const QDeadlineTimer& deadline)
{
    if (deadline.isForever())
        return -1;
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, INT_MAX));
}
