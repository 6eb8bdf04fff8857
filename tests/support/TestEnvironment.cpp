/*
 * Test fixtures that keep settings and DNS lookups away from the real machine. TempSettings sends
 * settings to a temporary folder, or on Windows to a registry key named after that folder and
 * deleted afterwards. FakeNslookup puts a folder holding the fake binary first on PATH and sets
 * the variables the fake reads. Its destructor restores them, and calls() parses the log the fake
 * appends to. fakeNslookupOutput builds the text the fake prints, so tests can compare against it.
 */
#include "TestEnvironment.h"

#include "base/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

#ifndef QUILLON_FAKE_NSLOOKUP
#error "QUILLON_FAKE_NSLOOKUP must name the fake nslookup binary"
#endif

#ifdef Q_OS_WIN
namespace
{

// The trailing backslash lets the temporary folder's name be appended as a subkey.
const QString kTestKeys = QStringLiteral("Software\\Quillon tests\\");

} // namespace

// Tests that run side by side share one registry: each gets a key of its own.
TempSettings::TempSettings()
    : m_registryRoot(QStringLiteral("HKEY_CURRENT_USER\\") + kTestKeys +
                     QFileInfo(m_dir.path()).fileName()),
      m_override(std::make_unique<ScopedOverride<QString>>(settingsRegistryRoot(), m_registryRoot))
{
}

// The override is undone before the key is deleted. The key is rebuilt from the same folder name
// the constructor used, and RegDeleteTreeW removes it with all its subkeys.
TempSettings::~TempSettings()
{
    m_override.reset();
    const QString key = kTestKeys + QFileInfo(m_dir.path()).fileName();
    RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t*>(key.utf16()));
}
#else
TempSettings::TempSettings()
{
    // Both formats are redirected, so settings opened either way land in the temporary folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
}

TempSettings::~TempSettings()
{
    // Nothing may reach the user's real settings after this.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path() + "/gone");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path() + "/gone");
}
#endif

QString fakeNslookupOutput(const QString& domain, bool hasMx)
{
#ifdef Q_OS_WIN
    // CR LF line ends match the fake's text-mode output. For example, ("EX.COM", true) adds
    // "EX.COM\tMX preference = 10, mail exchanger = mx.EX.COM\r\n".
    return QStringLiteral("Server:  UnKnown\r\nAddress:  127.0.0.1\r\n\r\n") +
           (hasMx
                ? QStringLiteral("%1\tMX preference = 10, mail exchanger = mx.%1\r\n").arg(domain)
                : QStringLiteral("*** UnKnown can't find %1: Non-existent domain\r\n").arg(domain));
#else
    return QStringLiteral("Server:\t\t127.0.0.1\nAddress:\t127.0.0.1#53\n\n") +
           (hasMx ? QStringLiteral("%1\tmail exchanger = 10 mx.%1.\n\n").arg(domain)
                  : QStringLiteral("*** Can't find %1: No answer\n\n").arg(domain));
#endif
}

// The old PATH and MX list are kept so the destructor can put them back; the log variable is
// simply unset there.
FakeNslookup::FakeNslookup(const QString& mxDomains)
    : m_oldPath(qgetenv("PATH")), m_oldMx(qgetenv("FAKE_NSLOOKUP_MX"))
{
#ifdef Q_OS_WIN
    // Found on PATH by its name and extension, like the system's own.
    QFile::copy(QStringLiteral(QUILLON_FAKE_NSLOOKUP),
                m_dir.filePath(QStringLiteral("nslookup.exe")));
    // Prepended, so this folder is searched before any real nslookup. The separator is ';' on
    // Windows and ':' elsewhere.
    qputenv("PATH", QDir::toNativeSeparators(m_dir.path()).toLocal8Bit() + ';' + m_oldPath);
#else
    QFile::link(QStringLiteral(QUILLON_FAKE_NSLOOKUP), m_dir.filePath(QStringLiteral("nslookup")));
    qputenv("PATH", m_dir.path().toLocal8Bit() + ':' + m_oldPath);
#endif
    // An empty list gives no domain an MX record, except those starting with "VALID", which the
    // fake always answers.
    qputenv("FAKE_NSLOOKUP_MX", mxDomains.toLocal8Bit());
    // The log lives in the temporary folder, so it goes when the object does.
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
    // With no log file, meaning no calls yet, the result is empty.
    if (!log.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray& line : log.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList args;
        for (const QByteArray& arg : line.split('\0'))
            args << QString::fromLocal8Bit(arg);
        // Every argument ends in a NUL, so the split leaves one empty piece at the end. For
        // example, "a\0b\0" splits into "a", "b" and "", and the "" is dropped.
        args.removeLast(); // after the last NUL
        result << args;
    }
    return result;
}
