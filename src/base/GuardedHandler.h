#pragma once

#include <QString>
#include <functional>

// Runs a button handler's numbered statements. A run-time error in a statement
// is reported with the statement's line and the handler goes on with the
// statement that follows: after a failing condition its branch runs, after a
// failing loop header the body runs. Once the program is closing every
// remaining statement is skipped, so the handler unwinds at once.
class GuardedHandler
{
public:
    // `handlerName` names the handler of the main window in the report.
    explicit GuardedHandler(const QString& handlerName);

    // An ordinary statement; false when it failed or was skipped.
    bool run(int line, const std::function<void()>& statement);

    // The condition of a conditional statement. A failure counts as true.
    bool test(int line, const std::function<bool()>& condition);

    // A counted loop: the bound is read once at `line`, then `body` runs for
    // 1 to bound. `body` returns false to leave the loop early. When the bound
    // cannot be read the body is entered once, with the counter at 1.
    void forEach(int line, const std::function<int()>& bound, const std::function<bool(int)>& body);

    // `watch(true)` runs before each error report of this handler is shown,
    // `watch(false)` once it is closed.
    void watchReports(std::function<void(bool open)> watch) { m_watch = std::move(watch); }

    // True once the program is closing.
    bool stopped() const;

    QString location() const { return m_location; }

private:
    QString m_location;
    std::function<void(bool)> m_watch;
};
