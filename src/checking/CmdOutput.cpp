#include "CmdOutput.h"

#include "ChildProcess.h"
#include "DecodeConsoleOutput.h"
#include "base/EventPump.h"
#include "base/ProgramFolder.h"
#include "base/RuntimeError.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <climits>

namespace
{

constexpr int kQuitTextBytes = 65536;

bool isStartable(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.isExecutable();
}

// Where a bare name was found last, kept as a shell keeps it: a validation
// run starts the same program for every address, and the search costs as
// much as the rest of a start (more on Windows, which tries every suffix in
// every folder). Looked for again once PATH or the program's folder changes,
// or the file found is no longer there.
struct FoundProgram {
    QString name, folders, path;
};

// The program as it will be started: found on PATH when it is a bare name
// (on Windows in the program's own folder before).
// Empty when there is nothing there that could be started, so that the
// usual causes (no such file, a folder, no permission) cost no start.
QString startableProgram(const QString& program)
{
#ifdef Q_OS_WIN
    const bool inFolder = program.contains(QLatin1Char('/')) || program.contains(QLatin1Char('\\'));
    const QString folders = programFolder() + QLatin1Char(';') + qEnvironmentVariable("PATH");
#else
    const bool inFolder = program.contains(QLatin1Char('/'));
    const QString folders = qEnvironmentVariable("PATH");
#endif
    if (inFolder)
        return isStartable(program) ? program : QString();
    thread_local FoundProgram found;
    if (found.name == program && found.folders == folders && isStartable(found.path))
        return found.path;
    QString path;
#ifdef Q_OS_WIN
    // As Windows starts a program by name: from the program's own folder
    // first. Not from the current folder, which Windows searches next and
    // which anyone may have filled.
    path = QStandardPaths::findExecutable(program, {programFolder()});
#endif
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(program);
    if (!isStartable(path))
        return QString();
    found = {program, folders, path};
    return path;
}

bool startChild(ChildProcess& child, const QString& path, const QStringList& arguments)
{
    for (int attempt = 1;; ++attempt) {
        if (CmdOutput::childStart().get()(child, path, arguments))
            return true;
        if (attempt == CmdOutput::kStartAttempts)
            return false;
        QThread::msleep(CmdOutput::kRetryPauseMs);
    }
}

} // namespace

Overridable<CmdOutput::ChildStart>& CmdOutput::childStart()
{
    static Overridable<ChildStart> start(
        [](ChildProcess& child, const QString& path, const QStringList& arguments) {
            return child.start(path, arguments);
        });
    return start;
}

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

    // Commands the window starts meanwhile run once the child is gone.
    const EventPump::ChildWait waiting;
    ChildProcess child(toOut, toErr);
    if (!child.isOpen())
        return CmdOutput::kPipeFailed;
    if (!startChild(child, path, arguments))
        return CmdOutput::kCreateFailed;

    const QDeadlineTimer deadline(CmdOutput::timeLimitMs().get());
    QByteArray bytes;
    const ChildProcess::End end = child.readToEnd(deadline, bytes);
    if (end == ChildProcess::End::Output)
        child.leaveToFinish(deadline);
    // At a quit the text goes nowhere: decoding all of a flood would only
    // hold the close up.
    if (end == ChildProcess::End::Quit)
        bytes.truncate(kQuitTextBytes);
    return decodeConsoleOutput(bytes, oemConvert != 0);
}

int msLeft(const QDeadlineTimer& deadline)
{
    if (deadline.isForever())
        return -1;
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, INT_MAX));
}
