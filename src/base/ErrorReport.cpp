/*
 * Builds and shows the Application Error report from a handler's location, the error's description
 * and the failing line, followed by the support request.
 */
#include "ErrorReport.h"

#include "Dialogs.h"

QString handlerLocation(const QString& handlerName)
{
    // The trailing space separates the handler's name from the "at line" that applicationErrorText
    // appends.
    return QStringLiteral("in QuillonApp11/7/2013.Form1.") + handlerName + QLatin1Char(' ');
}

QString applicationErrorText(const QString& location, const QString& description, int line)
{
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") +
           QString::number(line) + QStringLiteral("\r\r") +
           QStringLiteral("Please email screenshot of this message to ") + kSupportAddress;
}

void ShowApplicationError(const QString& location, const QString& description, int line)
{
    Dialogs::current().message(applicationErrorText(location, description, line),
                               kApplicationErrorTitle, Dialogs::Buttons::Ok,
                               Dialogs::Icon::Exclamation);
}
