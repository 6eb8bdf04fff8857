// The start-up picture: when it shows, how it is laid out, and the choice
// to hide it at the next start.
#include "WindowTestHelpers.h"
#include "shell/Splash.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>

namespace
{

// The picture is written as PNG whatever name it gets, inside a Splash subfolder of the given
// folder.
void putPicture(const QString& folder, const QString& name, QSize size = {300, 200})
{
    QDir().mkpath(folder + "/Splash");
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(folder + "/Splash/" + name, "PNG"));
}

} // namespace

class TestSplash : public QObject
{
    Q_OBJECT
private slots:
    void layoutAroundAPicture_data();
    void layoutAroundAPicture();
    void noPictureNoSplash_data();
    void noPictureNoSplash();
    void showsForFourSecondsAndRemembersTheChoice();
    void storedChoiceDecides_data();
    void storedChoiceDecides();
};

void TestSplash::layoutAroundAPicture_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("windowHeight");
    QTest::addColumn<int>("checkTop");
    QTest::addColumn<int>("rightLine");
    QTest::addColumn<int>("bottomLine");
    // Values are in twips: 300 × 200 pixels at 15 twips each give 4500 × 3000. The window is 300
    // taller (3300), the check sits 395 above its bottom (2905), and the lines lie 10 inside the
    // right edge and bottom (4490, 3290). The tiny row follows the same rules: 450, 55, 140, 440.
    QTest::newRow("300 x 200 pixels") << 4500 << 3000 << 3300 << 2905 << 4490 << 3290;
    QTest::newRow("tiny") << 150 << 150 << 450 << 55 << 140 << 440;
}

void TestSplash::layoutAroundAPicture()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, windowHeight);
    QFETCH(int, checkTop);
    QFETCH(int, rightLine);
    QFETCH(int, bottomLine);
    const Splash::Layout layout = Splash::layoutFor(width, height);
    QCOMPARE(layout.width, width);
    QCOMPARE(layout.height, windowHeight);
    QCOMPARE(layout.imageHeight, windowHeight);
    QCOMPARE(layout.checkTop, checkTop);
    QCOMPARE(layout.rightLine, rightLine);
    QCOMPARE(layout.bottomLine, bottomLine);
}

void TestSplash::noPictureNoSplash_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::newRow("no folder") << "";
    QTest::newRow("empty folder") << "empty";
    QTest::newRow("only a sub-folder") << "subfolder";
    QTest::newRow("only a hidden file") << "hidden";
    QTest::newRow("not a picture") << "garbage";
}

void TestSplash::noPictureNoSplash()
{
    QFETCH(QString, setUp);
    WindowFixture fixture;
    const QString folder = fixture.programDir.path() + "/Splash";
    // Each setup leaves the folder without a usable picture: none at all, only a folder named like
    // a picture, a hidden file, or bytes that are not an image.
    if (!setUp.isEmpty())
        QDir().mkpath(folder);
    if (setUp == "subfolder")
        QDir().mkpath(folder + "/inner.png");
    if (setUp == "hidden")
        putPicture(fixture.programDir.path(), ".hidden.png");
    if (setUp == "garbage") {
        QFile file(folder + "/picture.png");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is not a picture");
    }
    Splash splash;
    bool shown = false;
    // Samples visibility once an event loop runs. If no window ever shows, shown stays false.
    QTimer::singleShot(0, &splash, [&] { shown = splash.isVisible(); });
    QElapsedTimer clock;
    clock.start();
    splash.SplashShow();
    // With nothing to show, SplashShow must return at once instead of waiting out its display
    // time.
    QVERIFY(clock.elapsed() < 1000);
    QVERIFY(!shown);
    QVERIFY(fixture.dialogs.shown.isEmpty());
}

void TestSplash::showsForFourSecondsAndRemembersTheChoice()
{
    WindowFixture fixture;
    putPicture(fixture.programDir.path(), "picture.png");
    Splash splash;
    bool shown = false;
    QSize size;
    // Fires at 200 ms, while SplashShow is still waiting. Three clicks leave the box ticked, so
    // only the final state may be stored.
    QTimer::singleShot(200, &splash, [&] {
        shown = splash.isVisible();
        size = splash.size();
        splash.check()->click(); // ticked ...
        splash.check()->click(); // ... and cleared again
        splash.check()->click(); // ... and ticked for good
    });
    QElapsedTimer clock;
    clock.start();
    splash.SplashShow();
    QVERIFY(clock.elapsed() >= 4000);
    QVERIFY(clock.elapsed() < 6000);
    QVERIFY(shown);
    // 300 × 200 pixels plus 300 twips of height at 15 twips per pixel give 300 × 220. This size
    // holds only at 96 DPI.
    if (splash.logicalDpiY() == 96)
        QCOMPARE(size, QSize(300, 220));
    QVERIFY(!splash.isVisible());
    QCOMPARE(splash.windowTitle(), QStringLiteral("Quillon"));
    QCOMPARE(fixture.stored(kShowAgainKey), QStringLiteral("1"));
}

void TestSplash::storedChoiceDecides_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("shows");
    // Only a stored "0" or something that is not a number lets the picture show. Any other number,
    // even -1 or 0.5, hides it.
    QTest::newRow("ticked") << "1" << false;
    QTest::newRow("minus one") << "-1" << false;
    QTest::newRow("two") << "2" << false;
    QTest::newRow("half") << "0.5" << false;
    QTest::newRow("cleared") << "0" << true;
    QTest::newRow("not a number") << "abc" << true;
}

void TestSplash::storedChoiceDecides()
{
    QFETCH(QString, stored);
    QFETCH(bool, shows);
    WindowFixture fixture;
    SaveSetting(kSettingsApp, kSettingsSection, kShowAgainKey, stored);
    putPicture(fixture.programDir.path(), "picture.png");
    Splash splash;
    bool shown = false;
    QTimer::singleShot(0, &splash, [&] {
        shown = splash.isVisible();
        // Ends the splash's wait at once, so a row that shows the picture does not take four
        // seconds.
        EventPump::requestQuit(); // no need to sit out the four seconds
    });
    splash.SplashShow();
    // When nothing was shown, SplashShow returned without running a loop, so the zero-time timer
    // is processed here before shown is read.
    if (!shows)
        QCoreApplication::processEvents();
    QCOMPARE(shown, shows);
    // Showing or skipping the picture must leave the stored choice as it was.
    QCOMPARE(fixture.stored(kShowAgainKey), stored);
}

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
