#pragma once

#include "base/ScopedOverride.h"

#include <QString>
#include <QStringList>
#include <functional>

class ChildProcess;

// Runs a console program hidden and returns what it printed.
namespace CmdOutput
{

inline const QString kCreateFailed =
    QStringLiteral("Failed to create process, check the path of the command line.");

// A child that is still running after this long is killed: only a hung
// child gets there (nslookup gives up after 15 to 20 seconds). A child that
// has closed its output is not waited for; it is left to end by itself, but
// killed all the same once its time is up. A negative limit sets none.
// Whatever the limit, a child is killed as soon as the program quits.
inline constexpr int kDefaultTimeLimitMs = 60000;
// The limit in force; tests override it to keep their hung children short.
Overridable<int>& timeLimitMs();
// How long a killed child is waited for before it is left to the system.
inline constexpr int kKillWaitMs = 2000;
// The lookup's text when no pipe for the child's output could be made.
inline const QString kPipeFailed =
    QStringLiteral("Failed to create a pipe for the output of the command line.");

// A program that is there and may run can still fail to start for a moment
// (the system short of processes or memory; under Wine about once in two
// thousand starts, for no reason it gives), so a failed start gets one more
// try after a short pause before the address is given up as unreachable.
inline constexpr int kStartAttempts = 2;
inline constexpr int kRetryPauseMs = 20;
// How one attempt starts the child; tests replace it with starts that fail.
using ChildStart = std::function<bool(ChildProcess&, const QString& path, const QStringList&)>;
Overridable<ChildStart>& childStart();

} // namespace CmdOutput

// Runs `commandLine` (program first) and returns its standard output and/or
// standard error as one text, decoded from the console's code page when
// `oemConvert` is set. The line is split into words here; no shell sees it.
// While the child runs, the window repaints but takes no user input
// (EventPump::processWhileWaiting).
// Both capture flags 0 raise error 5 before anything is started.
QString RunConsoleCommand(const QString& commandLine, int captureStdOut, int captureStdErr,
                          int oemConvert);

// The same with the program and its arguments already apart, so that an
// argument reaches the child exactly as given.
QString RunConsoleProgram(const QString& program, const QStringList& arguments, int captureStdOut,
                          int captureStdErr, int oemConvert);
