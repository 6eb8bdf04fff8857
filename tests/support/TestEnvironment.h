#pragma once

#include <QString>
#include <QTemporaryDir>

// Points the settings store at a fresh temporary folder for its lifetime.
class TempSettings
{
public:
    TempSettings();
    ~TempSettings();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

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
