#include "FileToListview1.h"

#include "AddressList.h"
#include "ListFileFormat.h"
#include "ListFileSlot.h"
#include "base/Dialogs.h"
#include "base/FileExists.h"
#include "base/RuntimeError.h"

#include <QFile>
#include <QFileInfo>

namespace
{

// Large enough that a big file takes few reads and few view updates.
constexpr qint64 kBlockSize = 1 << 20;

// A file that went between the existence test and the opening is not found.
RuntimeError openError(const QFile& file)
{
    return file.exists() ? RuntimeError::cannotOpen(file) : RuntimeError::fileNotFound();
}

} // namespace

void LoadListFile(AddressList& list, const QString& path)
{
    if (!FileExists(path)) {
        showMessage(QStringLiteral("File not found"));
        return;
    }
    // A folder, a named pipe or a device holds no list; opening a pipe would
    // wait for a writer, perhaps for ever.
    if (!QFileInfo(path).isFile())
        throw RuntimeError::pathFileAccess();

    ListFileSlot::Hold slot;
    QFile file(path); // closed on every way out
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw openError(file);

    ListLineSplitter splitter;
    QByteArray block(kBlockSize, Qt::Uninitialized);
    QStringList items;
    for (;;) {
        const qint64 got = file.read(block.data(), block.size());
        if (got < 0)
            throw RuntimeError::deviceIoError();
        if (got == 0)
            break;
        splitter.feed(QByteArrayView(block.data(), got), items);
        list.appendBatch(items); // one view update per block
        items.clear();
    }
    splitter.finish(items);
    list.appendBatch(items);
}
