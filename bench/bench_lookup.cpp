// Prints what one lookup costs beside the command it runs:
//   bench_lookup        200 lookups through CheckMailDomain against the fake
//                       nslookup, and a shell loop starting the same fake as
//                       often; then the real nslookup, when run inside the
//                       private DNS of with_private_dns.sh
//   bench_lookup real   the real nslookup only (bench/lookup_bench.sh)
#include "BenchUtil.h"
#include "checking/ConsolePane.h"
#include "checking/mValidateEmail.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>

#ifndef QUILLON_FAKE_NSLOOKUP
#error "QUILLON_FAKE_NSLOOKUP must name the fake nslookup binary"
#endif

namespace
{

constexpr int kRounds = 5;
#ifdef QUILLON_START_LOOP
constexpr const char* kLoopName = "C start loop   ";
constexpr const char* kGoal = ""; // under Wine: a figure, no goal
#else
constexpr const char* kLoopName = "shell loop     ";
constexpr const char* kGoal = " (goal <= 1.10)";
#endif

// Processor time this process itself has used, in seconds.
double ownCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Timing {
    double seconds = 1e9;
    double ownCpu = 1e9;
};

// `count` lookups of the given domains in turn; `expectedValid` of them
// must come out valid.
Timing lookups(int count, const QStringList& domains, int expectedValid)
{
    StringConsolePane pane;
    int valid = 0;
    const double cpu = ownCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i)
        valid += CheckMailDomain("user@" + domains.at(i % domains.size()), pane) == -1;
    const Timing timing{secondsSince(clock), ownCpuSeconds() - cpu};
    if (valid != expectedValid)
        std::printf("  (unexpected: %d of %d valid, not %d)\n", valid, count, expectedValid);
    return timing;
}

// Seconds for a shell loop that starts `nslookup -type=MX` as often, with the
// same upper-cased domains, its output thrown away. Windows has no shell to
// loop in: a small C program starts the fake there.
double shellLoop(int count, const QStringList& domains)
{
#ifdef QUILLON_START_LOOP
    const QString fake = QFileInfo(QStringLiteral(QUILLON_FAKE_NSLOOKUP)).absoluteFilePath();
    QStringList arguments{QString::number(count), QDir::toNativeSeparators(fake),
                          QStringLiteral("-type=MX")};
    for (const QString& domain : domains)
        arguments << domain.toUpper();
    QElapsedTimer clock;
    clock.start();
    QProcess::execute(QStringLiteral(QUILLON_START_LOOP), arguments);
    return secondsSince(clock);
#else
    return shellLoopSeconds(count, domains);
#endif
}

// The best of a few alternating rounds of both, so that a busy moment of the
// machine does not decide the ratio.
void compare(const char* what, int count, const QStringList& domains, int expectedValid)
{
    lookups(domains.size(), domains, 1); // first use of everything
    Timing program;
    double shell = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const Timing timing = lookups(count, domains, expectedValid);
        program.seconds = std::min(program.seconds, timing.seconds);
        program.ownCpu = std::min(program.ownCpu, timing.ownCpu);
        shell = std::min(shell, shellLoop(count, domains));
    }
    std::printf("%s, %d lookups (best of %d rounds):\n"
                "  CheckMailDomain %.3f s (%.2f ms per address, of which %.2f ms processor time "
                "in the program)\n"
                "  %s %.3f s (%.2f ms per start)\n"
                "  ratio %.3f%s\n",
                what, count, kRounds, program.seconds, program.seconds * 1e3 / count,
                program.ownCpu * 1e3 / count, kLoopName, shell, shell * 1e3 / count,
                program.seconds / shell, kGoal);
}

void fakeLookups()
{
    QTemporaryDir bin;
    const QByteArray path = qgetenv("PATH");
#ifdef Q_OS_WIN
    QFile::copy(QStringLiteral(QUILLON_FAKE_NSLOOKUP),
                bin.filePath(QStringLiteral("nslookup.exe")));
    qputenv("PATH", QDir::toNativeSeparators(bin.path()).toLocal8Bit() + ';' + path);
#else
    QFile::link(QStringLiteral(QUILLON_FAKE_NSLOOKUP), bin.filePath(QStringLiteral("nslookup")));
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
#endif
    qputenv("FAKE_NSLOOKUP_MX", "MX.EXAMPLE");
    // Every second address has mail exchangers.
    compare("fake nslookup", 200, {QStringLiteral("mx.example"), QStringLiteral("none.example")},
            100);
    qputenv("PATH", path);
}

void realLookups()
{
    if (qEnvironmentVariableIsEmpty("QUILLON_PRIVATE_DNS")) {
        std::printf("real nslookup + dnsmasq: skipped (needs the private DNS of "
                    "tests/checking/with_private_dns.sh; bench/lookup_bench.sh runs it as root)\n");
        return;
    }
    // MX, A only and NXDOMAIN in turn: 17 of the 50 have mail exchangers.
    compare(
        "real nslookup + dnsmasq", 50,
        {QStringLiteral("mx-ok.test"), QStringLiteral("a-only.test"), QStringLiteral("none.test")},
        17);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const bool realOnly = argc > 1 && qstrcmp(argv[1], "real") == 0;
    if (!realOnly)
        fakeLookups();
    realLookups();
    return 0;
}
