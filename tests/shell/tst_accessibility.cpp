// What a screen reader finds in the program: through QAccessible, as the
// platform's bridge (AT-SPI, UI Automation) reads it.
#include "WindowTestHelpers.h"
#include "shell/Splash.h"

#include <QLabel>

#include <QAccessible>
#include <QCheckBox>
#include <QImage>
#include <QTimer>

namespace
{

const QString kToCheckTip = QStringLiteral(
    "Double-click item to remove it. Move bar to right and out of window to reveal full names.");

void putPicture(const QString& folder)
{
    QDir().mkpath(folder + "/Splash");
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(folder + "/Splash/picture.png", "PNG"));
}

struct Seen {
    QAccessible::Role role = QAccessible::NoRole;
    QString name, description;
    QStringList unnamedChildren; // children a reader could only call "filler"
};

Seen look(QObject* object)
{
    Seen seen;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    if (!face)
        return seen;
    seen.role = face->role();
    seen.name = face->text(QAccessible::Name);
    seen.description = face->text(QAccessible::Description);
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* child = face->child(i);
        if (child && child->text(QAccessible::Name).isEmpty() &&
            child->role() != QAccessible::ScrollBar)
            seen.unnamedChildren << QString::number(i);
    }
    return seen;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setProgramIdentity(); }
    void everythingHasItsName_data();
    void everythingHasItsName();
};

void TestAccessibility::everythingHasItsName_data()
{
    QTest::addColumn<QString>("window"); // "main" or "splash", as shown
    QTest::addColumn<QString>("object"); // the object's name, "" for the window
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description"); // a part of it
    const QString none;
    QTest::newRow("application") << "main"
                                 << "application" << QAccessible::Application << "Quillon" << none;
    QTest::newRow("main window") << "main"
                                 << "" << QAccessible::Window << "Quillon" << none;
    QTest::newRow("to-check list")
        << "main"
        << "ListView1" << QAccessible::Table << "Addresses to check" << kToCheckTip;
    QTest::newRow("valid list") << "main"
                                << "ListView2" << QAccessible::Table << "Valid addresses"
                                << "domain has a mail exchanger";
    QTest::newRow("invalid list") << "main"
                                  << "ListView3" << QAccessible::Table << "Invalid addresses"
                                  << "domain has no mail exchanger";
    const QList<std::tuple<const char*, const char*, const char*>> buttons{
        {"PushButton11", "Clear List", "Empties the list of addresses to check"},
        {"PushButton9", "Clear List", "Empties the list of valid addresses"},
        {"PushButton2", "Clear List", "Empties the list of invalid addresses"},
        {"PushButton6", "Save List", "Saves the list of valid addresses"},
        {"PushButton1", "Save List", "Saves the list of invalid addresses"}};
    for (const auto& [object, caption, description] : buttons)
        QTest::addRow("%s", object)
            << "main" << object << QAccessible::Button << caption << description;
    QTest::newRow("help button") << "main"
                                 << "PushButton8" << QAccessible::Button << "Help" << none;
    QTest::newRow("console pane") << "main"
                                  << "RichTextBox1" << QAccessible::NoRole << "Console Window"
                                  << "lookup";
    QTest::newRow("wait frame") << "main"
                                << "Frame2" << QAccessible::Grouping
                                << "Wait n seconds between each address:" << none;
    QTest::newRow("splash") << "splash"
                            << "" << QAccessible::Window << "Quillon" << none;
    QTest::newRow("splash picture")
        << "splash"
        << "picture" << QAccessible::Graphic << "Start-up picture" << none;
    QTest::newRow("splash check box")
        << "splash"
        << "check" << QAccessible::CheckBox << "Hide this at next startup" << none;
}

void TestAccessibility::everythingHasItsName()
{
    QFETCH(QString, window);
    QFETCH(QString, object);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    WindowFixture fixture;
    if (window == "splash")
        putPicture(fixture.programDir.path());
    Form1 form;
    Seen seen, whole;
    const auto lookNow = [&](QWidget* top) {
        QObject* target = top;
        if (object == "application")
            target = qApp;
        else if (object == "check")
            target = form.splash().check();
        else if (object == "picture")
            target = form.splash().findChild<QLabel*>();
        else if (!object.isEmpty())
            target = top->findChild<QObject*>(object);
        QVERIFY2(target, qPrintable(object));
        seen = look(target);
        whole = look(top);
    };
    if (window == "splash") {
        // Seen while it is up; the wait is cut short.
        QTimer::singleShot(0, &form, [&] {
            lookNow(&form.splash());
            EventPump::requestQuit();
        });
        form.splash().SplashShow();
    } else {
        form.Form_Load();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        lookNow(&form);
    }
    if (role != QAccessible::NoRole)
        QCOMPARE(seen.role, role);
    QCOMPARE(seen.name, name);
    QVERIFY2(seen.description.contains(description), qPrintable(seen.description));
    // Nothing in the window reads as a nameless filler: the splash's
    // border lines are left out.
    QCOMPARE(whole.unnamedChildren, QStringList());
    if (object == "application")
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(QUILLON_VERSION));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
