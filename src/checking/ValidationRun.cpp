/*
 * Runs one validation pass over the to-check list. Each address is looked up with CheckMailDomain
 * and filed into the valid list when that returns -1, or the invalid list otherwise. After each
 * one, progress is reported and the wait box's pause follows. Every step runs through the
 * GuardedHandler under its own number.
 */
#include "ValidationRun.h"

#include "ConsolePane.h"
#include "RunProgress.h"
#include "WaitValue.h"
#include "base/Dialogs.h"
#include "base/EventPump.h"
#include "base/GuardedHandler.h"
#include "base/PointerSetting.h"
#include "base/WaitSeconds.h"
#include "lists/AddressList.h"
#include "mValidateEmail.h"

#include <QScopeGuard>

void ValidationRun::PushButton4_Click()
{
    if (m_running)
        return;
    m_running = true;
    // Clears the flag on every way out, an exception included, so a later press can start a run
    // again.
    const auto idle = qScopeGuard([this] { m_running = false; });

    Window& w = m_window;
    GuardedHandler g(QStringLiteral("PushButton4_Click"));
    QString address;
    if (g.test(100, [&] { return w.toCheck.Count() > 0; })) {
        g.watchReports([&](bool open) { w.progress.setError(open); });
        int count = 0;
        g.run(102, [&] { w.pointer.setPointer(PointerSetting::Busy); });
        g.run(104, [&] { w.valid.Clear(); });
        g.run(106, [&] { w.invalid.Clear(); });
        g.forEach(
            108, [&] { return count = w.toCheck.Count(); },
            [&](int i) {
                // Lets the window handle events first, and these may remove items from the
                // to-check list.
                g.run(110, [&] { EventPump::processOnce(); });
                // Items removed meanwhile: the run ends at the list's current end
                // rather than testing the previous address again.
                if (i > w.toCheck.Count())
                    return false;
                g.run(112, [&] { address = w.toCheck.Text(i); });
                if (g.test(114, [&] { return CheckMailDomain(address, w.console) == -1; }))
                    g.run(116, [&] { w.valid.Append(address); });
                else
                    g.run(118, [&] { w.invalid.Append(address); });
                // Positions are reported against the count read when the loop starts, even after
                // the list has shrunk.
                if (count > 0)
                    w.progress.setPosition(i, count);
                // The wait box is read again for each address, so a change made during the run
                // applies to the next wait.
                g.run(120, [&] { WaitSeconds(waitValue(w.waitText())); });
                return true; // 122: next i
            });
        w.progress.clear(); // also when the window was closed during the run
        g.run(124, [&] { w.pointer.setPointer(PointerSetting::Default); });
        g.run(126, [&] { showMessage(QStringLiteral("Done.")); });
    } else {
        g.run(128, [&] { showMessage(QStringLiteral("No Email(s) added.")); });
    }
}
