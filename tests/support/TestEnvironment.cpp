#include "TestEnvironment.h"

#include <QFile>
#include <QSettings>

#ifndef QUILLON_FAKE_NSLOOKUP
#error "QUILLON_FAKE_NSLOOKUP must name the fake nslookup binary"
#endif

TempSettings::TempSettings()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
}

TempSettings::~TempSettings()
{
    // Nothing may reach the user's real settings after this.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path() + "/gone");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path() + "/gone");
}

FakeNslookup::FakeNslookup(const QString& mxDomains)
    : m_oldPath(qgetenv("PATH")), m_oldMx(qgetenv("FAKE_NSLOOKUP_MX"))
{
    QFile::link(QStringLiteral(QUILLON_FAKE_NSLOOKUP), m_dir.filePath(QStringLiteral("nslookup")));
    qputenv("PATH", m_dir.path().toLocal8Bit() + ':' + m_oldPath);
    qputenv("FAKE_NSLOOKUP_MX", mxDomains.toLocal8Bit());
    qputenv("FAKE_NSLOOKUP_LOG", m_dir.filePath(QStringLiteral("calls.log")).toLocal8Bit());
}

FakeNslookup::~FakeNslookup()
{
    qputenv("PATH", m_oldPath);
    qputenv("FAKE_NSLOOKUP_MX", m_oldMx);
    qunsetenv("FAKE_NSLOOKUP_LOG");
}

QList<QStringList> FakeNslookup::calls() const
{
    QFile log(m_dir.filePath(QStringLiteral("calls.log")));
    QList<QStringList> result;
    if (!log.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray& line : log.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList args;
        for (const QByteArray& arg : line.split('\0'))
            args << QString::fromLocal8Bit(arg);
        args.removeLast(); // after the last NUL
        result << args;
    }
    return result;
}
