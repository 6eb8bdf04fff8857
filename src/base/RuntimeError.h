#pragma once

#include <QFileDevice>
#include <QString>
#include <stdexcept>

// The program's run-time error: a number and a description. Guarded button
// handlers report the description together with the failing statement's line.
class RuntimeError : public std::runtime_error
{
public:
    RuntimeError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), m_number(number),
          m_description(description)
    {
    }

    int number() const { return m_number; }
    QString description() const { return m_description; }

    // The errors the program raises, each with its one number and text.
    static RuntimeError invalidArgument()
    {
        return {5, QStringLiteral("Invalid procedure call or argument")};
    }
    static RuntimeError overflow() { return {6, QStringLiteral("Overflow")}; }
    static RuntimeError outOfMemory() { return {7, QStringLiteral("Out of memory")}; }
    static RuntimeError subscriptOutOfRange()
    {
        return {9, QStringLiteral("Subscript out of range")};
    }
    static RuntimeError badFileNameOrNumber()
    {
        return {52, QStringLiteral("Bad file name or number")};
    }
    static RuntimeError fileNotFound() { return {53, QStringLiteral("File not found")}; }
    static RuntimeError fileAlreadyOpen() { return {55, QStringLiteral("File already open")}; }
    static RuntimeError deviceIoError() { return {57, QStringLiteral("Device I/O error")}; }
    static RuntimeError diskFull() { return {61, QStringLiteral("Disk full")}; }
    static RuntimeError permissionDenied() { return {70, QStringLiteral("Permission denied")}; }
    static RuntimeError pathFileAccess() { return {75, QStringLiteral("Path/File access error")}; }

    // Why a file could not be opened.
    static RuntimeError cannotOpen(const QFileDevice& file)
    {
        return file.error() == QFileDevice::PermissionsError ? permissionDenied()
                                                             : pathFileAccess();
    }

private:
    int m_number;
    QString m_description;
};
