#pragma once

#include "base/ScopedOverride.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// Points the settings store at a fresh temporary folder for its lifetime;
// on Windows at a fresh registry key, which goes with it.
class TempSettings
{
public:
    TempSettings();
    ~TempSettings();
    QString path() const { return m_dir.path(); }
#ifdef Q_OS_WIN
    // The key that takes the place of the registry's settings root.
    QString registryRoot() const
    {
        return m_registryRoot;
    }
#endif

private:
    QTemporaryDir m_dir;
#ifdef Q_OS_WIN
    QString m_registryRoot;
    std::unique_ptr<ScopedOverride<QString>> m_override;
#endif
};

// What the fake nslookup prints for `domain` (upper case), in the shape of
// the platform's own nslookup.
QString fakeNslookupOutput(const QString& domain, bool hasMx);

// Puts the fake nslookup first on PATH for its lifetime and records its calls.
class FakeNslookup
{
public:
    // `mxDomains`: upper-case domains, comma-separated, that have MX records.
    explicit FakeNslookup(const QString& mxDomains = QString());
    ~FakeNslookup();

    // The arguments of each call so far, in order.
    QList<QStringList> calls() const;
    QString binDir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
    QByteArray m_oldMx;
};
