#include "CmdOutput.h"

#include "ConsoleText.h"
#include "shell/RuntimeError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

namespace {

int g_timeLimitMs = CmdOutput::kDefaultTimeLimitMs;

// A child that closed its output but has not exited yet is not waited for:
// it is kept here until it ends by itself, so that it is still reaped.
void leaveToFinish(QProcess* process)
{
    process->setParent(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
}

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

QString RunConsoleProgram(const QString& program, const QStringList& arguments, int captureStdOut,
                          int captureStdErr, int oemConvert)
{
    if (captureStdOut == 0 && captureStdErr == 0)
        throw RuntimeError::invalidArgument();

    auto* process = new QProcess;
    process->setStandardInputFile(QProcess::nullDevice());
    if ((captureStdOut & captureStdErr) != 0) {
        process->setProcessChannelMode(QProcess::MergedChannels);
    } else if (captureStdOut != 0) {
        process->setStandardErrorFile(QProcess::nullDevice());
    } else {
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setReadChannel(QProcess::StandardError);
    }

    bool endOfOutput = false;
    const auto watch = QObject::connect(process, &QProcess::readChannelFinished,
                                        [&endOfOutput] { endOfOutput = true; });

    process->start(program, arguments, QIODevice::ReadOnly);
    if (!process->waitForStarted(-1)) {
        delete process;
        return CmdOutput::kCreateFailed;
    }

    QDeadlineTimer deadline(g_timeLimitMs);
    QByteArray bytes;
    while (!endOfOutput && process->state() != QProcess::NotRunning && !deadline.hasExpired())
        if (process->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            bytes += process->readAll();
    bytes += process->readAll();

    if (process->state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            process->kill();
            process->waitForFinished(-1);
        } else if (!process->waitForFinished(100)) {
            QObject::disconnect(watch);
            leaveToFinish(process);
            process = nullptr;
        }
    }
    delete process;
    return decodeConsoleOutput(bytes, oemConvert != 0);
}
