#pragma once

#include <QString>

// The console pane that lookups write to. The main window shows one;
// a plain string serves where there is no window.
class ConsolePane
{
public:
    virtual ~ConsolePane() = default;
    virtual void appendText(const QString& text) = 0;
    virtual QString text() const = 0;
};

class StringConsolePane : public ConsolePane
{
public:
    void appendText(const QString& text) override { m_text += text; }
    QString text() const override { return m_text; }

private:
    QString m_text;
};
