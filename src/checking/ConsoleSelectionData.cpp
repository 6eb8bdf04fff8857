/*
 * Hands a stored range of console text to other programs as plain text only, decoding it from the
 * shared store, with the platform's line ends, each time it is asked for.
 */
#include "ConsoleSelectionData.h"

namespace
{
const QString kPlainText = QStringLiteral("text/plain");
}

#ifdef Q_OS_WIN
const QString ConsoleSelectionData::kLineEnd = QStringLiteral("\r\n");
#else
const QString ConsoleSelectionData::kLineEnd = QStringLiteral("\n");
#endif

// The two places are ordered here, so a selection made upward or leftward gives the same range.
ConsoleSelectionData::ConsoleSelectionData(std::shared_ptr<const ConsoleStore> store, Place from,
                                           Place to)
    : m_store(std::move(store)), m_from(std::min(from, to)), m_to(std::max(from, to))
{
}

QStringList ConsoleSelectionData::formats() const
{
    return {kPlainText};
}

bool ConsoleSelectionData::hasFormat(const QString& mimeType) const
{
    return mimeType == kPlainText;
}

QVariant ConsoleSelectionData::retrieveData(const QString& mimeType, QMetaType) const
{
    if (mimeType != kPlainText)
        return {};
    return m_store->textBetween(m_from, m_to, kLineEnd);
}
