/*
 * Stands in for the program's dialog boxes during tests. Each override first logs a Shown entry
 * through record(), then takes its reply from the matching queue, or gives an empty reply or No
 * once that queue is empty. The constructor swaps this object in for Dialogs::active() for the
 * object's lifetime. Tests then read shown or messages().
 */
#include "ScriptedDialogs.h"

ScriptedDialogs::ScriptedDialogs() : m_inPlace(Dialogs::active(), this) {}

ScriptedDialogs::~ScriptedDialogs() = default;

QStringList ScriptedDialogs::messages() const
{
    QStringList texts;
    for (const Shown& box : shown)
        if (box.kind == Kind::Message)
            texts << box.text;
    return texts;
}

void ScriptedDialogs::record(Shown box)
{
    // Only message and input boxes without a title get kProgramTitle; file dialogs keep their
    // title as given.
    if (box.title.isEmpty() && (box.kind == Kind::Message || box.kind == Kind::Input))
        box.title = kProgramTitle;
    shown.append(box);
    // The callback runs after the box is in shown but before any reply is dequeued, so it can
    // still queue the reply for this very box.
    if (onShow)
        onShow(shown.last());
}

Dialogs::Answer ScriptedDialogs::message(const QString& text, const QString& title, Buttons buttons,
                                         Icon icon)
{
    record({Kind::Message, text, title, buttons, icon, {}});
    // An Ok-only box uses up no queued answer, so answers lines up only with boxes that offer a
    // choice.
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    return answers.isEmpty() ? Answer::No : answers.dequeue();
}

QString ScriptedDialogs::input(const QString& prompt, const QString& title)
{
    record({Kind::Input, prompt, title, Buttons::Ok, Icon::None, {}});
    return inputs.isEmpty() ? QString() : inputs.dequeue();
}

QStringList ScriptedDialogs::openFiles(const QString& title, const QStringList& filters)
{
    // File dialogs have no message text, so their title fills text as well.
    record({Kind::OpenFiles, title, title, Buttons::Ok, Icon::None, filters});
    return openResults.isEmpty() ? QStringList() : openResults.dequeue();
}

QString ScriptedDialogs::saveFile(const QString& title, const QStringList& filters)
{
    record({Kind::SaveFile, title, title, Buttons::Ok, Icon::None, filters});
    return saveResults.isEmpty() ? QString() : saveResults.dequeue();
}
