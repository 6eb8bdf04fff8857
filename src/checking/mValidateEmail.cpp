/*
 * Decides whether an address's domain has mail exchangers by running an MX lookup through
 * whichever runner lookupRunner currently holds. CheckMailDomain takes the domain from
 * lookupDomain, starts the runner, copies its output to the pane and judges it with
 * hasMailExchanger.
 */
#include "mValidateEmail.h"

#include "CmdOutput.h"

namespace
{

QString runNslookup(const QString&, const QString& program, const QStringList& arguments)
{
    // The shown command line is not used here; only the program and its arguments are started.
    return RunConsoleProgram(program, arguments, -1, 0, -1);
}

} // namespace

namespace mValidateEmail
{

std::optional<QString> lookupDomain(const QString& address)
{
    const qsizetype first = address.indexOf(QLatin1Char('@'));
    if (first < 0)
        return std::nullopt;
    const qsizetype second = address.indexOf(QLatin1Char('@'), first + 1);
    const qsizetype length = second < 0 ? -1 : second - first - 1;
    return address.mid(first + 1, length).toUpper();
}

bool hasMailExchanger(const QString& output)
{
    return output.contains(kMarker, Qt::CaseInsensitive);
}

Overridable<LookupRunner>& lookupRunner()
{
    static Overridable<LookupRunner> runner(runNslookup);
    return runner;
}

} // namespace mValidateEmail

int CheckMailDomain(const QString& address, ConsolePane& pane)
{
    using namespace mValidateEmail;
    const auto domain = lookupDomain(address);
    if (!domain)
        return 0;
    // The domain travels as one argument whatever it holds; an empty one is
    // left out, as it would be from the command line.
    QStringList arguments{QStringLiteral("-type=MX")};
    if (!domain->isEmpty())
        arguments << *domain;
    const QString output =
        lookupRunner().get()(kCommandPrefix + *domain, QStringLiteral("nslookup"), arguments);
    pane.appendText(output + kSeparator + QStringLiteral("\r\n"));
    return hasMailExchanger(output) ? -1 : 0;
}
