// The error report's text, and how the lookup reads an address and decides
// on nslookup's output.
#include "FuzzCheck.h"
#include "base/ErrorReport.h"
#include "checking/ConsolePane.h"
#include "checking/mValidateEmail.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>

namespace
{

QString takeText(FuzzedDataProvider& input)
{
    // Invalid UTF-8 sequences become replacement characters, so any bytes give some text.
    const std::string bytes = input.ConsumeRandomLengthString();
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

void checkErrorText(const QString& location, const QString& description, int line)
{
    // The request that closes every report, whatever it reports.
    static const QString request =
        applicationErrorText({}, {}, 0).sliced(QStringLiteral("\r\nat line 0\r\r").size());
    fuzzCheck(request.endsWith(kSupportAddress), "the report ends with the support address");

    const QString text = applicationErrorText(location, description, line);
    // The location runs straight into "at line ", so any blank between them must come from the
    // location itself, as handlerLocation's trailing blank shows.
    fuzzCheck(text == description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") +
                          QString::number(line) + QStringLiteral("\r\r") + request,
              "the report is description, CR LF, location, line, CR CR, request");

    const QString bare = handlerLocation({});
    // Removing the trailing blank from the empty-name location, then adding the name and a blank,
    // must give the named location. This proves the name goes in unaltered, whatever its
    // characters.
    fuzzCheck(handlerLocation(description) == bare.chopped(1) + description + QLatin1Char(' '),
              "the location carries the handler's name whole");
}

void checkLookupDomain(const QString& address)
{
    const auto domain = mValidateEmail::lookupDomain(address);
    if (!address.contains(QLatin1Char('@'))) {
        fuzzCheck(!domain, "without @ there is nothing to look up");
        return;
    }
    fuzzCheck(domain && *domain == address.section(QLatin1Char('@'), 1, 1).toUpper(),
              "the domain is the text between the first and second @, upper-cased");
}

char16_t asciiLower(QChar c)
{
    const char16_t u = c.unicode();
    // Only A to Z are folded, by adding 32; every other unit stays as it is.
    return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
}

bool containsMarkerAscii(const QString& text)
{
    const QString& marker = mValidateEmail::kMarker;
    for (qsizetype at = 0; at + marker.size() <= text.size(); ++at) {
        qsizetype k = 0;
        while (k < marker.size() && asciiLower(text[at + k]) == asciiLower(marker[k]))
            ++k;
        if (k == marker.size())
            return true;
    }
    return false;
}

bool isAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0x7F)
            return false;
    return true;
}

void checkDecision(const QString& output)
{
    const bool found = mValidateEmail::hasMailExchanger(output);
    // A marker found by the ASCII-only scan must always be found. The reverse is required only for
    // all-ASCII output, since hasMailExchanger may match non-ASCII units that the scan never
    // folds.
    const bool expected = containsMarkerAscii(output);
    fuzzCheck(!expected || found, "the marker is found in any letter case");
    if (isAscii(output))
        fuzzCheck(found == expected, "without the marker an ASCII output has no mail exchanger");
}

// One whole check with a runner that answers `output`: what is run, what
// the pane shows and the result.
void checkLookup(const QString& address, const QString& output)
{
    using namespace mValidateEmail;
    const auto domain = lookupDomain(address);
    bool ran = false;
    const ScopedOverride<LookupRunner> scripted(
        lookupRunner(),
        [&](const QString& commandLine, const QString& program, const QStringList& arguments) {
            ran = true;
            // This check must come first, because the lines below dereference domain.
            fuzzCheck(domain.has_value(), "only an address with @ is looked up");
            // An empty domain, as from "a@", adds no argument, which leaves only -type=MX.
            QStringList expected{QStringLiteral("-type=MX")};
            if (!domain->isEmpty())
                expected << *domain;
            fuzzCheck(commandLine == kCommandPrefix + *domain, "the command line shows the domain");
            fuzzCheck(program == QStringLiteral("nslookup") && arguments == expected,
                      "the domain goes to nslookup as one argument");
            return output;
        });
    StringConsolePane pane;
    const int result = CheckMailDomain(address, pane);

    // Without @, the runner must not run, the result is 0 and the pane stays empty. With @, the
    // result is -1 when the output has a mail exchanger and 0 when it does not.
    fuzzCheck(ran == domain.has_value(), "only an address with @ is looked up");
    if (!ran) {
        fuzzCheck(result == 0 && pane.text().isEmpty(), "an address without @ is invalid, quietly");
        return;
    }
    fuzzCheck(result == (hasMailExchanger(output) ? -1 : 0), "the result follows the output");
    fuzzCheck(pane.text() == output + kSeparator + QStringLiteral("\r\n"),
              "the pane shows the output and a separator");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input is split in a fixed order: the line number, three texts, then the rest as
    // nslookup's output. A saved crash input therefore replays the same way.
    FuzzedDataProvider input(data, size);
    const int line = input.ConsumeIntegral<int>();
    const QString location = takeText(input);
    const QString description = takeText(input);
    const QString address = takeText(input);
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QString output = QString::fromUtf8(rest.data(), qsizetype(rest.size()));

    checkErrorText(location, description, line);
    checkLookupDomain(address);
    checkDecision(output);
    checkLookup(address, output);
    return 0;
}
