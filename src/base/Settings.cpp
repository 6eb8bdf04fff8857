#include "Settings.h"

#include <QSettings>
#include <memory>
#include <string>

#ifdef Q_OS_WIN
#include <qt_windows.h>

// Straight through the registry functions, under the key where stored
// settings are: one string value per key, stored exactly as given
// (QSettings would mark a text beginning with "@" as its own).

namespace
{

// The key of the section below HKEY_CURRENT_USER.
std::wstring sectionKey(const QString& app, const QString& section)
{
    const QString root = settingsRegistryRoot().get().section(QLatin1Char('\\'), 1);
    return (root + QLatin1Char('\\') + app + QLatin1Char('\\') + section).toStdWString();
}

} // namespace

QString GetSetting(const QString& app, const QString& section, const QString& key,
                   const QString& defaultValue)
{
    const std::wstring path = sectionKey(app, section);
    const std::wstring name = key.toStdWString();
    // Only text counts; an expandable text is taken as it is written.
    const DWORD types = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name.c_str(), types, nullptr, nullptr,
                     &size) != ERROR_SUCCESS)
        return defaultValue;
    std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
    size = DWORD(data.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name.c_str(), types, nullptr, data.data(),
                     &size) != ERROR_SUCCESS)
        return defaultValue;
    return QString::fromWCharArray(data.c_str()); // up to the terminating NUL
}

void SaveSetting(const QString& app, const QString& section, const QString& key,
                 const QString& value)
{
    const std::wstring path = sectionKey(app, section);
    const std::wstring name = key.toStdWString();
    const std::wstring data = value.toStdWString();
    RegSetKeyValueW(HKEY_CURRENT_USER, path.c_str(), name.c_str(), REG_SZ, data.c_str(),
                    DWORD((data.size() + 1) * sizeof(wchar_t)));
}

Overridable<QString>& settingsRegistryRoot()
{
    static Overridable<QString> root{kSettingsRegistryRoot};
    return root;
}

QString settingsLocation(const QString& app)
{
    return QLatin1Char('\\') + settingsRegistryRoot().get() + QLatin1Char('\\') + app;
}

#else

namespace
{

std::unique_ptr<QSettings> openStore(const QString& app, const QString& section)
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, app, section);
}

} // namespace

QString GetSetting(const QString& app, const QString& section, const QString& key,
                   const QString& defaultValue)
{
    auto store = openStore(app, section);
    store->beginGroup(section);
    const QVariant value = store->value(key);
    if (!value.isValid())
        return defaultValue;
    // A hand-edited value with commas reads back as a list: keep its text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

void SaveSetting(const QString& app, const QString& section, const QString& key,
                 const QString& value)
{
    auto store = openStore(app, section);
    store->beginGroup(section);
    store->setValue(key, value);
    store->endGroup();
    store->sync();
}

QString settingsLocation(const QString& app)
{
    return openStore(app, kSettingsSection)->fileName();
}

#endif
