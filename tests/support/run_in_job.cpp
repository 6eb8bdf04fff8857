// Runs one Windows test so that nothing it starts outlives it:
//
//   run_in_job PROGRAM [ARGUMENTS...]
//
// The test runs in a job object that ends every process in it when the job
// closes, which it does when this launcher ends, however it ends (CTest's
// time limit kills it). Once the test's own process has ended, any process
// still in the job is named, ended, and turns the result into a failure: a
// child left behind holds the test's output pipe open and makes CTest wait
// out its whole time limit. A crash ends in the crash's own status, with
// the stack that Wine's debugger printed before it.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace
{

// One argument as CommandLineToArgvW reads it back.
std::wstring quoted(const wchar_t* arg)
{
    if (*arg && !std::wcspbrk(arg, L" \t\""))
        return arg;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (const wchar_t* c = arg; *c; ++c) {
        if (*c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(*c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += *c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

// Every process in the job, however many: the list is made larger until
// it holds them all. Should the job not say, its count of running
// processes stands in, with unknown ids (0).
std::vector<ULONG_PTR> processesIn(HANDLE job)
{
    for (DWORD room = 64;; room *= 2) {
        std::vector<char> buffer(sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) +
                                 room * sizeof(ULONG_PTR));
        auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buffer.data());
        list->NumberOfAssignedProcesses = room;
        const bool whole = QueryInformationJobObject(job, JobObjectBasicProcessIdList, list,
                                                     DWORD(buffer.size()), nullptr);
        if (!whole && GetLastError() != ERROR_MORE_DATA)
            break;
        if (list->NumberOfAssignedProcesses <= list->NumberOfProcessIdsInList)
            return {list->ProcessIdList, list->ProcessIdList + list->NumberOfProcessIdsInList};
        room = std::max(room, DWORD(list->NumberOfAssignedProcesses));
    }
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting,
                                   sizeof accounting, nullptr))
        return {0}; // not known to be empty
    return std::vector<ULONG_PTR>(accounting.ActiveProcesses, 0);
}

std::wstring imageOf(ULONG_PTR pid)
{
    wchar_t name[MAX_PATH] = L"?";
    DWORD size = MAX_PATH;
    if (HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid))) {
        QueryFullProcessImageNameW(p, 0, name, &size);
        CloseHandle(p);
    }
    return name;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::fputs("usage: run_in_job PROGRAM [ARGUMENTS...]\n", stderr);
        return 2;
    }
    // CTest names the test by its Linux path, which Wine shows on drive Z:.
    std::wstring program = argv[1];
    if (program.empty()) {
        std::fputs("run_in_job: the program's name is empty\n", stderr);
        return 2;
    }
    if (program.front() == L'/') {
        for (wchar_t& c : program)
            c = c == L'/' ? L'\\' : c;
        program.insert(0, L"Z:");
    }
    std::wstring command = quoted(program.c_str());
    for (int i = 2; i < argc; ++i)
        command += L" " + quoted(argv[i]);

    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!job ||
        !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        std::fprintf(stderr, "run_in_job: no job object (error %lu)\n", GetLastError());
        return 2;
    }
    // Suspended until it is in the job, so that its first child is too.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION test{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                        nullptr, &startup, &test)) {
        std::fprintf(stderr, "run_in_job: cannot start %ls (error %lu)\n", argv[1], GetLastError());
        return 2;
    }
    if (!AssignProcessToJobObject(job, test.hProcess)) {
        std::fprintf(stderr, "run_in_job: cannot put the test in a job (error %lu)\n",
                     GetLastError());
        TerminateProcess(test.hProcess, 2);
        return 2;
    }
    ResumeThread(test.hThread);
    WaitForSingleObject(test.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(test.hProcess, &status);
    if (status >= 0xC0000000u)
        std::fprintf(stderr, "run_in_job: %ls crashed (exception 0x%08lX)\n", argv[1], status);

    // A child that is on its way out gets a moment to finish.
    std::vector<ULONG_PTR> left = processesIn(job);
    for (int i = 0; i < 20 && !left.empty(); ++i) {
        Sleep(100);
        left = processesIn(job);
    }
    for (ULONG_PTR pid : left)
        std::fprintf(stderr, "run_in_job: left running by the test: %ls (pid %lu)\n",
                     imageOf(pid).c_str(), DWORD(pid));
    TerminateJobObject(job, 1);
    std::fflush(stderr);
    if (!left.empty() && status == 0)
        return 1;
    // Linux sees only the status's low byte: 256 failures must not read as 0.
    return status != 0 && (status & 0xFF) == 0 ? 1 : int(status);
}
