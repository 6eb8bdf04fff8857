#pragma once

#include <QString>
#include <stdexcept>

// The program's run-time error: a number and a description. Guarded button
// handlers report the description together with the failing statement's line.
class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
    {
    }

    int number() const { return m_number; }
    QString description() const { return m_description; }

    static RuntimeError invalidArgument() { return {5, QStringLiteral("Invalid procedure call or argument")}; }
    static RuntimeError subscriptOutOfRange() { return {9, QStringLiteral("Subscript out of range")}; }
    static RuntimeError fileNotFound() { return {53, QStringLiteral("File not found")}; }
    static RuntimeError pathFileAccess() { return {75, QStringLiteral("Path/File access error")}; }

private:
    int m_number;
    QString m_description;
};
