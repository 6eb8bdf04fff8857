#pragma once

#include "ConsoleStore.h"

#include <QMimeData>

#include <memory>

// A range of the console's text on its way to another program: the
// clipboard, the X11 selection or a drag. It holds the range, not the text,
// and decodes it only when the other program asks, so selecting or copying
// a whole long run costs nothing until it is pasted. The store only grows,
// so the range keeps what was selected after more output and after the pane
// is gone.
class ConsoleSelectionData : public QMimeData
{
public:
    using Place = ConsoleStore::Place;
    // Line ends as the platform's programs expect them.
    static const QString kLineEnd;

    ConsoleSelectionData(std::shared_ptr<const ConsoleStore> store, Place from, Place to);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::shared_ptr<const ConsoleStore> m_store;
    Place m_from, m_to;
};
