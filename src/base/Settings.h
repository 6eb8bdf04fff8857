#pragma once

#include "ScopedOverride.h"

#include <QString>

// The per-user settings store: string values under application, section, key.
inline const QString kSettingsApp = QStringLiteral("Tarnwick");
inline const QString kSettingsSection = QStringLiteral("Quillon");
inline const QString kWaitKey = QStringLiteral("Wait");
inline const QString kShowAgainKey = QStringLiteral("ShowAgain");

// The stored value, or `defaultValue` when absent. Never creates anything.
QString GetSetting(const QString& app, const QString& section, const QString& key,
                   const QString& defaultValue);

// Stores the value and writes it through to disk at once.
void SaveSetting(const QString& app, const QString& section, const QString& key,
                 const QString& value);

// Where the values of `app` live (a file path, or a registry key on Windows).
QString settingsLocation(const QString& app);

#ifdef Q_OS_WIN
// The registry key that holds every application's values: settings stored
// there before are found again, one string value per key under application
// and section. Tests point it elsewhere.
inline const QString kSettingsRegistryRoot =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings");
Overridable<QString>& settingsRegistryRoot();
#endif
