#include "ListDrop.h"

#include "ListCommands.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace
{

// The local file a dropped address names; empty for a folder or a remote
// address, either of which refuses the whole drop.
QString droppedFile(const QUrl& url)
{
    const QString path = url.toLocalFile();
    return path.isEmpty() || QFileInfo(path).isDir() ? QString() : path;
}

} // namespace

bool acceptsListDrop(const QMimeData& data)
{
    if (!data.hasUrls())
        return data.hasText();
    const QList<QUrl> urls = data.urls();
    return std::all_of(urls.begin(), urls.end(),
                       [](const QUrl& url) { return !droppedFile(url).isEmpty(); });
}

ListDrop readListDrop(const QMimeData& data)
{
    ListDrop drop;
    if (data.hasUrls()) {
        for (const QUrl& url : data.urls()) {
            const QString path = droppedFile(url);
            if (path.isEmpty())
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
