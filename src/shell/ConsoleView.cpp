#include "ConsoleView.h"

#include <QScrollBar>
#include <QTextCursor>

ConsoleView::ConsoleView(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

void ConsoleView::appendText(const QString& text)
{
    m_text += text;
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Insert at the end without touching the user's caret or scroll position.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(shown);
}
