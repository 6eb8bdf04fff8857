#include "ListCommands.h"

#include "AddressList.h"
#include "ListFileSlot.h"
#include "ListFileWriter.h"
#include "base/Dialogs.h"
#include "base/EventPump.h"
#include "base/FileExists.h"
#include "base/GuardedHandler.h"
#include "base/PointerSetting.h"
#include "base/RuntimeError.h"

#include <QElapsedTimer>
#include <optional>

namespace ListCommands
{

namespace
{

// Often enough that the window never looks hung, seldom enough that a
// million lines are not slowed by a million event passes.
constexpr qint64 kPumpIntervalMs = 5;

void letEventsRunNowAndThen(QElapsedTimer& sinceLastPass)
{
    if (sinceLastPass.isValid() && sinceLastPass.elapsed() < kPumpIntervalMs)
        return;
    EventPump::processOnce();
    sinceLastPass.start();
}

QStringView itemAt(const PackedTexts& items, int position)
{
    if (position < 1 || position > items.size())
        throw RuntimeError::subscriptOutOfRange();
    return items.view(position - 1);
}

// Both "Save List" buttons, each on its own list. The list is written as it
// stood when writing began: items removed while the save lets events run
// are still written. A file that cannot be created, or a write that fails,
// is reported once and ends the save; the lines written so far stay.
void saveList(const QString& handlerName, const AddressList& list, PointerSetting& pointer)
{
    if (ListFileSlot::refuseWhileTaken())
        return;
    GuardedHandler handler(handlerName);
    QString title;
    QStringList filters;
    QString path;
    auto answer = Dialogs::Answer::No;
    std::optional<ListFileWriter> file; // closed and flushed on every way out
    PackedTexts snapshot;
    QElapsedTimer sinceLastPass;

    handler.run(100, [&] { path.clear(); });
    handler.run(104, [&] { title = kSaveDialogTitle; });
    handler.run(106, [&] { filters = listFileFilters(); });
    handler.run(108, [&] { path = Dialogs::current().saveFile(title, filters); });
    if (handler.test(112, [&] { return path.isEmpty(); }))
        return;
    if (handler.test(114, [&] { return FileExists(path); })) {
        handler.run(116, [&] {
            answer = Dialogs::current().message(
                QStringLiteral("Are you sure you wish to overwrite ") + path + QStringLiteral(" ?"),
                QString(), Dialogs::Buttons::YesNo, Dialogs::Icon::None);
        });
    } else {
        handler.run(118, [&] { answer = Dialogs::Answer::Yes; });
    }
    if (handler.test(120, [&] { return answer != Dialogs::Answer::Yes; }))
        return;
    handler.run(122, [&] { pointer.setPointer(PointerSetting::Busy); });
    if (!handler.run(124, [&] { file.emplace(path); })) {
        handler.run(136, [&] { pointer.setPointer(PointerSetting::Default); });
        return;
    }
    handler.forEach(
        126,
        [&] {
            snapshot = list.snapshot();
            return int(snapshot.size());
        },
        [&](int i) {
            handler.run(128, [&] { letEventsRunNowAndThen(sinceLastPass); });
            return handler.run(130, [&] {
                file->writeLine(itemAt(snapshot, i));
                if (i == snapshot.size())
                    file->flush(); // so a failure is the last line's, not the close's
            });
        });
    handler.run(134, [&] { file->close(); });
    handler.run(136, [&] { pointer.setPointer(PointerSetting::Default); });
}

} // namespace

void PushButton6_Click(AddressList& ListView2, PointerSetting& pointer)
{
    saveList(QStringLiteral("PushButton6_Click"), ListView2, pointer);
}

void PushButton1_Click(AddressList& ListView3, PointerSetting& pointer)
{
    saveList(QStringLiteral("PushButton1_Click"), ListView3, pointer);
}

} // namespace ListCommands
