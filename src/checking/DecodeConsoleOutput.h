#pragma once

#include <QByteArray>
#include <QString>

// Turns a child's output bytes into text: from the console (OEM) code page
// when `oem` is set, otherwise from the system code page. Decoded in one go,
// so a character split across two reads comes out whole.
QString decodeConsoleOutput(const QByteArray& bytes, bool oem);
