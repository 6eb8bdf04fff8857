#include "Settings.h"

#include <QSettings>
#include <memory>

namespace
{

// On Windows the values stay where the classic per-user application settings
// functions keep them, so that values stored there before are kept.
std::unique_ptr<QSettings> openStore(const QString& app, [[maybe_unused]] const QString& section)
{
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\") + app,
        QSettings::NativeFormat);
#else
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, app, section);
#endif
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
