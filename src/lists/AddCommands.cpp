#include "ListCommands.h"

#include "AddressList.h"
#include "base/Dialogs.h"
#include "base/GuardedHandler.h"

namespace ListCommands
{

void PushButton5_Click(AddressList& ListView1)
{
    GuardedHandler handler(QStringLiteral("PushButton5_Click"));
    QString entry;
    handler.run(100,
                [&] { entry = Dialogs::current().input(kAddOnePrompt, Dialogs::kProgramTitle); });
    if (handler.test(102, [&] { return entry.isEmpty(); }))
        return;
    handler.run(104, [&] { ListView1.Append(entry); });
}

void PushButton7_Click(AddressList& ListView1)
{
    GuardedHandler handler(QStringLiteral("PushButton7_Click"));
    handler.run(100, [&] { ListView1.Append(kSampleAddresses[0]); });
    handler.run(102, [&] { ListView1.Append(kSampleAddresses[1]); });
    handler.run(104, [&] { ListView1.Append(kSampleAddresses[2]); });
}

} // namespace ListCommands
