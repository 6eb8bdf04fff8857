/*
 * Exposes the address texts to Qt views as a flat list model. Each change to m_items sits between
 * the matching begin and end insert, remove or reset calls, so attached views stay in step. Text
 * counts positions from 1, while model rows count from 0.
 */
#include "AddressList.h"

#include "base/RuntimeError.h"

#include <QItemSelectionModel>
#include <limits>

AddressList::AddressList(const QString& caption, QObject* parent)
    : QAbstractListModel(parent), m_caption(caption)
{
}

void AddressList::Append(const QString& text)
{
    // Model rows are ints, so the count stops at the largest int; one more item would have no row
    // number.
    if (m_items.size() >= std::numeric_limits<int>::max())
        throw RuntimeError::outOfMemory();
    const int row = int(m_items.size());
    beginInsertRows({}, row, row);
    m_items.append(text);
    endInsertRows();
}

void AddressList::appendBatch(const QStringList& texts)
{
    if (texts.isEmpty())
        return;
    // The sum is checked before anything is inserted, so a batch that is too large adds none of
    // its items.
    if (m_items.size() + texts.size() > std::numeric_limits<int>::max())
        throw RuntimeError::outOfMemory();
    const int first = int(m_items.size());
    beginInsertRows({}, first, first + int(texts.size()) - 1);
    for (const QString& text : texts)
        m_items.append(text);
    endInsertRows();
}

int AddressList::Count() const
{
    return int(m_items.size());
}

QString AddressList::Text(int position) const
{
    // Position 1 is row 0: Text(1) returns m_items.at(0), and Text(0) raises the error.
    if (position < 1 || position > m_items.size())
        throw RuntimeError::subscriptOutOfRange();
    return m_items.at(position - 1);
}

void AddressList::Clear()
{
    // Clearing an empty list sends views no reset.
    if (m_items.isEmpty())
        return;
    beginResetModel();
    m_items.clear();
    endResetModel();
}

bool AddressList::RemoveSelected(const QItemSelectionModel* selection)
{
    if (!selection)
        return false;
    const QModelIndexList rows = selection->selectedRows();
    if (rows.isEmpty())
        return false;
    // Only the first selected row is removed, even when several rows are selected.
    const int row = rows.first().row();
    if (row < 0 || row >= m_items.size())
        return false;
    beginRemoveRows({}, row, row);
    m_items.removeAt(row);
    endRemoveRows();
    return true;
}

int AddressList::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent has no rows under it.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant AddressList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_items.at(index.row());
    return {};
}

QVariant AddressList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_caption;
    return {};
}
