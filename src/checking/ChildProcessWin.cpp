// The child on Windows, started here with CreateProcessW: no QProcess, and
// so none of the thread-pool callbacks with which it watches its children.
// The output goes to a named pipe of our own, read overlapped, so that the
// output ends when the child closes it and the time limit holds. The child
// runs in a job object of its own that kills whatever is in it when its last
// handle closes: at the end of a lookup, at the limit, and when the program
// ends in any way, killed included.
#include "ChildProcess.h"

#include "CmdOutput.h"
#include "base/EventPump.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <qt_windows.h>
#include <string>
#include <vector>

namespace
{

// How long a child whose output has ended is given to exit before it is
// left to finish on its own.
constexpr int kExitGraceMs = 100;
// The longest wait without looking at the window's messages; they wake the
// wait anyway, this is only a safety net.
constexpr int kEventSliceMs = 100;
// How often children left to finish are looked at.
constexpr int kLingerCheckMs = 100;
constexpr int kReadSize = 65536;

void closeHandle(HANDLE& handle)
{
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    handle = nullptr;
}

// Anonymous pipes cannot be read with a time-out; a named pipe can. Its name
// has a random part no other program can guess and take first.
std::wstring randomPipeName()
{
    QRandomGenerator& random = *QRandomGenerator::system();
    return L"\\\\.\\pipe\\quillon-output-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(random.generate64()) + L"-" + std::to_wstring(random.generate64());
}

// How often a name found taken is drawn again.
constexpr int kPipeNameAttempts = 4;

// One argument as the C run-time's start-up code splits it again:
// backslashes count only before a quote.
void appendQuoted(std::wstring& line, const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

std::wstring commandLine(const std::wstring& program, const QStringList& arguments)
{
    std::wstring line = L'"' + program + L'"'; // a path holds no quotes
    for (const QString& argument : arguments) {
        line += L' ';
        appendQuoted(line, argument.toStdWString());
    }
    return line;
}

// A job that kills its processes when its last handle is closed.
HANDLE killingJob()
{
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job)
        return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits))
        closeHandle(job);
    return job;
}

// An attribute list that makes CreateProcessW start a child inside `job`
// (Windows 10 and later): not for an instant is the child outside it, even
// if this program is killed as the child starts. Empty where the system
// can't; the child is then put in the job while it is still suspended.
class StartInJob
{
public:
    explicit StartInJob(HANDLE job) : m_job(job)
    {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        m_buffer.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_buffer.data());
        if (!m_job || size == 0 || !InitializeProcThreadAttributeList(list, 1, 0, &size))
            return;
        // The list points at m_job, which lives as long as it.
        if (UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_JOB_LIST, &m_job, sizeof m_job,
                                      nullptr, nullptr))
            m_list = list;
        else
            DeleteProcThreadAttributeList(list);
    }
    ~StartInJob()
    {
        if (m_list)
            DeleteProcThreadAttributeList(m_list);
    }
    StartInJob(const StartInJob&) = delete;
    StartInJob& operator=(const StartInJob&) = delete;

    LPPROC_THREAD_ATTRIBUTE_LIST list() const { return m_list; }

private:
    HANDLE m_job;
    std::vector<char> m_buffer;
    LPPROC_THREAD_ATTRIBUTE_LIST m_list = nullptr;
};

// Children whose output has ended before they did. Looked at on a timer
// (plain window messages, no thread pool): gone once they have ended, killed
// at their time limit, and killed with the program at the latest, when the
// last handle to their job closes.
class Lingering : public QObject
{
public:
    struct Child {
        HANDLE process, job;
        QDeadlineTimer deadline;
    };

    static void add(const Child& child)
    {
        static Lingering* list = new Lingering(QCoreApplication::instance());
        list->m_children.push_back(child);
        if (!list->m_check.isActive())
            list->m_check.start(kLingerCheckMs);
    }

private:
    explicit Lingering(QObject* parent) : QObject(parent)
    {
        QObject::connect(&m_check, &QTimer::timeout, this, &Lingering::check);
    }
    ~Lingering() override
    {
        for (Child& child : m_children) {
            if (!child.job)
                TerminateProcess(child.process, 1);
            release(child);
        }
    }

