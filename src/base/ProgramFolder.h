#pragma once

#include "ScopedOverride.h"

#include <QString>

// The folder the program runs from, without a trailing "/": the folder of
// the executable, where its optional files (pointer, skin, splash) live.
QString programFolder();

// Empty unless a test points the program's folder elsewhere.
Overridable<QString>& programFolderOverride();
