/*
 * Keeps the program-wide Dialogs pointer, null at start, so current() raises error 5 until one is
 * installed.
 */
#include "Dialogs.h"

#include "RuntimeError.h"

Dialogs& Dialogs::current()
{
    if (Dialogs* dialogs = active().get())
        return *dialogs;
    throw RuntimeError(5, QStringLiteral("No dialogs available"));
}

Overridable<Dialogs*>& Dialogs::active()
{
    static Overridable<Dialogs*> active(nullptr);
    return active;
}
