#pragma once

#include "PagedArray.h"

#include <QString>
#include <QStringView>

// The console's text exactly as appended, packed: UTF-8 bytes (an unpaired
// surrogate is kept as a three-byte sequence, so the text comes back unit for
// unit) and the byte offset at which each line starts. A line ends at LF; a CR
// just before the LF belongs to that line end, any other CR is part of the line.
// A place in the text is a line and a column counted in UTF-16 units.
class ConsoleStore
{
public:
    void append(QStringView text);

    QString text() const;
    qint64 lineCount() const { return qint64(m_starts.size()) + 1; }
    // A line without its line end.
    QString line(qint64 index) const;
    // The text between two places, line ends included as appended.
    QString textBetween(qint64 fromLine, qsizetype fromColumn, qint64 toLine,
                        qsizetype toColumn) const;
    // What the text takes in memory, index included.
    std::size_t bytes() const { return m_bytes.size() + m_starts.size() * sizeof(quint64); }

private:
    quint64 lineStart(qint64 index) const { return index == 0 ? 0 : m_starts[index - 1]; }
    quint64 lineEnd(qint64 index) const;
    quint64 offsetOf(qint64 line, qsizetype column) const;
    QString decode(quint64 from, quint64 to) const;

    PagedArray<char> m_bytes;
    PagedArray<quint64> m_starts; // of every line but the first
};
