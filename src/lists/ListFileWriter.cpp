#include "ListFileWriter.h"

#include "ListFileCodec.h"
#include "base/RuntimeError.h"

#include <QFileInfo>

namespace
{

// A few writes per megabyte keep a large save fast.
constexpr qsizetype kChunkSize = 256 * 1024;

} // namespace

ListFileWriter::ListFileWriter(const QString& path) : m_file(path)
{
    if (QFileInfo(path).isDir())
        throw RuntimeError::pathFileAccess();
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw RuntimeError::cannotOpen(m_file);
    m_pending.reserve(kChunkSize + 1024);
}

ListFileWriter::~ListFileWriter()
{
    try {
        close();
    } catch (...) {
        // Closing on the way out of a failed or abandoned save: the failure
        // that got us here has been reported already.
    }
}

void ListFileWriter::writeLine(QStringView text)
{
    if (m_failed)
        throw RuntimeError::badFileNameOrNumber();
    appendEncodedListText(m_pending, text);
    m_pending.append("\r\n", 2);
    if (m_pending.size() >= kChunkSize)
        flush();
}

void ListFileWriter::flush()
{
    if (m_failed || m_pending.isEmpty())
        return;
    const qint64 expected = m_pending.size();
    const qint64 written = m_file.write(m_pending.constData(), expected);
    m_pending.resize(0); // keeps the buffer for the next chunk
    if (written == expected)
        return;
    m_failed = true;
    // A short write, or no room at all, means the disk is full.
    if (written >= 0 || m_file.error() == QFileDevice::ResourceError)
        throw RuntimeError::diskFull();
    throw RuntimeError::deviceIoError();
}

void ListFileWriter::close()
{
    if (!m_file.isOpen())
        return;
    try {
        flush();
    } catch (...) {
        m_file.close();
        throw;
    }
    m_file.close();
}
