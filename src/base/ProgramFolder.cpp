/*
 * Resolves the program's folder: a test's override when it is set, otherwise the executable's
 * folder.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>

QString programFolder()
{
    const QString& folder = programFolderOverride().get();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

Overridable<QString>& programFolderOverride()
{
    static Overridable<QString> folder{QString()};
    return folder;
}
