#pragma once

#include "ConsolePane.h"
#include "base/ScopedOverride.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace mValidateEmail
{

inline const QString kCommandPrefix = QStringLiteral("nslookup -type=MX ");
inline const QString kSeparator = QString(43, QLatin1Char('='));
inline const QString kMarker = QStringLiteral("mail exchanger");

// The domain that is looked up for an address: the text between the first
// and the second "@", upper-cased. Empty optional when there is no "@".
std::optional<QString> lookupDomain(const QString& address);

// The decision on a lookup's output: the marker in any letter case.
bool hasMailExchanger(const QString& output);

// Runs one lookup. Receives the command line as shown, and the program with
// its arguments as started. Tests override it; the real one runs nslookup.
using LookupRunner = std::function<QString(const QString& commandLine, const QString& program,
                                           const QStringList& arguments)>;
Overridable<LookupRunner>& lookupRunner();

} // namespace mValidateEmail

// -1 when the address's domain has mail exchangers, 0 otherwise. Appends the
// lookup's output and a separator line to the pane; without "@" nothing is
// run and the pane is left alone.
int CheckMailDomain(const QString& address, ConsolePane& pane);
