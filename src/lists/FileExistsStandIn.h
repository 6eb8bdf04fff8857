#pragma once

#include <QFileInfo>
#include <QString>

// Stands in for the shell's FileExists until the lists can use it: true
// for an existing file or folder, false for anything else; never fails.
namespace StandIn
{

inline bool FileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

} // namespace StandIn
