/*
 * Exercises the shell's free helpers through their public functions: file-existence checks against
 * a temporary folder of files, folders and links; centring arithmetic in twips and on the real
 * primary screen; skinning from a style sheet in the program folder; the random home-page opening;
 * and the clock-seeded draw. Randomness, URL opening and time are replaced by the scripted,
 * recording and fixed doubles below. Each double is installed through a ScopedOverride on the
 * matching service's active() slot, so the code under test reaches the double instead of the real
 * service. Temporary folders come from QTemporaryDir, either once in initTestCase or per test.
 */
#include "base/Clock.h"
#include "base/RandomDraw.h"
#include "base/Twips.h"
#include "shell/Main.h"
#include "shell/UrlOpener.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QQueue>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <optional>

namespace
{

// Hands out queued draws in order and 0 once the queue is empty. The home-page test checks that
// the queue ends empty, which proves that each start drew exactly once.
class ScriptedDraw : public RandomDraw
{
public:
    QQueue<int> draws;
    int drawOneToHundred() override { return draws.isEmpty() ? 0 : draws.dequeue(); }
};

// Keeps every URL it is asked to open instead of opening it. It reports success, so the caller
// behaves as if the page had opened.
class RecordingOpener : public UrlOpener
{
public:
    QList<QUrl> opened;
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
};

// Always reports the time it was built with, so a draw seeded from the clock repeats. For example,
// 43200.25 is noon plus a quarter second.
class FixedClock : public Clock
{
public:
    explicit FixedClock(double seconds) : m_seconds(seconds) {}
    double secondsSinceMidnight() override { return m_seconds; }

private:
    double m_seconds;
};

// Succeeds only if the file opens and every byte is written, so a short write fails. Empty
// contents write 0 of 0 bytes and succeed, which leaves an empty file.
bool writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// The window's frame as it is when the window first shows.
class FirstShown : public QObject
{
public:
    // Stays null until the first Show event. The isNull check keeps later shows from overwriting
    // it, so it holds where the window first appeared.
    QRect outer;
    // Returns false so the Show event still reaches the window. The static_cast relies on the
    // filter being installed only on widgets.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && outer.isNull())
            outer = static_cast<QWidget*>(watched)->frameGeometry();
        return false;
    }
};

// Reads the colour the widget paints behind itself from its own palette and background role, so it
// reflects whatever palette the skin set on that widget.
QColor background(const QWidget* widget)
{
    return widget->palette().color(widget->backgroundRole());
}

} // namespace

