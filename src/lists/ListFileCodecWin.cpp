#include "ListFileCodec.h"

#include <QtGlobal>

// Windows: the ANSI code page, as the system's own text files use it.
#ifdef Q_OS_WIN

#include "base/RuntimeError.h"

#include <limits>
#include <windows.h>

namespace
{

int checkedLength(qsizetype size)
{
    if (size > std::numeric_limits<int>::max())
        throw RuntimeError::outOfMemory();
    return int(size);
}

} // namespace

QString decodeListText(QByteArrayView bytes)
{
    qsizetype ascii = 0;
    while (ascii < bytes.size() && uchar(bytes[ascii]) < 0x80)
        ++ascii;
    if (ascii == bytes.size())
        return QString::fromLatin1(bytes);

    const int size = checkedLength(bytes.size());
    const int units = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    QString text(units, Qt::Uninitialized);
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, reinterpret_cast<wchar_t*>(text.data()),
                        units);
    return text;
}

void appendEncodedListText(QByteArray& out, QStringView text)
{
    if (text.isEmpty())
        return;
    const int units = checkedLength(text.size());
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    // No best-fit look-alikes: a character the code page lacks becomes its
    // default character. The UTF-8 code page takes no such flag.
    const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int bytes = WideCharToMultiByte(CP_ACP, flags, wide, units, nullptr, 0, nullptr, nullptr);
    const qsizetype start = out.size();
    out.resize(start + bytes);
    WideCharToMultiByte(CP_ACP, flags, wide, units, out.data() + start, bytes, nullptr, nullptr);
}

#endif
