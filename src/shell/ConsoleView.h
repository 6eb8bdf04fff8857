#pragma once

#include "checking/ConsolePane.h"

#include <QPlainTextEdit>

// The console pane: read-only, appended to at the end only. The text it
// reports is exactly what was appended; the display shows CR LF as one break.
class ConsoleView : public QPlainTextEdit, public ConsolePane
{
    Q_OBJECT
public:
    explicit ConsoleView(QWidget* parent);

    void appendText(const QString& text) override;
    QString text() const override { return m_text; }

private:
    QString m_text;
};
