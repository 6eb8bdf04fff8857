/*
 * A single flag marks the slot as taken. Hold sets it, refusing when it is already set, and clears
 * it when destroyed; the other functions only read it.
 */
#include "ListFileSlot.h"

#include "base/Dialogs.h"
#include "base/RuntimeError.h"

namespace ListFileSlot
{

namespace
{
bool g_taken = false;
} // namespace

bool taken()
{
    return g_taken;
}

bool refuseWhileTaken()
{
    if (!g_taken)
        return false;
    showMessage(kBusyMessage, Dialogs::Icon::Information);
    return true;
}

Hold::Hold()
{
    if (g_taken)
        throw RuntimeError::fileAlreadyOpen();
    g_taken = true;
}

Hold::~Hold()
{
    g_taken = false;
}

} // namespace ListFileSlot
