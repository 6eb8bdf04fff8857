#pragma once

#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "base/EventPump.h"
#include "base/RandomDraw.h"
#include "base/Settings.h"
#include "shell/AccessibleFactory.h"
#include "shell/CloseRequestWatch.h"
#include "shell/ConsoleView.h"
#include "shell/Form1.h"
#include "shell/Main.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Never lets a test open a browser: every draw misses the home page.
class NoHomePage : public RandomDraw
{
public:
    int drawOneToHundred() override { return 1; }

private:
    ScopedOverride<RandomDraw*> m_inPlace{RandomDraw::active(), this};
};

// A fresh start: empty settings, an empty program folder, scripted boxes.
struct WindowFixture {
    // Screen readers find the windows as the program shows them.
    bool accessible = (installAccessibleFactory(), true);
    TempSettings settings;
    QTemporaryDir programDir;
    ScriptedDialogs dialogs;
    NoHomePage noHomePage;
    ScopedOverride<bool> live{EventPump::quittingState(), false};
    CloseRequestWatch closeWatch;
    // On Windows the program's folder is given as Windows writes it, with
    // "\", so the pointer, the skin and the splash are found through such paths.
    ScopedOverride<QString> folder{programFolderOverride(),
                                   QDir::toNativeSeparators(programDir.path())};

    static QString stored(const QString& key)
    {
        return GetSetting(kSettingsApp, kSettingsSection, key, QStringLiteral("<none>"));
    }
};

// A fresh start with the window loaded, a fake nslookup that finds mail
// exchangers for `mxDomains`, and no wait between addresses.
struct RunFixture : WindowFixture {
    FakeNslookup nslookup;
    Form1 window;

    explicit RunFixture(const QString& mxDomains = QStringLiteral("GOOD.TEST"))
        : nslookup(mxDomains)
    {
        window.Form_Load();
        window.waitBox().setText(QStringLiteral("0"));
    }
};

inline QPushButton* button(Form1& window, const char* name)
{
    return window.findChild<QPushButton*>(QLatin1String(name));
}

inline void click(Form1& window, const char* name)
{
    QTest::mouseClick(button(window, name), Qt::LeftButton);
}

// Drags `data` onto the child `viewName` and drops it there, as a file
// manager does. Returns what the source is told to do with its data:
// IgnoreAction when the target refused it (the "not allowed" pointer).
inline Qt::DropAction dragAndDrop(Form1& window, const char* viewName, const QMimeData& data,
                                  Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction)
{
    auto* view = window.findChild<QAbstractScrollArea*>(QLatin1String(viewName));
    QWidget* target = view->viewport();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    // Dropped even where it was refused: nothing must come of it.
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    const bool taken = enter.isAccepted() && move.isAccepted() && drop.isAccepted();
    return taken ? drop.dropAction() : Qt::IgnoreAction;
}
