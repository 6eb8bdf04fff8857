/*
 * Holds two unowned Dialogs pointers; current() returns the installed one, else the default, and
 * throws RuntimeError 5 when neither is set.
 */
#include "Dialogs.h"

#include "RuntimeError.h"

namespace
{
Dialogs* g_installed = nullptr;
Dialogs* g_default = nullptr;
} // namespace

Dialogs& Dialogs::current()
{
    if (g_installed)
        return *g_installed;
    if (g_default)
        return *g_default;
    throw RuntimeError(5, QStringLiteral("No dialogs available"));
}

void Dialogs::install(Dialogs* dialogs)
{
    // Installing nullptr makes current() fall back to the default.
    g_installed = dialogs;
}

void Dialogs::setDefault(Dialogs* dialogs)
{
    g_default = dialogs;
}
