#include "ListDrop.h"

#include "ListCommands.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

ListDrop readListDrop(const QMimeData& data)
{
    ListDrop drop;
    if (data.hasUrls()) {
        for (const QUrl& url : data.urls()) {
            const QString path = url.toLocalFile();
            if (path.isEmpty() || QFileInfo(path).isDir())
                return {};
            drop.paths << path;
        }
    } else if (data.hasText()) {
        drop.text = data.text();
    }
    return drop;
}

namespace ListCommands
{

void ListView1_Drop(AddressList& ListView1, PointerSetting& pointer, const ListDrop& drop)
{
    if (!drop.paths.isEmpty())
        LoadChosenFiles(ListView1, pointer, drop.paths);
    else if (!drop.text.isEmpty())
        AddEntry(ListView1, drop.text);
}

} // namespace ListCommands
