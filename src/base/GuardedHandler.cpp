#include "GuardedHandler.h"

#include "ErrorReport.h"
#include "EventPump.h"
#include "RuntimeError.h"

#include <QScopeGuard>
#include <QStringDecoder>
#include <exception>

namespace
{

// The texts of the C++ library and of this program are ASCII or UTF-8; a
// text that is not UTF-8 came from the system, in its own code page (which
// on Windows is not UTF-8).
QString exceptionText(const char* what)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(what);
    return utf8.hasError() ? QString::fromLocal8Bit(what) : text;
}

} // namespace

GuardedHandler::GuardedHandler(const QString& handlerName)
    : m_location(handlerLocation(handlerName))
{
}

bool GuardedHandler::stopped() const
{
    return EventPump::quitting();
}

bool GuardedHandler::run(int line, const std::function<void()>& statement)
{
    if (stopped())
        return false;
    QString description;
    try {
        statement();
        return true;
    } catch (const RuntimeError& error) {
        description = error.description();
    } catch (const std::bad_alloc&) {
        description = RuntimeError::outOfMemory().description();
    } catch (const std::exception& error) {
        description = exceptionText(error.what());
    }
    if (!stopped()) {
        if (m_watch)
            m_watch(true);
        const auto closed = qScopeGuard([this] {
            if (m_watch)
                m_watch(false);
        });
        ShowApplicationError(m_location, description, line);
    }
    return false;
}

bool GuardedHandler::test(int line, const std::function<bool()>& condition)
{
    bool holds = true; // a failing condition enters its branch
    run(line, [&] { holds = condition(); });
    return holds && !stopped();
}

void GuardedHandler::forEach(int line, const std::function<int()>& bound,
                             const std::function<bool(int)>& body)
{
    int last = 0;
    if (!run(line, [&] { last = bound(); })) {
        if (!stopped())
            body(1);
        return;
    }
    for (int i = 1; i <= last && !stopped(); ++i) {
        if (!body(i))
            return;
    }
}
