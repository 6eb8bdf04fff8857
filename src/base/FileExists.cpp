#include "FileExists.h"

#include <QFile>
#include <filesystem>
#include <system_error>

namespace
{

std::filesystem::path toFileSystemPath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

} // namespace

bool FileExists(const QString& path)
{
    // The system would stop reading a name at a NUL and test a different path.
    // Asking the file system directly keeps Qt's ":/" resource names out.
    if (path.isEmpty() || path.contains(QChar(u'\0')))
        return false;
    try {
        std::error_code error;
        return std::filesystem::exists(toFileSystemPath(path), error) && !error;
    } catch (...) {
        return false;
    }
}