class TestMainUtilities : public QObject
{
    Q_OBJECT

private:
    // Fixture folder shared by the fileExists rows. It is filled once in initTestCase and removed
    // with the test object.
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(writeFile(m_dir.filePath("file.txt"), "x"));
        QVERIFY(writeFile(m_dir.filePath("empty.txt"), ""));
        QVERIFY(QDir(m_dir.path()).mkdir("folder"));
        QVERIFY(QFile::link(m_dir.filePath("file.txt"), m_dir.filePath("link")));
        // The target "gone" is never created, so this link dangles. The rows expect FileExists to
        // follow links and report the missing target as absent.
        QVERIFY(QFile::link(m_dir.filePath("gone"), m_dir.filePath("dangling")));
    }

    void fileExists_data()
    {
        // The data rows carry "%1" instead of the folder path; fileExists replaces it before the
        // call.
        QTest::addColumn<QString>("path"); // %1 is the test folder
        QTest::addColumn<bool>("exists");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("file") << "%1/file.txt" << true;
        QTest::newRow("empty file") << "%1/empty.txt" << true;
        QTest::newRow("folder") << "%1/folder" << true;
        QTest::newRow("folder with slash") << "%1/folder/" << true;
#ifdef Q_OS_WIN // names are case-blind; Windows shortcuts are plain files
        QTest::newRow("other case") << "%1/FILE.TXT" << true;
        QTest::newRow("Windows separators") << "%1\\file.txt" << true;
#else
        QTest::newRow("link to a file") << "%1/link" << true;
        QTest::newRow("dangling link") << "%1/dangling" << false;
        QTest::newRow("other case") << "%1/FILE.TXT" << false;
#endif
        QTest::newRow("missing") << "%1/missing.txt" << false;
        QTest::newRow("inside a missing folder") << "%1/nowhere/file.txt" << false;
        QTest::newRow("file taken for a folder") << "%1/file.txt/x" << false;
        // A NUL after an existing name must not cut the path short to that name, so the whole
        // string has to be missing.
        QTest::newRow("NUL after a real name")
            << QString("%1/file.txt") + QChar(0) + "junk" << false;
        // 300 characters exceed the 255-character name limit of common file systems, so the lookup
        // fails instead of finding anything.
        QTest::newRow("name too long") << "%1/" + QString(300, 'a') << false;
        // 1000 repeats of "/folder" make a path of about 7000 characters, far beyond usual path
        // limits.
        QTest::newRow("path too long") << "%1" + QString("/folder").repeated(1000) << false;
    }
    void fileExists()
    {
        QFETCH(QString, path);
        QFETCH(bool, exists);
        // replace() edits the fetched local copy in place, so each row gets the real folder path.
        QCOMPARE(FileExists(path.replace("%1", m_dir.path())), exists);
    }

    // Names are the file system's; Qt's built-in resources are not files.
    void resourcePathsAreNotFiles()
    {
        // Qt's own resource tree answers to QDir, yet FileExists must still say no, because it
        // looks only at the file system.
        QVERIFY(QDir(":/qt-project.org").exists());
        QVERIFY(!FileExists(":/qt-project.org"));
    }

    void fileInUnreadableFolder()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("inner.txt"), "x"));
        // Read and write without execute: on POSIX this stops anyone but a privileged user from
        // reaching entries inside the folder.
        QFile(dir.path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // If the file is still readable, the user bypasses permissions, and the result below would
        // mean nothing.
        const bool rootLike = QFileInfo(dir.filePath("inner.txt")).isReadable();
        const bool found = FileExists(dir.filePath("inner.txt"));
        // Execute is restored before any skip or verdict, so that QTemporaryDir can still delete
        // the folder.
        QFile(dir.path())
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
        if (rootLike)
            QSKIP("this user may look into any folder");
        QVERIFY(!found);
    }

    // Expected positions are half the difference of the two sizes and keep fractions. For example,
    // (15360 - 15059) / 2 = 150.5. A window larger than the screen gives a negative position:
    // (9000 - 12001) / 2 = -1500.5.
    void centeredPosition_data()
    {
        QTest::addColumn<double>("screen");
        QTest::addColumn<double>("window");
        QTest::addColumn<double>("position");
        QTest::newRow("2000 narrower") << 15360.0 << 13360.0 << 1000.0;
        QTest::newRow("1000 lower") << 11520.0 << 10520.0 << 500.0;
        QTest::newRow("301 narrower keeps the half") << 15360.0 << 15059.0 << 150.5;
        QTest::newRow("same size") << 9000.0 << 9000.0 << 0.0;
        QTest::newRow("larger than the screen") << 9000.0 << 12001.0 << -1500.5;
    }
    void centeredPosition()
    {
        QFETCH(double, screen);
        QFETCH(double, window);
        QFETCH(double, position);
        QCOMPARE(::centeredPosition(screen, window), position);
    }

    // Expected twips are 1440 per inch divided by the DPI: 1440 / 96 = 15 and 1440 / 120 = 12. A
    // DPI of 0 is expected to fall back to 15 twips per pixel, so 2 pixels give 30.
    void pixelsToTwips_data()
    {
        QTest::addColumn<double>("pixels");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("twips");
        QTest::newRow("96 DPI") << 1.0 << 96.0 << 15.0;
        QTest::newRow("120 DPI") << 1.0 << 120.0 << 12.0;
        QTest::newRow("1024 at 96 DPI") << 1024.0 << 96.0 << 15360.0;
        QTest::newRow("no DPI reported") << 2.0 << 0.0 << 30.0;
    }
    void pixelsToTwips()
    {
        QFETCH(double, pixels);
        QFETCH(double, dpi);
        QFETCH(double, twips);
        QCOMPARE(::pixelsToTwips(pixels, dpi), twips);
    }

    void centerForm_data()
    {
        // Sizes are relative to the primary screen, so the rows cover windows smaller than, equal
        // to and larger than it.
        QTest::addColumn<int>("extraWidth"); // window size minus screen size, pixels
        QTest::addColumn<int>("extraHeight");
        QTest::newRow("smaller") << -400 << -300;
        QTest::newRow("odd difference") << -301 << -1;
        QTest::newRow("screen size") << 0 << 0;
        QTest::newRow("larger") << 200 << 100;
    }
    void centerForm()
    {
        QFETCH(int, extraWidth);
        QFETCH(int, extraHeight);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Run again with the primary screen beside another one.
        const QString origin = qEnvironmentVariable("QUILLON_SCREEN_ORIGIN");
        // When the runner sets this variable, the primary screen must really sit at that origin.
        // The centring then gets checked against a screen whose corner is not 0,0.
        if (!origin.isEmpty())
            QCOMPARE(QStringLiteral("%1,%2").arg(screen.x()).arg(screen.y()), origin);
        QWidget window;
        window.resize(screen.width() + extraWidth, screen.height() + extraHeight);
        const QSize size = window.size();
        // CenterForm runs before the first show, as it does at start, and must move the window
        // without resizing it.
        CenterForm(&window); // before the first show, as at start
        QCOMPARE(window.size(), size);
        // Allows half a pixel because an odd difference cannot split evenly. For example, 301
        // pixels of slack leave 150 on one side and 151 on the other.
        const auto centred = [&](const QRect& outer) {
            const QPoint offset = outer.topLeft() - screen.topLeft();
            return std::abs(offset.x() - (screen.width() - outer.width()) / 2.0) <= 0.5 &&
                   std::abs(offset.y() - (screen.height() - outer.height()) / 2.0) <= 0.5;
        };
        // The frame is part of what is centred.
        QVERIFY(centred(window.frameGeometry()));
        // Where the window first appears, frame and all: centred there and
        // then, not moved to the middle only afterwards.
        FirstShown first;
        // The filter is installed before show() so that it sees the very first Show event.
        window.installEventFilter(&first);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Lets pending move and resize events arrive before the geometry is compared.
        QCoreApplication::processEvents();
        QVERIFY2(
            centred(first.outer),
            qPrintable(
                QStringLiteral("first seen at %1,%2").arg(first.outer.x()).arg(first.outer.y())));
        // A window sticking out may be moved by the platform, so the later frame is compared only
        // when the first one fitted on the screen.
        if (screen.contains(first.outer)) // the platform may pull in a window that sticks out
            QCOMPARE(window.frameGeometry(), first.outer);
    }

    void applySkin_data()
    {
        // The setup words are interpreted in applySkin, which builds the matching x folder
        // contents for each row.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("skinned");
        QTest::addColumn<QString>("sheet");
        const QString sheet = "QPushButton { color: red; }";
        QTest::newRow("no x folder") << "none" << false << "";
        QTest::newRow("empty x folder") << "x" << false << "";
        QTest::newRow("style sheet") << "file" << true << sheet;
        QTest::newRow("folder named o.cjs") << "folder" << false << "";
#ifdef Q_OS_WIN
        QTest::newRow("other case") << "upper" << true << "QWidget { color: red; }";
#else
        QTest::newRow("other case") << "upper" << false << "";
        QTest::newRow("link to a sheet") << "link" << true << sheet;
        QTest::newRow("dangling link") << "dangling" << false << "";
#endif
        QTest::newRow("empty sheet") << "empty" << true << "";
        // Five arbitrary bytes that are not a valid sheet. They are still expected on the window
        // verbatim.
        QTest::newRow("not a sheet") << "garbage" << true << QString::fromLatin1("\x01\x02{{{", 5);
        QTest::newRow("unreadable sheet") << "unreadable" << true << "";
    }
    void applySkin()
    {
        QFETCH(QString, setup);
        QFETCH(bool, skinned);
        QFETCH(QString, sheet);
        QTemporaryDir folder;
        const QDir x(folder.filePath("x"));
        const QString skin = folder.filePath("x/o.cjs");
        if (setup != "none")
            QVERIFY(QDir(folder.path()).mkdir("x"));
        if (setup == "file" || setup == "garbage")
            QVERIFY(writeFile(skin, sheet.toLatin1()));
        else if (setup == "folder")
            QVERIFY(x.mkdir("o.cjs"));
        else if (setup == "upper")
            QVERIFY(writeFile(x.filePath("O.CJS"), "QWidget { color: red; }"));
        else if (setup == "link")
            QVERIFY(writeFile(x.filePath("real.qss"), sheet.toLatin1()) &&
                    QFile::link(x.filePath("real.qss"), skin));
        else if (setup == "dangling")
            QVERIFY(QFile::link(x.filePath("gone.qss"), skin));
        else if (setup == "empty")
            QVERIFY(writeFile(skin, ""));
        else if (setup == "unreadable") {
            QVERIFY(writeFile(skin, "QWidget { color: red; }"));
            // The owner may write but not read. A user who can still open the file makes the row
            // meaningless, so it is skipped.
            QFile(skin).setPermissions(QFileDevice::WriteOwner);
            if (QFile(skin).open(QIODevice::ReadOnly))
                QSKIP("this user can read any file");
        }
        // A desktop whose button face differs from its window colour, and
        // whose button text differs from its window text: otherwise a skin
        // that reached too far would look the same.
        const QPalette before = QApplication::palette();
        // Puts the application palette back at every exit, including QSKIP and failed checks, so
        // later rows start from the same desktop.
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        QPalette desktop = before;
        desktop.setColor(QPalette::Window, QColor(0xec, 0xec, 0xec));
        desktop.setColor(QPalette::WindowText, Qt::black);
        desktop.setColor(QPalette::Button, QColor(0xd4, 0xd0, 0xc8));
        desktop.setColor(QPalette::ButtonText, QColor(0x10, 0x20, 0x30));
        QApplication::setPalette(desktop);
        // With "\" on Windows, as the program's folder is written there.
        const ScopedOverride<QString> inFolder(programFolderOverride(),
                                               QDir::toNativeSeparators(folder.path()));
        // skinFilePath is built from the overridden program folder. Separators are normalised
        // before comparing, because the override uses native ones.
        QCOMPARE(QDir::fromNativeSeparators(skinFilePath()), skin);

        // The main window as designed: white everywhere.
        QWidget window;
        // Only the window's colours are changed; the other roles stay as the palette had them.
        QPalette white = window.palette();
        white.setColor(QPalette::Window, Qt::white);
        white.setColor(QPalette::Base, Qt::white);
        white.setColor(QPalette::Button, Qt::white);
        window.setPalette(white);
        auto* frame1 = new QGroupBox("Frame1", &window);
        auto* frame2 = new QGroupBox("Frame2", &window);
        const QList<QWidget*> recoloured{&window,
                                         frame1,
                                         frame2,
                                         new QLabel("label", frame2),
                                         new QCheckBox("check", frame2),
                                         new QRadioButton("option", frame2)};
        auto* button = new QPushButton("Start Validating", frame1);
        auto* text = new QLineEdit("2", frame1);
        auto* ownWindow = new QWidget(&window, Qt::Window); // like a splash
        auto* ownLabel = new QLabel("own", ownWindow);

        ApplySkin(&window);

        const QColor face = desktop.color(QPalette::Button);
        for (const QWidget* widget : recoloured) {
            // With a skin, each widget in the list gets the desktop button face. Without one, the
            // white palette stays untouched.
            QCOMPARE(background(widget), skinned ? face : QColor(Qt::white));
            // Captions in the colour made for the button face.
            QCOMPARE(widget->palette().color(QPalette::WindowText),
                     skinned ? desktop.color(QPalette::ButtonText) : QColor(Qt::black));
        }
        // The button and the text field keep the white they inherited, even when the skin
        // recolours their frame.
        QCOMPARE(button->palette().color(QPalette::Button), QColor(Qt::white));
        QCOMPARE(text->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(background(ownLabel), QLabel().palette().color(QPalette::Window));
        // The window's style sheet is exactly the file's text: empty when there is no skin, and
        // empty for an empty or unreadable sheet.
        QCOMPARE(window.styleSheet(), sheet);
    }

    void homePageOpensOnlyOnSeven_data()
    {
        // Each start consumes one draw, and only a draw of 7 opens the page. So {6, 7, 8} opens
        // once and {7, 7} opens twice.
        QTest::addColumn<QList<int>>("draws"); // one draw per start
        QTest::addColumn<int>("opened");
        QTest::newRow("seven") << QList<int>{7} << 1;
        QTest::newRow("one") << QList<int>{1} << 0;
        QTest::newRow("hundred") << QList<int>{100} << 0;
        QTest::newRow("seventy") << QList<int>{70} << 0;
        QTest::newRow("around seven") << QList<int>{6, 7, 8} << 1;
        QTest::newRow("seven twice") << QList<int>{7, 7} << 2;
    }
    void homePageOpensOnlyOnSeven()
    {
        QFETCH(QList<int>, draws);
        QFETCH(int, opened);
        ScriptedDraw draw;
        for (int n : draws)
            draw.draws.enqueue(n);
        RecordingOpener opener;
        const ScopedOverride<RandomDraw*> scripted(RandomDraw::active(), &draw);
        const ScopedOverride<UrlOpener*> recording(UrlOpener::active(), &opener);
        for (int start = 0; start < draws.size(); ++start)
            OpenHomePageAtRandom();
        // An empty queue proves exactly one draw per start. A second draw would have taken a later
        // value, and a missing one would have left values behind.
        QVERIFY(draw.draws.isEmpty()); // exactly one draw each time
        QCOMPARE(opener.opened.size(), opened);
        for (const QUrl& url : opener.opened)
            QCOMPARE(url, QUrl("https://www.tarnwick.example/"));
    }

    // The real draw covers 1 to 100 evenly and follows the time of day.
    void realDrawIsUniformAndSeededByTheClock()
    {
        FixedClock noon(43200.25);
        std::optional<ScopedOverride<Clock*>> pinned;
        pinned.emplace(Clock::active(), &noon);
        ClockSeededDraw draw;
        // Indexed directly by the drawn value 1..100; slot 0 is unused.
        QList<int> counts(101, 0);
        QList<int> first;
        for (int i = 0; i < 100000; ++i) {
            const int n = draw.drawOneToHundred();
            QVERIFY(n >= 1 && n <= 100);
            ++counts[n];
            if (i < 20)
                first << n;
        }
        // 100000 draws should give about 1000 per value. The 700 to 1300 window leaves a wide
        // margin for chance.
        for (int n = 1; n <= 100; ++n)
            QVERIFY2(counts[n] > 700 && counts[n] < 1300, qPrintable(QString::number(n)));

        QList<int> again, later;
        // Built while noon is still pinned, so it gets the same seed and must repeat the first 20
        // draws.
        ClockSeededDraw sameTime;
        FixedClock nextSecond(43201.25);
        for (int i = 0; i < 20; ++i)
            again << sameTime.drawOneToHundred();
        pinned.emplace(Clock::active(), &nextSecond);
        // Seeded one second later, so its first 20 draws must differ from those at noon.
        ClockSeededDraw otherTime;
        for (int i = 0; i < 20; ++i)
            later << otherTime.drawOneToHundred();
        QCOMPARE(again, first);
        QVERIFY(later != first);
    }

    void developmentRunOnlyWhenBuiltSo()
    {
#ifdef QUILLON_DEVELOPMENT_RUN
        // The build flag alone decides the answer, so each configuration checks its own side.
        QVERIFY(IsDevelopmentRun());
#else
        QVERIFY(!IsDevelopmentRun());
#endif
    }
};

QTEST_MAIN(TestMainUtilities)
#include "tst_main.moc"
