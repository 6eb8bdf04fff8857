#pragma once

#include <QCursor>
#include <QString>
#include <optional>

// Loads a Windows .CUR pointer file with its hot spot. Nothing for a file
// that cannot be read as a pointer, nor for anything but a regular file.
std::optional<QCursor> loadCursorFile(const QString& path);