    static void release(Child& child)
    {
        closeHandle(child.process);
        closeHandle(child.job); // kills it, if it still runs
    }

    void check()
    {
        auto done = [](Child& child) {
            if (WaitForSingleObject(child.process, 0) != WAIT_OBJECT_0 &&
                !child.deadline.hasExpired())
                return false;
            if (child.job)
                TerminateJobObject(child.job, 1);
            else
                TerminateProcess(child.process, 1);
            release(child);
            return true;
        };
        m_children.erase(std::remove_if(m_children.begin(), m_children.end(), done),
                         m_children.end());
        if (m_children.empty())
            m_check.stop();
    }

    std::vector<Child> m_children;
    QTimer m_check;
};

} // namespace

struct ChildProcess::Private {
    Private(bool out, bool err) : captureOut(out), captureErr(err) {}
    bool captureOut, captureErr;
    HANDLE read = nullptr, write = nullptr, readDone = nullptr;
    HANDLE writeErr = nullptr; // standard error's own handle when both are taken
    HANDLE job = nullptr, process = nullptr;
    OVERLAPPED pending{};
    bool reading = false;
    char buffer[kReadSize];

    void kill()
    {
        if (job)
            TerminateJobObject(job, 1);
        if (process) {
            TerminateProcess(process, 1); // in case it could not join the job
            // Within a bound: one the system can't end at once is left to it.
            WaitForSingleObject(process, CmdOutput::kKillWaitMs);
        }
    }

    // Whether no process of the job runs any more: then nothing can write
    // to the pipe again, though Wine closes a dead process's handles, and so
    // breaks the pipe, only some time after its end.
    bool jobEnded() const
    {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
        return job &&
               QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info,
                                         sizeof info, nullptr) &&
               info.ActiveProcesses == 0;
    }

    // What is left in the pipe once no one can write to it.
    void drain(QByteArray& bytes)
    {
        for (;;) {
            DWORD count = 0;
            if (reading) {
                CancelIo(read);
                const bool done = GetOverlappedResult(read, &pending, &count, TRUE);
                reading = false;
                if (done)
                    bytes.append(buffer, int(count));
            }
            DWORD waiting = 0;
            if (!PeekNamedPipe(read, nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0)
                return;
            pending = OVERLAPPED{};
            pending.hEvent = readDone;
            ResetEvent(readDone);
            if (!ReadFile(read, buffer, std::min<DWORD>(waiting, kReadSize), nullptr, &pending) &&
                GetLastError() != ERROR_IO_PENDING)
                return;
            reading = true; // the bytes are there: it completes at once
        }
    }

    // The buffer must outlive a read that is under way.
    void cancelRead()
    {
        if (!reading)
            return;
        DWORD count = 0;
        CancelIo(read);
        GetOverlappedResult(read, &pending, &count, TRUE);
        reading = false;
    }
};

ChildProcess::ChildProcess(bool captureOut, bool captureErr)
    : d(std::make_unique<Private>(captureOut, captureErr))
{
    std::wstring name;
    HANDLE read = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < kPipeNameAttempts && read == INVALID_HANDLE_VALUE; ++attempt) {
        // The first instance or none: a name taken by someone else fails.
        name = randomPipeName();
        read = CreateNamedPipeW(
            name.c_str(),
            PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 0, 65536, 0, nullptr);
    }
    if (read == INVALID_HANDLE_VALUE)
        return;
    d->read = read;
    // The writing ends are the only handles the child inherits from us.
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

ChildProcess::~ChildProcess()
{
    d->cancelRead();
    closeHandle(d->read);
    closeHandle(d->write);
    closeHandle(d->writeErr);
    closeHandle(d->readDone);
    closeHandle(d->process);
    closeHandle(d->job); // kills whatever is still in it
}

bool ChildProcess::isOpen() const
{
    return d->read != nullptr;
}

