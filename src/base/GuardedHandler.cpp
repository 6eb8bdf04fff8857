#include "GuardedHandler.h"

#include "ErrorReport.h"
#include "EventPump.h"
#include "RuntimeError.h"

#include <exception>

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
        description = QString::fromLocal8Bit(error.what());
    }
    if (!stopped())
        ShowApplicationError(m_location, description, line);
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
