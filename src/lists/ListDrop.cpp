#include "ListDrop.h"

#include "ListCommands.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

bool acceptsListDrop(const QMimeData& data)
{
    if (!data.hasUrls())
        return data.hasText();
    const QList<QUrl> urls = data.urls();
    return std::none_of(urls.begin(), urls.end(), [](const QUrl& url) {
        const QString path = url.toLocalFile();
        return path.isEmpty() || QFileInfo(path).isDir();
    });
}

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
