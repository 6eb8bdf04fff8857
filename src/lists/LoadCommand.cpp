#include "ListCommands.h"

#include "FileToListview1.h"
#include "ListFileSlot.h"
#include "base/Dialogs.h"
#include "base/GuardedHandler.h"
#include "base/PointerSetting.h"

namespace ListCommands
{

namespace
{

// The command once the files are chosen, from line 112 on; a drop of files
// starts here too, so both read and report alike.
void loadChosen(GuardedHandler& handler, AddressList& ListView1, PointerSetting& pointer,
                const QStringList& paths)
{
    QString path;
    int first = 0;
    int last = -1;
    handler.run(112, [&] { pointer.setPointer(PointerSetting::Busy); });
    if (handler.test(114, [&] { return paths.size() == 1; })) {
        handler.run(116, [&] { path = paths.value(0); });
        handler.run(118, [&] { LoadListFile(ListView1, path); });
    } else if (handler.test(120, [&] { return paths.size() >= 2; })) {
        handler.run(122, [&] { first = 0; });
        handler.run(124, [&] { last = int(paths.size()) - 1; });
        handler.forEach(
            126, [&] { return last - first + 1; },
            [&](int count) {
                handler.run(128, [&] { path = paths.value(first + count - 1); });
                handler.run(132, [&] { LoadListFile(ListView1, path); });
                return true;
            });
    }
    handler.run(136, [&] { pointer.setPointer(PointerSetting::Default); });
}

} // namespace

void PushButton3_Click(AddressList& ListView1, PointerSetting& pointer)
{
    if (ListFileSlot::refuseWhileTaken())
        return;
    GuardedHandler handler(QStringLiteral("PushButton3_Click"));
    QString title;
    QStringList filters;
    QStringList paths;

    // The dialog itself knows it takes several files and no typed name.
    handler.run(100, [&] { paths.clear(); });
    handler.run(104, [&] { title = kLoadDialogTitle; });
    handler.run(106, [&] { filters = listFileFilters(); });
    handler.run(108, [&] { paths = Dialogs::current().openFiles(title, filters); });
    // Qt hands back one whole path per chosen file: nothing to split or join.
    loadChosen(handler, ListView1, pointer, paths);
}

void LoadChosenFiles(AddressList& ListView1, PointerSetting& pointer, const QStringList& paths)
{
    if (ListFileSlot::refuseWhileTaken())
        return;
    GuardedHandler handler(QStringLiteral("PushButton3_Click"));
    loadChosen(handler, ListView1, pointer, paths);
}

} // namespace ListCommands
