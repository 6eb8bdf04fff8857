#pragma once

#include <QTableView>

class AddressList;

// A report-style view of one address list: one column under the list's
// caption, rows of one fixed height and no per-row bookkeeping, so that a
// million items cost little and scroll smoothly; no sorting and no header
// action. Delete (with any modifiers) asks for the selected
// item to be removed.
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

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    AddressList* m_list;
};
