#pragma once

#include <QString>

// True for an existing file or folder; false for anything else, including an
// empty or malformed path or one the user may not look into. Never throws and
// never shows anything.
bool FileExists(const QString& path);
