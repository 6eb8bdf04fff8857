#pragma once

#include <QString>
#include <QStringList>

class AddressList;
class PointerSetting;
class QMimeData;

// What a drop on the list of addresses to check brings, copied out of the
// drag (whose data is gone once the drop is over): local files, or text.
struct ListDrop {
    QStringList paths; // in the order dropped
    QString text;      // only when the drag holds no addresses of files

    bool accepted() const { return !paths.isEmpty() || !text.isEmpty(); }
};

// Nothing is accepted from a drag with a folder or anything but a local
// file among its addresses: the user sees "not allowed" and nothing happens.
// Asked on every move of a drag, so it reads no text: a drag of the console
// pane's output may hold millions of lines.
bool acceptsListDrop(const QMimeData& data);
ListDrop readListDrop(const QMimeData& data);

namespace ListCommands
{
// The drop itself: files load as the files chosen in "Load Emails From
// Text File" do, text is added as a paste into "Add One Email" is.
void ListView1_Drop(AddressList& ListView1, PointerSetting& pointer, const ListDrop& drop);
} // namespace ListCommands
