#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// An ordered sequence of texts kept one after another in a single buffer,
// with where each one ends. A QString per item would cost about three times
// the text itself for short addresses; this costs the text plus eight bytes.
// Copies are cheap: both sides share the buffer until one of them changes.
class PackedTexts
{
public:
    qsizetype size() const { return m_ends.size(); }
    bool isEmpty() const { return m_ends.isEmpty(); }

    // The text at `index` (0 to size - 1).
    QString at(qsizetype index) const { return view(index).toString(); }
    QStringView view(qsizetype index) const
    {
        const qsizetype start = index == 0 ? 0 : m_ends.at(index - 1);
        return QStringView(m_chars).mid(start, m_ends.at(index) - start);
    }

    void append(QStringView text)
    {
        m_chars.append(text);
        m_ends.append(m_chars.size());
    }
    void removeAt(qsizetype index);
    void clear()
    {
        m_chars.clear();
        m_ends.clear();
    }
    QStringList toStringList() const;

private:
    QString m_chars;
    QList<qsizetype> m_ends;
};
