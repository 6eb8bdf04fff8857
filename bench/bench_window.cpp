// Prints what the window costs: start-up to the shown window, and a whole
// validation run beside a shell loop starting the same fake nslookup. The
// console pane's own figures are bench_console's.
#include "BenchUtil.h"
#include "base/Dialogs.h"
#include "base/RandomDraw.h"
#include "checking/CmdOutput.h"
#include "checking/mValidateEmail.h"
#include "lists/AddressList.h"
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

void wholeRun(const QString& programDir)
{
#ifdef QUILLON_FAKE_NSLOOKUP
    const int count = 500;
    QTemporaryDir bin;
    QFile::link(QStringLiteral(QUILLON_FAKE_NSLOOKUP), bin.filePath(QStringLiteral("nslookup")));
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + qgetenv("PATH"));

    const ScopedOverride<QString> folder(programFolderOverride(), programDir);
    Form1 window;
    window.Form_Load();
    window.waitBox().setText(QStringLiteral("0"));
    QStringList addresses;
    for (int i = 0; i < count; ++i)
        addresses << QStringLiteral("user%1@valid%2.example").arg(i).arg(i % 7);
    window.list1().appendBatch(addresses);
    window.show(); // so that every event pass paints, as for a user
    QCoreApplication::processEvents();

    // The lookups timed apart: what is left is the window's own share (the
    // console pane, the list views, the event pass before each address).
    double inLookups = 0;
    const ScopedOverride<mValidateEmail::LookupRunner> timed(
        mValidateEmail::lookupRunner(),
        [&](const QString&, const QString& program, const QStringList& arguments) {
            QElapsedTimer lookup;
            lookup.start();
            const QString output = RunConsoleProgram(program, arguments, -1, 0, -1);
            inLookups += secondsSince(lookup);
            return output;
        });
    QElapsedTimer clock;
    clock.start();
    window.PushButton4_Click();
    const double run = secondsSince(clock);

    clock.start();
    QProcess::execute(
        QStringLiteral("sh"),
        {QStringLiteral("-c"),
         QStringLiteral("i=0; while [ $i -lt %1 ]; do nslookup -type=MX VALID$((i%7)).EXAMPLE "
                        ">/dev/null; i=$((i+1)); done")
             .arg(count)});
    const double loop = secondsSince(clock);
    std::printf("whole run of %d addresses, wait 0: %.3f s; shell loop starting the same fake %d "
                "times: %.3f s; ratio %.2f (goal <= 1.10)\n",
                count, run, count, loop, run / loop);
    std::printf("  of the run: lookups %.3f s, the window's share %.3f s (%.2f ms per address)\n",
                inLookups, run - inLookups, (run - inLookups) / count * 1e3);
#else
    Q_UNUSED(programDir);
    std::printf("whole run: skipped (build with tests for the fake nslookup)\n");
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir settings, programDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    SilentDialogs dialogs;
    const ScopedOverride<Dialogs*> silent(Dialogs::active(), &dialogs);
    NeverSeven draw;
    const ScopedOverride<RandomDraw*> neverSeven(RandomDraw::active(), &draw);

    startUp(programDir.path());
    wholeRun(programDir.path());
    return 0;
}
