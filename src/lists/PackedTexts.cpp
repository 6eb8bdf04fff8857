#include "PackedTexts.h"

void PackedTexts::removeAt(qsizetype index)
{
    const qsizetype start = index == 0 ? 0 : m_ends.at(index - 1);
    const qsizetype length = m_ends.at(index) - start;
    m_chars.remove(start, length);
    m_ends.removeAt(index);
    for (qsizetype i = index; i < m_ends.size(); ++i)
        m_ends[i] -= length;
}

QStringList PackedTexts::toStringList() const
{
    QStringList texts;
    texts.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        texts.append(at(i));
    return texts;
}
