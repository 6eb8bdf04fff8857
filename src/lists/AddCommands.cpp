#include "ListCommands.h"

#include "AddressList.h"
#include "base/Dialogs.h"
#include "base/GuardedHandler.h"

#include <QRegularExpression>

namespace ListCommands
{

namespace
{

// The items of one entry: each line that is not empty, without its line end.
QStringList linesOfEntry(const QString& entry)
{
    static const QRegularExpression lineEnd(QStringLiteral("\\r\\n|\\r|\\n"));
    return entry.split(lineEnd, Qt::SkipEmptyParts);
}

// The command once the entry is in, from line 102 on; a drop of text too.
void addTheEntry(GuardedHandler& handler, AddressList& ListView1, const QString& entry)
{
    if (handler.test(102, [&] { return entry.isEmpty(); }))
        return;
    // A list item never holds a line break: pasted lines are one address
    // each, and the empty ones are nothing.
    handler.run(104, [&] { ListView1.appendBatch(linesOfEntry(entry)); });
}

} // namespace

void PushButton5_Click(AddressList& ListView1)
{
    GuardedHandler handler(QStringLiteral("PushButton5_Click"));
    QString entry;
    handler.run(100,
                [&] { entry = Dialogs::current().input(kAddOnePrompt, Dialogs::kProgramTitle); });
    addTheEntry(handler, ListView1, entry);
}

void AddEntry(AddressList& ListView1, const QString& entry)
{
    GuardedHandler handler(QStringLiteral("PushButton5_Click"));
    addTheEntry(handler, ListView1, entry);
}

void PushButton7_Click(AddressList& ListView1)
{
    GuardedHandler handler(QStringLiteral("PushButton7_Click"));
    handler.run(100, [&] { ListView1.Append(kSampleAddresses[0]); });
    handler.run(102, [&] { ListView1.Append(kSampleAddresses[1]); });
    handler.run(104, [&] { ListView1.Append(kSampleAddresses[2]); });
}

} // namespace ListCommands
