#include "AddressListView.h"

#include "base/Twips.h"
#include "lists/AddressList.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>

AddressListView::AddressListView(AddressList* list, QWidget* parent)
    : QTableView(parent), m_list(list)
{
    setModel(list);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSortingEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab leave the list for the next control; the arrow keys
    // move the current row.
    setTabKeyNavigation(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The user widens the one column by dragging its divider, and the list
    // then scrolls sideways to show long addresses.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setSortIndicatorShown(false);
}

void AddressListView::setColumnWidthTwips(int twips)
{
    header()->resizeSection(0, twipsToPixels(twips, logicalDpiX()));
}

void AddressListView::removeSelected()
{
    try {
        m_list->RemoveSelected(selectionModel());
    } catch (...) {
        // A single removal fails silently: the list keeps its items.
    }
}

void AddressListView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        emit deletePressed();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

namespace
{

// Takes the drag when it brings what the list can take, as a copy: a file
// manager must never be told to move the user's file away.
bool takeAsCopy(QDropEvent* event)
{
    const bool taken =
        (event->possibleActions() & Qt::CopyAction) && acceptsListDrop(*event->mimeData());
    if (taken) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore(); // the "not allowed" pointer
    }
    return taken;
}

} // namespace

void AddressListView::dragEnterEvent(QDragEnterEvent* event)
{
    takeAsCopy(event);
}

void AddressListView::dragMoveEvent(QDragMoveEvent* event)
{
    takeAsCopy(event);
}

void AddressListView::dropEvent(QDropEvent* event)
{
    if (!takeAsCopy(event))
        return;
    const ListDrop drop = readListDrop(*event->mimeData());
    if (drop.accepted())
        emit dropped(drop);
}
