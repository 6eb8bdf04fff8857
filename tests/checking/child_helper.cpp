// A small console program that the runner tests start as their child. The
// first argument picks what it does:
//
//   bytes N          prints N bytes (a repeating alphabet, a newline every 64)
//   stderr TEXT      prints TEXT to standard error only
//   both             prints to standard output, error, output, in that order
//   stdin            reads standard input to its end and says what it got
//   nothing          prints nothing
//   console          prints "\x81\x94\xE1\r\n": "üöß" in the DOS code page 437
//   utf8             prints characters of 2, 3 and 4 bytes that straddle the
//                    1024-byte marks, pausing inside each character
//   hang [FILE]      prints its process id (and creates FILE), then never exits
//   hold-desktop     (Windows) opens a message-only window, then never exits
//   close-stdout S   prints its process id, closes its output, lives S more seconds
//   flood MIB        prints MIB mebibytes
//   stream           prints its process id, then lines without end
//   signal           prints a line, then ends by SIGTERM
//   args ...         prints every further argument as "[arg]" on a line
//   touch FILE       creates FILE and prints nothing
//   spawn MODE ...   prints its process id, starts itself again with MODE ...
//                    on the same output, and ends at once
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace
{

void writeAll(int fd, const std::string& text)
{
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n <= 0)
            std::exit(3);
        p += n;
        left -= size_t(n);
    }
}

void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string alphabet(size_t count)
{
    std::string text(count, '\0');
    for (size_t i = 0; i < count; ++i)
        text[i] = i % 64 == 63 ? '\n' : char('a' + i % 26);
    return text;
}

// Each character is cut in two by a write boundary at a multiple of 1024.
void straddle()
{
    const char* characters[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E"}; // é € 𝄞
    size_t written = 0;
    for (size_t k = 0; k < 3; ++k) {
        const std::string character = characters[k];
        const size_t mark = 1024 * (k + 1);
        writeAll(1, std::string(mark - written - 1, 'x') + character.substr(0, 1));
        pause(30);
        writeAll(1, character.substr(1));
        written = mark - 1 + character.size();
    }
    writeAll(1, "\n");
}

// Starts this program again with the arguments from argv[2] on, sharing the
// standard streams, without waiting for it.
bool spawnAgain([[maybe_unused]] int argc, char** argv)
{
#ifdef _WIN32
    std::string line = std::string("\"") + argv[0] + "\"";
    for (int i = 2; i < argc; ++i)
        line += std::string(" ") + argv[i];
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(argv[0], line.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr,
                        nullptr, &startup, &info))
        return false;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return true;
#else
    const pid_t child = ::fork();
    if (child == 0) {
        argv[1] = argv[0];
        ::execv(argv[0], argv + 1);
        ::_exit(127);
    }
    return child > 0;
#endif
}

} // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    // Bytes as given: no line ends made into CR LF.
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
#endif
    const std::string mode = argc > 1 ? argv[1] : "";
    const std::string value = argc > 2 ? argv[2] : "";
    const std::string pid = "pid " + std::to_string(::getpid()) + "\n";

    if (mode == "bytes") {
        writeAll(1, alphabet(std::stoul(value)));
    } else if (mode == "stderr") {
        writeAll(2, value);
    } else if (mode == "both") {
        writeAll(1, "out1\n");
        writeAll(2, "err\n");
        writeAll(1, "out2\n");
    } else if (mode == "stdin") {
        char buffer[256];
        size_t total = 0;
        ssize_t n;
        while ((n = ::read(0, buffer, sizeof buffer)) > 0)
            total += size_t(n);
        writeAll(1, "stdin gave " + std::to_string(total) + " bytes" +
                        (n < 0 ? ", then an error" : "") + "\n");
    } else if (mode == "nothing") {
    } else if (mode == "console") {
        writeAll(1, "\x81\x94\xE1\r\n");
    } else if (mode == "utf8") {
        straddle();
    } else if (mode == "hang") {
        writeAll(1, pid);
        if (!value.empty())
            std::ofstream(value).put('x');
        for (;;)
            pause(1000);
#ifdef _WIN32
    } else if (mode == "hold-desktop") {
        // Under Wine the first program with a window starts the desktop
        // process as its own child, and the desktop closes again when its
        // last window goes. Held by this program, it is up before any test
        // and is nobody else's child. The window is message-only, as Qt's
        // event loop makes (Wine without a display makes no other kind),
        // and its messages are answered, so a broadcast never waits on it.
        if (!CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                             nullptr))
            return 3;
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0)
            DispatchMessageA(&message);
#endif
    } else if (mode == "close-stdout") {
        writeAll(1, pid);
        ::close(1);
        ::close(2);
        pause(int(std::stod(value) * 1000));
    } else if (mode == "flood") {
        const std::string block = alphabet(1 << 20);
        for (unsigned long i = std::stoul(value); i > 0; --i)
            writeAll(1, block);
    } else if (mode == "stream") {
        writeAll(1, pid);
        for (;;)
            writeAll(1, alphabet(64));
    } else if (mode == "signal") {
        writeAll(1, "going\n");
        std::raise(SIGTERM);
        pause(10000);
    } else if (mode == "args") {
        for (int i = 2; i < argc; ++i)
            writeAll(1, std::string("[") + argv[i] + "]\n");
    } else if (mode == "spawn") {
        writeAll(1, pid);
        if (argc < 3 || !spawnAgain(argc, argv))
            return 3;
    } else if (mode == "touch") {
        std::ofstream(value).put('x');
    } else {
        writeAll(2, "child_helper: unknown mode\n");
        return 2;
    }
    return 0;
}
