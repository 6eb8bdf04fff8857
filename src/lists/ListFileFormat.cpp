/*
 * Carries a line across block boundaries. Bytes of an unfinished line gather in m_begun, and
 * m_crAtBlockEnd keeps a CR at the end of a block so that an LF opening the next block is skipped
 * as its partner. Each completed line is decoded with decodeListText.
 */
#include "ListFileFormat.h"

#include "ListFileCodec.h"

#include <algorithm>

void ListLineSplitter::feed(QByteArrayView block, QStringList& items)
{
    const char* p = block.data();
    const char* const end = p + block.size();
    if (m_crAtBlockEnd && p != end) {
        if (*p == '\n')
            ++p;
        m_crAtBlockEnd = false;
    }
    while (p != end) {
        const char* stop = std::find_if(p, end, [](char c) { return c == '\r' || c == '\n'; });
        if (stop == end) {
            m_begun.append(p, end - p);
            m_lineOpen = true;
            return;
        }
        completeItem(QByteArrayView(p, stop - p), items);
        p = stop + 1;
        // After an LF the line stays open, so "a\n" gives "a" here and then "" from finish, while
        // "a\r" gives only "a".
        if (*stop == '\n') {
            m_lineOpen = true;
            continue;
        }
        m_lineOpen = false;
        if (p == end)
            m_crAtBlockEnd = true;
        else if (*p == '\n')
            ++p;
    }
}

void ListLineSplitter::finish(QStringList& items)
{
    if (m_lineOpen)
        completeItem({}, items);
    m_lineOpen = false;
    m_crAtBlockEnd = false;
}

void ListLineSplitter::completeItem(QByteArrayView tail, QStringList& items)
{
    // With nothing carried from earlier blocks, the tail is decoded directly without first being
    // copied.
    if (m_begun.isEmpty()) {
        items.append(decodeListText(tail));
        return;
    }
    m_begun.append(tail);
    items.append(decodeListText(m_begun));
    m_begun.clear();
}

QStringList splitListBytes(QByteArrayView bytes)
{
    QStringList items;
    ListLineSplitter splitter;
    splitter.feed(bytes, items);
    splitter.finish(items);
    return items;
}
