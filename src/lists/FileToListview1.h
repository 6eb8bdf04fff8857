#pragma once

#include <QString>

class AddressList;

// Appends every line of the address list file at `path` to `list`. A
// missing file is reported to the user here ("File not found") and adds
// nothing; every other failure raises the program's run-time error, and
// the items read before it stay in the list.
void LoadListFile(AddressList& list, const QString& path);
