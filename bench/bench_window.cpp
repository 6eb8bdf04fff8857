// Prints what the window costs: start-up to the shown window, and a whole
// validation run beside a shell loop starting nslookup as often: the fake,
// and (inside the tests' private DNS, from bench/lookup_bench.sh) the real
// one. The console pane's own figures are bench_console's.
//   bench_window        start-up and both runs
//   bench_window real   the run with the real nslookup only
#include "BenchUtil.h"
#include "base/Dialogs.h"
#include "base/RandomDraw.h"
#include "checking/CmdOutput.h"
#include "checking/mValidateEmail.h"
#include "lists/AddressList.h"
#include "shell/CloseRequestWatch.h"
#include "shell/Form1.h"
#include "shell/Main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <vector>

namespace
{

// Answers every box at once.
class SilentDialogs : public Dialogs
{
public:
    Answer message(const QString&, const QString&, Buttons, Icon) override { return Answer::Ok; }
    QString input(const QString&, const QString&) override { return {}; }
    QStringList openFiles(const QString&, const QStringList&) override { return {}; }
    QString saveFile(const QString&, const QStringList&) override { return {}; }
};

class NeverSeven : public RandomDraw
{
public:
    int drawOneToHundred() override { return 1; }
};

void startUp(const QString& programDir)
{
    const ScopedOverride<QString> folder(programFolderOverride(), programDir);
    QElapsedTimer clock;
    clock.start();
    Form1 window;
    window.Form_Load();
    window.show();
    QCoreApplication::processEvents();
    std::printf("start-up to the shown window (no splash): %.3f s (goal < 0.3 s)\n",
                secondsSince(clock));
}

// Processor time this process itself has used, in seconds: what the run
// costs the program apart from its children.
double ownCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// What a run looks up: each address's domain in turn, `addresses` of them.
struct Lookups {
    const char* what;
    QStringList domains;
    int addresses, rounds;
};

struct RunTimes {
    double run = 0, lookups = 0, ownCpu = 0;
};

RunTimes timeRun(Form1& window)
{
    // The lookups timed apart: what is left is the window's own share (the
    // console pane, the list views, the event pass before each address).
    RunTimes times;
    const ScopedOverride<mValidateEmail::LookupRunner> timed(
        mValidateEmail::lookupRunner(),
        [&](const QString&, const QString& program, const QStringList& arguments) {
            QElapsedTimer lookup;
            lookup.start();
            const QString output = RunConsoleProgram(program, arguments, -1, 0, -1);
            times.lookups += secondsSince(lookup);
            return output;
        });
    const double cpu = ownCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    window.PushButton4_Click();
    times.run = secondsSince(clock);
    times.ownCpu = ownCpuSeconds() - cpu;
    return times;
}

void wholeRun(const QString& programDir, const Lookups& lookups)
{
    const ScopedOverride<QString> folder(programFolderOverride(), programDir);
    Form1 window;
    window.Form_Load();
    window.waitBox().setText(QStringLiteral("0"));
    QStringList addresses;
    for (int i = 0; i < lookups.addresses; ++i)
        addresses << QStringLiteral("user%1@").arg(i) +
                         lookups.domains.at(i % lookups.domains.size());
    window.list1().appendBatch(addresses);
    window.show(); // so that every event pass paints, as for a user
    QCoreApplication::processEvents();

    // The first starts of a program are slower (caches, the CPU's clock), so
    // both sides are warmed up first and then timed in turn, a few times.
    // A round is one run beside one loop; the machine's moods move a round
    // by several hundredths, so the median of a few is the figure.
    shellLoopSeconds(lookups.domains.size(), lookups.domains);
    std::vector<double> ratios, lookupRatios, shares, cpus;
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const int count = lookups.addresses;
    std::printf("%s:\n", lookups.what);
    for (int round = 1; round <= lookups.rounds; ++round) {
        const double loop = shellLoopSeconds(count, lookups.domains);
        const RunTimes times = timeRun(window);
        ratios.push_back(times.run / loop);
        lookupRatios.push_back(times.lookups / loop);
        shares.push_back((times.run - times.lookups) / count * 1e3);
        cpus.push_back(times.ownCpu / count * 1e3);
        std::printf("round %d: whole run of %d addresses, wait 0: %.3f s; shell loop starting "
                    "nslookup %d times: %.3f s; ratio %.2f\n",
                    round, count, times.run, count, loop, ratios.back());
        std::printf("  of the run: lookups %.3f s (%.2f times the loop), the window's share "
                    "%.3f s (%.2f ms per address); the program's own processor time %.2f ms "
                    "per address\n",
                    times.lookups, lookupRatios.back(), times.run - times.lookups, shares.back(),
                    cpus.back());
    }
    std::printf("whole run against the shell loop: median ratio %.2f (goal <= 1.10); of it "
                "the lookups %.2f, the window's share %.3f ms per address; the program's "
                "processor time %.2f ms per address\n",
                median(ratios), median(lookupRatios), median(shares), median(cpus));
}

void fakeRun(const QString& programDir)
{
#ifdef QUILLON_FAKE_NSLOOKUP
    QTemporaryDir bin;
    QFile::link(QStringLiteral(QUILLON_FAKE_NSLOOKUP), bin.filePath(QStringLiteral("nslookup")));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);
    QStringList domains;
    for (int i = 0; i < 7; ++i)
        domains << QStringLiteral("valid%1.example").arg(i);
    wholeRun(programDir, {"the fake nslookup (about a millisecond a start)", domains, 500, 5});
    qputenv("PATH", path);
#else
    Q_UNUSED(programDir);
    std::printf("whole run with the fake: skipped (build with tests for the fake nslookup)\n");
#endif
}

// As users run it: the real nslookup, from the tests' own DNS server.
void realRun(const QString& programDir)
{
    if (qEnvironmentVariableIsEmpty("QUILLON_PRIVATE_DNS")) {
        std::printf("whole run with the real nslookup + dnsmasq: skipped (needs the private DNS "
                    "of tests/checking/with_private_dns.sh; bench/lookup_bench.sh runs it as "
                    "root)\n");
        return;
    }
    wholeRun(programDir, {"the real nslookup + dnsmasq",
                          {QStringLiteral("mx-ok.test"), QStringLiteral("a-only.test"),
                           QStringLiteral("none.test")},
                          60,
                          3});
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const CloseRequestWatch waitingPass; // the program's own, as quillon.cpp puts it
    QTemporaryDir settings, programDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    SilentDialogs dialogs;
    const ScopedOverride<Dialogs*> silent(Dialogs::active(), &dialogs);
    NeverSeven draw;
    const ScopedOverride<RandomDraw*> neverSeven(RandomDraw::active(), &draw);

    const bool realOnly = argc > 1 && qstrcmp(argv[1], "real") == 0;
    if (!realOnly) {
        startUp(programDir.path());
        fakeRun(programDir.path());
    }
    realRun(programDir.path());
    return 0;
}
