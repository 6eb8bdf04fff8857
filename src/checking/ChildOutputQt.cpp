// The child's output where there is no Unix pipe: QProcess's own channels.
#include "ChildOutput.h"

#include <QProcess>

struct ChildOutput::Private {
    bool captureOut, captureErr;
};

// The Qt version has no pipe of its own to make, so the output is always open and a start is never
// held back here.
ChildOutput::ChildOutput(bool captureOut, bool captureErr) : d(new Private{captureOut, captureErr})
{
}

ChildOutput::~ChildOutput() = default;

bool ChildOutput::isOpen() const
{
    return true;
}

void ChildOutput::attach(QProcess& process)
{
    // When both streams are taken they are merged, and read from standard output. When only one is
    // taken, the other goes to the null device.
    if (d->captureOut && d->captureErr)
        process.setProcessChannelMode(QProcess::MergedChannels);
    else if (d->captureOut)
        process.setStandardErrorFile(QProcess::nullDevice());
    else
        process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(d->captureOut ? QProcess::StandardOutput : QProcess::StandardError);
}

bool ChildOutput::readToEnd(QProcess& process, const QDeadlineTimer& deadline, QByteArray& bytes)
{
    // The output ends when the child exits, not when a stream closes. After the exit, the last
    // readAll picks up what was still buffered. The result is true only if the child was no longer
    // running.
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        if (process.waitForReadyRead(msLeft(deadline)))
            bytes += process.readAll();
    bytes += process.readAll();
    return process.state() == QProcess::NotRunning;
}
