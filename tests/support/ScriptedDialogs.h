#pragma once

#include "base/Dialogs.h"

#include <QList>
#include <QQueue>
#include <functional>

// Answers the program's boxes from queues and records every box shown.
// Answers in place of the real boxes for its lifetime.
class ScriptedDialogs : public Dialogs
{
public:
    enum class Kind { Message, Input, OpenFiles, SaveFile };
    struct Shown {
        Kind kind;
        QString text; // message text, input prompt, or dialog title
        QString title;
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        QStringList filters;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Replies used in order; when a queue is empty: No, "", no files, "".
    QQueue<Answer> answers;
    QQueue<QString> inputs;
    QQueue<QStringList> openResults;
    QQueue<QString> saveResults;
    // Runs while a box is "open", e.g. to act during a modal box.
    std::function<void(const Shown&)> onShow;

    QList<Shown> shown;
    // The texts of the message boxes shown, in order.
    QStringList messages() const;

    Answer message(const QString& text, const QString& title, Buttons buttons, Icon icon) override;
    QString input(const QString& prompt, const QString& title) override;
    QStringList openFiles(const QString& title, const QStringList& filters) override;
    QString saveFile(const QString& title, const QStringList& filters) override;

private:
    void record(Shown box);

private:
    ScopedOverride<Dialogs*> m_inPlace;
};
