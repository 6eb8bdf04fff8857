#pragma once

#include "base/Dialogs.h"

class QWidget;

// The real boxes and file dialogs, parented to the main window.
class QtDialogs : public Dialogs
{
public:
    void setParentWindow(QWidget* window) { m_parent = window; }

    Answer message(const QString& text, const QString& title, Buttons buttons, Icon icon) override;
    QString input(const QString& prompt, const QString& title) override;
    QStringList openFiles(const QString& title, const QStringList& filters) override;
    QString saveFile(const QString& title, const QStringList& filters) override;

private:
    QWidget* m_parent = nullptr;
};
