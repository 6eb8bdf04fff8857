// The child's output on Windows: a pipe that the runner owns, as on Unix,
// so that the output ends when the child closes it and not only when the
// child exits. Its reading end is overlapped, so that the time limit holds.
#include "ChildOutput.h"

#include <QProcess>
#include <atomic>
#include <qt_windows.h>
#include <string>

namespace
{

void closeHandle(HANDLE& handle)
{
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    handle = nullptr;
}

// Anonymous pipes cannot be read with a time-out; a named pipe of a name
// nobody else can guess can.
std::wstring uniquePipeName()
{
    static std::atomic<unsigned> serial{0};
    return L"\\\\.\\pipe\\quillon-output-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(++serial);
}

} // namespace

struct ChildOutput::Private {
    bool captureOut, captureErr;
    HANDLE read = nullptr, write = nullptr, readDone = nullptr;
    HANDLE writeErr = nullptr; // standard error's own handle when both are taken
};

ChildOutput::ChildOutput(bool captureOut, bool captureErr) : d(new Private{captureOut, captureErr})
{
    const std::wstring name = uniquePipeName();
    HANDLE read = CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 0, 65536, 0, nullptr);
    if (read == INVALID_HANDLE_VALUE)
        return;
    d->read = read;
    // The writing end is the only handle the child inherits from us.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE write =
        CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherited, OPEN_EXISTING, 0, nullptr);
    d->readDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (write == INVALID_HANDLE_VALUE || !d->readDone) {
        closeHandle(d->read);
        closeHandle(d->readDone);
        if (write != INVALID_HANDLE_VALUE)
            CloseHandle(write);
        return;
    }
    d->write = write;
    // Two handles, so that the child may close one stream and go on
    // writing to the other.
    if (captureOut && captureErr)
        DuplicateHandle(GetCurrentProcess(), write, GetCurrentProcess(), &d->writeErr, 0, TRUE,
                        DUPLICATE_SAME_ACCESS);
}

ChildOutput::~ChildOutput()
{
    closeHandle(d->read);
    closeHandle(d->write);
    closeHandle(d->writeErr);
    closeHandle(d->readDone);
}

bool ChildOutput::isOpen() const
{
    return d->read != nullptr;
}

void ChildOutput::attach(QProcess& process)
{
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setCreateProcessArgumentsModifier(
        [out = d->write, err = d->writeErr ? d->writeErr : d->write, toOut = d->captureOut,
         toErr = d->captureErr](QProcess::CreateProcessArguments* args) {
            // Hidden: a console program started from a window gets no
            // console, and so no console window, of its own. (With
            // CREATE_NO_WINDOW Wine's console host would hold the pipe open.)
            args->flags =
                (args->flags & ~DWORD(CREATE_NO_WINDOW | CREATE_NEW_CONSOLE)) | DETACHED_PROCESS;
            args->startupInfo->dwFlags |= STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
            args->startupInfo->wShowWindow = SW_HIDE;
            if (toOut)
                args->startupInfo->hStdOutput = out;
            if (toErr)
                args->startupInfo->hStdError = err;
            args->inheritHandles = true;
        });
}

bool ChildOutput::readToEnd(QProcess&, const QDeadlineTimer& deadline, QByteArray& bytes)
{
    // The child holds the only writing ends now.
    closeHandle(d->write);
    closeHandle(d->writeErr);
    char buffer[65536];
    while (!deadline.hasExpired()) {
        OVERLAPPED pending{};
        pending.hEvent = d->readDone;
        ResetEvent(d->readDone);
        DWORD count = 0;
        if (!ReadFile(d->read, buffer, sizeof buffer, nullptr, &pending)) {
            if (GetLastError() != ERROR_IO_PENDING)
                return true; // every writer is gone, or the pipe broke
            const int ms = msLeft(deadline);
            if (WaitForSingleObject(d->readDone, ms < 0 ? INFINITE : DWORD(ms)) != WAIT_OBJECT_0) {
                // The buffer must outlive the read: wait for the cancel.
                CancelIo(d->read);
                GetOverlappedResult(d->read, &pending, &count, TRUE);
                return false;
            }
        }
        if (!GetOverlappedResult(d->read, &pending, &count, FALSE))
            return true;
        bytes.append(buffer, count);
    }
    return false;
}
