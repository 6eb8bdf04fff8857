#pragma once

#include <QTreeView>

class AddressList;

// A report-style view of one address list: one column under the list's
// caption, uniform rows so that a million items scroll smoothly, no sorting
// and no header action. Delete (with any modifiers) asks for the selected
// item to be removed.
class AddressListView : public QTreeView
{
    Q_OBJECT
public:
    AddressListView(AddressList* list, QWidget* parent);

    AddressList* list() const { return m_list; }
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
