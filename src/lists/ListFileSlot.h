#pragma once

#include <QString>

// Address list files are read and written through one slot. A save holds
// it while it writes, and since a save lets window events run, another
// file command could start meanwhile: it must not share the open file.
namespace ListFileSlot
{

inline const QString kBusyMessage =
    QStringLiteral("Another list file is being saved. Please wait until it is finished.");

bool taken();

// When the slot is taken, tells the user so and answers true: the command
// that asks must not start.
bool refuseWhileTaken();

// Holds the slot for its lifetime; raises error 55 when it is taken already.
class Hold
{
public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

} // namespace ListFileSlot
