#pragma once

#include "ScopedOverride.h"

#include <QString>
#include <QStringList>

// Every modal box of the program goes through this seam, so that tests can
// answer them. The Qt implementation lives with the windows and is put in
// place by the program's start; tests override it with a ScriptedDialogs.
class Dialogs
{
public:
    enum class Icon { None, Information, Exclamation, Critical };
    enum class Buttons { Ok, YesNo };
    enum class Answer { Ok, Yes, No };

    static inline const QString kProgramTitle = QStringLiteral("Quillon");

    virtual ~Dialogs() = default;

    // A message box; an empty title means the program's title.
    virtual Answer message(const QString& text, const QString& title, Buttons buttons,
                           Icon icon) = 0;
    // An input box; returns the empty text on Cancel.
    virtual QString input(const QString& prompt, const QString& title) = 0;
    // The open dialog with multiple selection; returns no paths on Cancel.
    virtual QStringList openFiles(const QString& title, const QStringList& filters) = 0;
    // The save dialog; returns the empty text on Cancel.
    virtual QString saveFile(const QString& title, const QStringList& filters) = 0;

    // The dialogs in use; raises error 5 when there are none.
    static Dialogs& current();
    static Overridable<Dialogs*>& active();
};

// Convenience for the common "text, title Quillon, OK" box.
inline void showMessage(const QString& text, Dialogs::Icon icon = Dialogs::Icon::None)
{
    Dialogs::current().message(text, QString(), Dialogs::Buttons::Ok, icon);
}

// The filters of the list file dialogs.
inline QStringList listFileFilters()
{
    return {QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*.*)")};
}
