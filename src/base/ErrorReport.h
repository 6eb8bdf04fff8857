#pragma once

#include <QString>

// The "Application Error" report of the command buttons.
inline const QString kSupportAddress = QStringLiteral("support@tarnwick.example");
inline const QString kApplicationErrorTitle = QStringLiteral("Application Error");

// The location text that names a handler of the main window.
QString handlerLocation(const QString& handlerName);

// The report's text: description, CR LF, location, "at line N", CR CR, the request.
QString applicationErrorText(const QString& location, const QString& description, int line);

// Shows the report (exclamation icon, OK) and returns when it is closed.
void ShowApplicationError(const QString& location, const QString& description, int line);
