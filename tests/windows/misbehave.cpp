// A test program that goes wrong in the ways run_in_job must catch:
//
//   misbehave crash    reads through a null pointer
//   misbehave leave [N]  starts N copies of itself (1 unless given) that never
//                      end, then ends
//   misbehave hang     never ends
//   misbehave exit N   ends with status N
#include <windows.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "";
    if (!std::strcmp(mode, "crash")) {
        volatile int* nowhere = nullptr;
        return *nowhere;
    }
    if (!std::strcmp(mode, "leave")) {
        char command[MAX_PATH + 16] = "\"";
        GetModuleFileNameA(nullptr, command + 1, MAX_PATH);
        std::strcat(command, "\" hang");
        for (int left = argc > 2 ? std::atoi(argv[2]) : 1; left > 0; --left) {
            STARTUPINFOA startup{};
            startup.cb = sizeof startup;
            PROCESS_INFORMATION child{};
            if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                &startup, &child))
                return 3;
        }
        return 0;
    }
    if (!std::strcmp(mode, "hang"))
        for (;;)
            Sleep(1000);
    if (!std::strcmp(mode, "exit") && argc > 2)
        return std::atoi(argv[2]);
    return 2;
}
