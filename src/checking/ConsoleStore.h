#pragma once

#include "PagedArray.h"

#include <QString>
#include <QStringView>

// The console's text exactly as appended, packed: UTF-8 bytes (an unpaired
// surrogate is kept as a three-byte sequence, so the text comes back unit for
// unit) and the byte offset at which each line starts. A line ends at LF; a CR
// just before the LF belongs to that line end, any other CR is part of the line.
// A place in the text is a line and a column counted in UTF-16 units; an
// offset counts UTF-16 units from the start of the text, line ends included.
class ConsoleStore
{
public:
    struct Place {
        qint64 line = 0;
        qsizetype column = 0;
        auto operator<=>(const Place&) const = default;
    };

    ConsoleStore();
    void append(QStringView text);

    QString text() const;
    qint64 lineCount() const { return qint64(m_starts.size()) + 1; }
    // A line without its line end.
    QString line(qint64 index) const;
    // The end of the text: its last line, after its last character.
    Place end() const;
    // The text between two places, line ends included as appended.
    QString textBetween(Place from, Place to) const;
    // The same text as another program gets it: every line end written as
    // `ending`, whatever it was appended with. One pass over the bytes.
    QString textBetween(Place from, Place to, QStringView ending) const;
    // A line's length in units, without its line end.
    qsizetype lineLength(qint64 index) const;

    // Offsets: a place counted in units from the start, and back. A column
    // past its line's end counts as the end; an offset inside a line end or
    // inside a surrogate pair stored whole lands before it.
    qint64 unitCount() const { return qint64(m_bytes.size() - m_surplus); }
    qint64 offsetOf(Place place) const;
    Place placeOf(qint64 offset) const;

    // What the text takes in memory, index included.
    std::size_t bytes() const
    {
        return m_bytes.size() + (m_starts.size() + m_blockSurplus.size()) * sizeof(quint64);
    }

private:
    // Offsets are found through a checkpoint every few kilobytes: how many
    // more bytes than units the text holds before it.
    static constexpr quint64 kBlock = 4096;

    void store(const char* bytes, std::size_t count, quint64 surplus);
    quint64 lineStart(qint64 index) const { return index == 0 ? 0 : m_starts[index - 1]; }
    quint64 lineEnd(qint64 index) const;
    quint64 byteOf(Place place) const;
    qint64 unitsBefore(quint64 byte) const;
    qint64 lineOfByte(quint64 byte) const;
    QString decode(quint64 from, quint64 to) const;

    PagedArray<char> m_bytes;
    PagedArray<quint64> m_starts;       // of every line but the first
    PagedArray<quint64> m_blockSurplus; // before each kBlock bytes
    quint64 m_surplus = 0;
};
