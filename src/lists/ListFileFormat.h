#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

// Cuts the bytes of an address list file into items, block by block, so a
// file of any size can be read in large pieces.
//
// A line ends at CR or at CR LF, which are not part of it. An LF inside a
// line ends an item too, so files with LF line ends read line by line; an
// LF at the very end therefore leaves one more, empty, item, while a CR or
// CR LF at the end does not. Every other byte, NUL and a byte-order mark
// included, belongs to its item. An empty file has no items.
class ListLineSplitter
{
public:
    // Adds to `items` every item that `block` completes.
    void feed(QByteArrayView block, QStringList& items);
    // The end of the file: adds the unfinished last item, if there is one.
    void finish(QStringList& items);

private:
    void completeItem(QByteArrayView tail, QStringList& items);

    QByteArray m_begun;          // the item's bytes from earlier blocks
    bool m_lineOpen = false;     // bytes have come since the last line end
    bool m_crAtBlockEnd = false; // an LF opening the next block belongs to that CR
};

// The items of a whole file's bytes.
QStringList splitListBytes(QByteArrayView bytes);
