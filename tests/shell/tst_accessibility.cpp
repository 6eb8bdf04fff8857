// What a screen reader finds in the program: through QAccessible, as the
// platform's bridge (AT-SPI, UI Automation) reads it.
#include "WindowTestHelpers.h"
#include "shell/Splash.h"

#include <QAccessible>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QTimer>

namespace
{

// The whole sentence must appear inside the description the list reports, so a longer description
// that contains it still passes.
const QString kToCheckTip = QStringLiteral(
    "Double-click item to remove it. Move bar to right and out of window to reveal full names.");

// Holds what look reads from one object. It keeps NoRole, empty texts and zero children when the
// object or its interface is missing, so a failed lookup fails the name comparison instead of
// crashing.
struct Seen {
    QAccessible::Role role = QAccessible::NoRole;
    QString name, description;
    int unnamedChildren = 0; // children a reader could only call "filler"
};

Seen look(QObject* object)
{
    Seen seen;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    if (!object || !face)
        return seen;
    seen.role = face->role();
    seen.name = face->text(QAccessible::Name);
    seen.description = face->text(QAccessible::Description);
    // Only direct children are counted, and scroll bars are passed over. A list's bars never add
    // to unnamedChildren, while any other child with an empty name does.
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* child = face->child(i);
        if (child && child->text(QAccessible::Name).isEmpty() &&
            child->role() != QAccessible::ScrollBar)
            ++seen.unnamedChildren;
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
    QTest::addColumn<QString>("object"); // the object's name; the window alone
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description"); // a part of it
    // A NoRole in the role column skips the role comparison. All three "Splash" rows are read on
    // the splash window, not the main one.
    const QList<std::tuple<const char*, QAccessible::Role, const char*, QString>> rows{
        {"application", QAccessible::Application, "Quillon", ""},
        {"Form1", QAccessible::Window, "Quillon", ""},
        {"ListView1", QAccessible::Table, "Addresses to check", kToCheckTip},
        {"ListView2", QAccessible::Table, "Valid addresses", "domain has a mail exchanger"},
        {"ListView3", QAccessible::Table, "Invalid addresses", "domain has no mail exchanger"},
        {"PushButton11", QAccessible::Button, "Clear List",
         "Empties the list of addresses to check"},
        {"PushButton9", QAccessible::Button, "Clear List", "Empties the list of valid addresses"},
        {"PushButton2", QAccessible::Button, "Clear List", "Empties the list of invalid addresses"},
        {"PushButton6", QAccessible::Button, "Save List", "Saves the list of valid addresses"},
        {"PushButton1", QAccessible::Button, "Save List", "Saves the list of invalid addresses"},
        {"RichTextBox1", QAccessible::NoRole, "Console Window", "lookup"}, // its role is its own
        {"Frame2", QAccessible::Grouping, "Wait n seconds between each address:", ""},
        {"Splash", QAccessible::Window, "Quillon", ""},
        {"Splash picture", QAccessible::Graphic, "Start-up picture", ""},
        {"Splash check box", QAccessible::CheckBox, "Hide this at next startup", ""}};
    // The structured binding unpacks each tuple, and the object name doubles as the row's tag, so
    // a failing row names its widget.
    for (const auto& [object, role, name, description] : rows)
        QTest::newRow(object) << object << role << name << description;
}

void TestAccessibility::everythingHasItsName()
{
    QFETCH(QString, object);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    WindowFixture fixture;
    // For splash rows, a 300 by 200 picture is written under the program folder before Form1 is
    // built, so a picture is in place by the time the splash is shown.
    const bool onSplash = object.startsWith("Splash");
    if (onSplash) {
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(QDir().mkpath(fixture.programDir.filePath("Splash")));
        QVERIFY(picture.save(fixture.programDir.filePath("Splash/picture.png")));
    }
    Form1 form;
    QWidget* window = onSplash ? static_cast<QWidget*>(&form.splash()) : &form;
    Seen seen, whole;
    const auto lookNow = [&] {
        // The choice runs in order: "application" is qApp, the check box comes from the splash's
        // accessor and the picture is its first QLabel. After those, the one splash row left
        // ("Splash") or a name equal to the window's own maps to the window, and the rest are
        // found by object name.
        QObject* target = object == "application"        ? qApp
                          : object == "Splash check box" ? form.splash().check()
                          : object == "Splash picture"   ? form.splash().findChild<QLabel*>()
                          : window->objectName() == object || onSplash
                              ? window
                              : window->findChild<QObject*>(object);
        seen = look(target);
        whole = look(window);
    };
    // SplashShow waits on its own. The zero-delay timer fires once that wait is pumping events,
    // reads both targets while the splash is up, and then requestQuit ends the wait.
    if (onSplash) { // seen while it is up; the wait is cut short
        QTimer::singleShot(0, &form, [&] {
            lookNow();
            EventPump::requestQuit();
        });
        form.splash().SplashShow();
    } else {
        // The window is loaded and exposed first, so the accessible tree is read as it stands for
        // a shown window.
        form.Form_Load();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        lookNow();
    }
    if (role != QAccessible::NoRole)
        QCOMPARE(seen.role, role);
    QCOMPARE(seen.name, name);
    QVERIFY2(seen.description.contains(description), qPrintable(seen.description));
    // Nothing in the window reads as a nameless filler: the splash's
    // border lines are left out.
    QCOMPARE(whole.unnamedChildren, 0);
    // Only the application row also checks that the version set on the application is the build's
    // QUILLON_VERSION.
    if (object == "application")
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(QUILLON_VERSION));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
