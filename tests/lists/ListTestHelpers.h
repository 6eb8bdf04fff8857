#pragma once

#include "base/PointerSetting.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// Records every pointer change, so a test can see Busy come and go.
class FakePointer : public PointerSetting
{
public:
    Mode pointer() const override { return m_mode; }
    void setPointer(Mode mode) override
    {
        m_mode = mode;
        changes.append(mode);
    }
    QList<Mode> changes;

private:
    Mode m_mode = Default;
};

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The text of the error report's line part, e.g. "at line 124".
inline QString atLine(int line)
{
    return QStringLiteral("at line %1").arg(line);
}
