#pragma once

#include "checking/ConsoleStore.h"

#include <QList>
#include <QString>

#include <algorithm>

// The console's text as a plain string, and what a reader of it expects of
// the packed store given the same appends: the oracle of the store's test
// and of its fuzz target.
struct ConsoleModel {
    using Place = ConsoleStore::Place;

    QString text;
    QList<qint64> lineStarts{0};
    QList<bool> secondOfPair; // a low surrogate appended with its high one

    void append(const QString& added)
    {
        const qsizetype from = text.size();
        text += added;
        secondOfPair.resize(text.size() + 1);
        for (qsizetype i = from; i < text.size(); ++i) {
            if (text[i] == u'\n')
                lineStarts.append(i + 1);
            secondOfPair[i] = i > from && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate();
        }
    }
    qint64 lineEnd(qint64 line) const
    {
        if (line + 1 == lineStarts.size())
            return text.size();
        qint64 end = lineStarts[line + 1] - 1;
        if (end > lineStarts[line] && text[end - 1] == u'\r')
            --end;
        return end;
    }
    // A column past the end counts as the end; inside a pair, after it.
    qint64 offsetOf(Place place) const
    {
        const qint64 line = std::clamp<qint64>(place.line, 0, lineStarts.size() - 1);
        qint64 at = std::min(lineStarts[line] + std::max<qint64>(place.column, 0), lineEnd(line));
        return secondOfPair[at] ? at + 1 : at;
    }
    // Inside a line end, at the line's end; inside a pair, before it.
    Place placeOf(qint64 offset) const
    {
        offset = std::clamp<qint64>(offset, 0, text.size());
        if (secondOfPair[offset])
            --offset;
        const qint64 line =
            std::upper_bound(lineStarts.begin(), lineStarts.end(), offset) - lineStarts.begin() - 1;
        return {line, qsizetype(std::min(offset, lineEnd(line)) - lineStarts[line])};
    }
    // The text between two offsets as another program gets it.
    QString copied(qint64 from, qint64 to, const QString& ending) const
    {
        QString part = text.mid(from, to - from);
        part.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return part.replace(QStringLiteral("\n"), ending);
    }
};