bool ChildProcess::start(const QString& path, const QStringList& arguments)
{
    // No input, and the stream that is not taken goes nowhere.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE nul =
        CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, 0, nullptr);
    if (nul == INVALID_HANDLE_VALUE)
        return false;
    HANDLE job = killingJob();
    const StartInJob inJob(job);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = inJob.list() ? sizeof startup : sizeof startup.StartupInfo;
    // Hidden: a console program started from a window gets no console, and
    // so no console window, of its own. (With CREATE_NO_WINDOW Wine's
    // console host would hold the pipe open.)
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.StartupInfo.wShowWindow = SW_HIDE;
    startup.StartupInfo.hStdInput = nul;
    startup.StartupInfo.hStdOutput = d->captureOut ? d->write : nul;
    startup.StartupInfo.hStdError = !d->captureErr ? nul : d->writeErr ? d->writeErr : d->write;
    startup.lpAttributeList = inJob.list();

    const std::wstring program = QDir::toNativeSeparators(path).toStdWString();
    std::wstring line = commandLine(program, arguments);
    PROCESS_INFORMATION info{};
    // Suspended until it is surely in its job, so that nothing it starts escapes.
    const DWORD flags = DETACHED_PROCESS | CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT |
                        (inJob.list() ? EXTENDED_STARTUPINFO_PRESENT : 0);
    const bool started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, flags,
                                        nullptr, nullptr, &startup.StartupInfo, &info);
    CloseHandle(nul);
    if (!started) {
        closeHandle(job);
        return false; // the pipe stays whole for another try
    }
    // The child holds the only writing ends now.
    closeHandle(d->write);
    closeHandle(d->writeErr);
    d->process = info.hProcess;
    d->job = job;
    BOOL member = FALSE;
    if (d->job && !(IsProcessInJob(info.hProcess, d->job, &member) && member) &&
        !AssignProcessToJobObject(d->job, info.hProcess))
        closeHandle(d->job);
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    return true;
}

ChildProcess::End ChildProcess::readToEnd(const QDeadlineTimer& deadline, QByteArray& bytes)
{
    // Without an application there are no window messages to see to.
    const DWORD messages = QCoreApplication::instance() ? QS_ALLINPUT : 0;
    bool exited = false;
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    bool message = false;
    for (;;) {
        if (message || sinceEvents.hasExpired(kEventSliceMs)) {
            message = false;
            sinceEvents.restart();
            if (!EventPump::processWhileWaiting()) {
                d->kill();
                return End::Quit;
            }
        }
        if (deadline.hasExpired()) {
            d->kill();
            return End::TimeUp;
        }
        if (!d->reading) {
            d->pending = OVERLAPPED{};
            d->pending.hEvent = d->readDone;
            ResetEvent(d->readDone);
            if (!ReadFile(d->read, d->buffer, kReadSize, nullptr, &d->pending) &&
                GetLastError() != ERROR_IO_PENDING)
                return End::Output; // every writer is gone, or the pipe broke
            d->reading = true;
        }
        // Whichever comes first: the read, the child's exit, a message for
        // the window, the limit. The child's own exit does not end the
        // output: what it started may hold the pipe and write on, until the
        // pipe breaks or nothing in the job runs any more.
        const HANDLE handles[] = {d->readDone, d->process};
        const int left = msLeft(deadline);
        const DWORD ms = DWORD(left < 0 ? kEventSliceMs : std::min(left, kEventSliceMs));
        const DWORD woke =
            MsgWaitForMultipleObjectsEx(exited ? 1 : 2, handles, ms, messages, MWMO_INPUTAVAILABLE);
        if (woke == WAIT_OBJECT_0) {
            DWORD count = 0;
            d->reading = false;
            if (!GetOverlappedResult(d->read, &d->pending, &count, FALSE))
                return End::Output;
            bytes.append(d->buffer, int(count));
        } else if (woke == WAIT_OBJECT_0 + 1 && !exited) {
            exited = true;
        } else {
            message = true; // or the slice is up
        }
        if (exited && d->jobEnded()) {
            d->drain(bytes);
            return End::Output;
        }
    }
}

void ChildProcess::leaveToFinish(const QDeadlineTimer& deadline)
{
    const int left = msLeft(deadline);
    const DWORD grace = DWORD(left < 0 ? kExitGraceMs : std::min(left, kExitGraceMs));
    if (WaitForSingleObject(d->process, grace) == WAIT_OBJECT_0)
        return;
    // Without an event loop nothing would look at it again: it goes now.
    if (!QCoreApplication::instance())
        return d->kill();
    Lingering::add({d->process, d->job, deadline});
    d->process = nullptr;
    d->job = nullptr;
}
