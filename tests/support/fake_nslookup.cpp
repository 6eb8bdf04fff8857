// A stand-in for nslookup in tests: answers from the environment instead of
// DNS, and records every call's arguments.
//
//   FAKE_NSLOOKUP_LOG   file that gets one line per call: the arguments,
//                       each ended by a NUL byte, then a newline
//   FAKE_NSLOOKUP_MX    comma-separated domains (upper case) that have MX
//                       records; a domain starting with "VALID" always has
//   FAKE_NSLOOKUP_SLOW  comma-separated domains (upper case) whose answer
//                       takes 3 seconds, as from a DNS server that is down
//   FAKE_NSLOOKUP_HANG  if set, sleeps for ever after answering
//   FAKE_NSLOOKUP_HANG_IF  a file: while it exists, calls hang the same way
//   FAKE_NSLOOKUP_NOTE  a line to add to every answer
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

static bool listed(const char* variable, const std::string& domain)
{
    const char* list = std::getenv(variable);
    if (!list || domain.empty())
        return false;
    std::string all = std::string(",") + list + ",";
    return all.find("," + domain + ",") != std::string::npos;
}

static bool hasMx(const std::string& domain)
{
    return domain.rfind("VALID", 0) == 0 || listed("FAKE_NSLOOKUP_MX", domain);
}

int main(int argc, char** argv)
{
    if (const char* log = std::getenv("FAKE_NSLOOKUP_LOG")) {
        if (FILE* f = std::fopen(log, "ab")) {
            for (int i = 1; i < argc; ++i)
                std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, f);
            std::fputc('\n', f);
            std::fclose(f);
        }
    }
    std::string domain = argc > 2 ? argv[argc - 1] : "";
    if (listed("FAKE_NSLOOKUP_SLOW", domain))
        std::this_thread::sleep_for(std::chrono::seconds(3));
#ifdef _WIN32
    // Windows' own nslookup: its console code page, CR LF line ends (the C
    // library's text mode), and this line on standard error.
    const bool found = hasMx(domain);
    CharToOemBuffA(domain.data(), domain.data(), DWORD(domain.size()));
    std::fprintf(stderr, "Non-authoritative answer:\n");
    std::printf("Server:  UnKnown\nAddress:  127.0.0.1\n\n");
    if (found)
        std::printf("%s\tMX preference = 10, mail exchanger = mx.%s\n", domain.c_str(),
                    domain.c_str());
    else
        std::printf("*** UnKnown can't find %s: Non-existent domain\n", domain.c_str());
#else
    std::printf("Server:\t\t127.0.0.1\nAddress:\t127.0.0.1#53\n\n");
    if (hasMx(domain))
        std::printf("%s\tmail exchanger = 10 mx.%s.\n\n", domain.c_str(), domain.c_str());
    else
        std::printf("*** Can't find %s: No answer\n\n", domain.c_str());
#endif
    if (const char* note = std::getenv("FAKE_NSLOOKUP_NOTE"))
        std::printf("%s\n", note);
    std::fflush(stdout);
    const char* hangIf = std::getenv("FAKE_NSLOOKUP_HANG_IF");
    FILE* hangFile = hangIf ? std::fopen(hangIf, "rb") : nullptr;
    if (hangFile)
        std::fclose(hangFile);
    if (std::getenv("FAKE_NSLOOKUP_HANG") || hangFile)
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    return 0;
}
