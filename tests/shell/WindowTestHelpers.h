#pragma once

#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "base/EventPump.h"
#include "base/RandomDraw.h"
#include "base/Settings.h"
#include "shell/CloseRequestWatch.h"
#include "shell/ConsoleView.h"
#include "shell/Form1.h"
#include "shell/Main.h"

#include <QDir>
#include <QLineEdit>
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
