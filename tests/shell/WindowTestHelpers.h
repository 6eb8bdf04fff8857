#pragma once

#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "shell/ConsoleView.h"
#include "shell/EventPump.h"
#include "shell/Form1.h"
#include "shell/Main.h"
#include "shell/Seams.h"
#include "shell/Settings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Never lets a test open a browser: every draw misses the home page.
class NoHomePage : public RandomDraw
{
public:
    NoHomePage() { RandomDraw::install(this); }
    ~NoHomePage() override { RandomDraw::install(nullptr); }
    int drawOneToHundred() override { return 1; }
};

// A fresh start: empty settings, an empty program folder, scripted boxes.
struct WindowFixture {
    TempSettings settings;
    QTemporaryDir programDir;
    ScriptedDialogs dialogs;
    NoHomePage noHomePage;

    WindowFixture()
    {
        EventPump::resetForTesting();
        setProgramFolderForTesting(programDir.path());
    }
    ~WindowFixture()
    {
        setProgramFolderForTesting(QString());
        EventPump::resetForTesting();
    }

    static QString stored(const QString& key)
    {
        return GetSetting(kSettingsApp, kSettingsSection, key, QStringLiteral("<none>"));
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
