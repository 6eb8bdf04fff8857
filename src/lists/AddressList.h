#pragma once

#include "PackedTexts.h"

#include <QAbstractListModel>
#include <QStringList>

class QItemSelectionModel;

// One of the window's address lists: an ordered sequence of texts, kept
// exactly as given (empty and repeated texts are items), addressed by
// position 1 to Count. Shown as a one-column report under a fixed caption.
class AddressList : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit AddressList(const QString& caption, QObject* parent = nullptr);

    void Append(const QString& text);
    // Appends many items with one notification to the views.
    void appendBatch(const QStringList& texts);
    int Count() const;
    // The text at `position` (1 to Count); any other position raises error 9.
    QString Text(int position) const;
    void Clear();
    // Removes the one item selected in `selection`, if any. Returns whether
    // an item was removed.
    bool RemoveSelected(const QItemSelectionModel* selection);

    // Every item as it stands now, cheap to take: it shares the list's
    // storage until either side changes.
    PackedTexts snapshot() const { return m_items; }
    QStringList items() const { return m_items.toStringList(); }
    QString caption() const { return m_caption; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString m_caption;
    PackedTexts m_items;
};
