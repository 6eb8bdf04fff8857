/* Starts a program COUNT times in turn, each time with the next of the given
 * last arguments, its output thrown away, the way a Windows batch loop
 * would but without cmd.exe's own cost: bench_lookup's yardstick on Windows.
 *   start_loop_win COUNT PROGRAM FIRST-ARGUMENT LAST-ARGUMENT...
 */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc < 5) {
        fprintf(stderr, "usage: start_loop_win COUNT PROGRAM FIRST-ARGUMENT LAST-ARGUMENT...\n");
        return 2;
    }
    const int count = atoi(argv[1]);
    const int choices = argc - 4;
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, NULL, TRUE};
    HANDLE nul =
        CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, NULL);
    for (int i = 0; i < count; ++i) {
        char line[1024];
        snprintf(line, sizeof line, "\"%s\" %s %s", argv[2], argv[3], argv[4 + i % choices]);
        STARTUPINFOA start;
        ZeroMemory(&start, sizeof start);
        start.cb = sizeof start;
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdInput = nul;
        start.hStdOutput = nul;
        start.hStdError = nul;
        PROCESS_INFORMATION child;
        if (!CreateProcessA(NULL, line, NULL, NULL, TRUE, DETACHED_PROCESS, NULL, NULL, &start,
                            &child)) {
            fprintf(stderr, "cannot start %s: error %lu\n", argv[2], GetLastError());
            return 1;
        }
        WaitForSingleObject(child.hProcess, INFINITE);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
    }
    CloseHandle(nul);
    return 0;
}
