#pragma once

#include "lists/ListDrop.h"

#include <QTableView>

class AddressList;

// A report-style view of one address list: one column under the list's
// caption, rows of one fixed height and no per-row bookkeeping, so that a
// million items cost little and scroll smoothly; no sorting and no header
// action. Delete (with any modifiers) asks for the selected
// item to be removed. With drops accepted (setAcceptDrops), it takes local
// files and text, copied and never moved, and tells what was dropped.
class AddressListView : public QTableView
{
    Q_OBJECT
public:
    AddressListView(AddressList* list, QWidget* parent);

    AddressList* list() const { return m_list; }
    QHeaderView* header() const { return horizontalHeader(); }
    // Sets the column width, given in twips.
    void setColumnWidthTwips(int twips);
    // Removes the selected item, if any; never reports anything.
    void removeSelected();

signals:
    void deletePressed();
    void dropped(const ListDrop& drop);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    AddressList* m_list;
};
