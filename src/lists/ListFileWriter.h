#pragma once

#include "ListFileSlot.h"

#include <QByteArray>
#include <QFile>
#include <QStringView>

// Writes an address list file: each line's text, then CR LF. Lines gather
// in a buffer that goes to the file in large pieces. The writer holds the
// list file slot, and when it goes, whatever happened, the lines given so
// far are on disk and the file is closed.
class ListFileWriter
{
public:
    // Creates `path`, or empties it when it exists. Raises the program's
    // run-time error when the file cannot be opened for writing.
    explicit ListFileWriter(const QString& path);
    ~ListFileWriter();
    ListFileWriter(const ListFileWriter&) = delete;
    ListFileWriter& operator=(const ListFileWriter&) = delete;

    // Raises the run-time error when the file refuses what is written. The
    // lines that were written before stay.
    void writeLine(QStringView text);
    // Puts every line given so far into the file.
    void flush();
    void close();

private:
    ListFileSlot::Hold m_slot;
    QFile m_file;
    QByteArray m_pending;
    bool m_failed = false; // after a failure nothing more is written
};
