// The main window: start-up, layout, help, the list buttons and handlers,
// the wait box, the pointer feedback, the optional skin and hand pointer.
#include "WindowTestHelpers.h"
#include "lists/AddressList.h"
#include "shell/AddressListView.h"
#include "shell/Splash.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QtEndian>
#include <atomic>
#include <chrono>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{

// A 32 x 32 pointer file with its hot spot at (5, 3).
QByteArray cursorFileBytes()
{
    // Builds the bytes of a pointer file in memory so that tests can drop a well-formed one into
    // the program folder without shipping a binary fixture. Each value is appended in the host's
    // byte order through the two small writers below.
    QByteArray bytes;
    auto put16 = [&](quint16 v) { bytes.append(reinterpret_cast<const char*>(&v), 2); };
    auto put32 = [&](quint32 v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    // The colour image takes four bytes per pixel, so 32 * 32 * 4 = 4096 bytes. The mask takes 32
    // rows of 4 bytes, so 128 bytes.
    const quint32 pixels = 32 * 32 * 4, mask = 32 * 4;
    // The directory header is three 16-bit values, 6 bytes in all. The image entry that follows
    // adds 16 more, which is why the image data starts at offset 22.
    put16(0), put16(2), put16(1); // header: a pointer, one image
    bytes.append(char(32)), bytes.append(char(32)), bytes.append('\0'), bytes.append('\0');
    // These are the entry's hot spot (5, 3), which handPointerFromTheProgramFolder checks, and the
    // data size 40 + 4096 + 128 = 4264. The offset is 22: the 6-byte header plus the 4 single
    // bytes, two 16-bit and two 32-bit values of this entry.
    put16(5), put16(3), put32(40 + pixels + mask), put32(22); // hot spot, size, offset
    // The 40-byte bitmap header gives a width of 32 and a height of 64. The height counts the
    // colour rows and the mask rows together, as the icon format expects. Then come one plane and
    // 32 bits per pixel.
    put32(40), put32(32), put32(64), put16(1), put16(32);     // bitmap header
    // No compression is used. The image size repeats pixels + mask, and the remaining resolution
    // and palette fields are zero.
    put32(0), put32(pixels + mask), put32(0), put32(0), put32(0), put32(0);
    // One 32-bit colour for every one of the 1024 pixels.
    for (int i = 0; i < 32 * 32; ++i)
        put32(0xff336699);
    bytes.append(QByteArray(mask, '\0'));
    return bytes;
}

// Writes `bytes` to `path`, first creating any missing folders. This lets callers write straight
// into subfolders such as "x/o.cjs" or "Splash/picture.png".
void writeFile(const QString& path, const QByteArray& bytes)
{
    // The folders must exist before the open, or a path into a new subfolder could not be created.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Tests of the main window, each run by QTest in declaration order. Every test builds its own
// WindowFixture before the Form1, then reads what the fixture stored and which dialogs it recorded
// in fixture.dialogs. A *_data slot feeds its rows to the slot of the same name.
class TestForm1 : public QObject
{
    Q_OBJECT
private slots:
    void firstStartStoresTheWait();
    void startShowsTheStoredWait();
    void layoutFollowsTheTwipsTable();
    void helpShowsThreeLines_data();
    void helpShowsThreeLines();
    void consoleShowsLineEndsOnly_data();
    void consoleShowsLineEndsOnly();
    void clearListEmptiesOnlyItsList_data();
    void clearListEmptiesOnlyItsList();
    void removingSingleItems_data();
    void removingSingleItems();
    void dropOnTheToCheckList_data();
    void dropOnTheToCheckList();
    void waitBoxStoresEveryChange();
    void leavingANonNumericWaitBoxComplains_data();
    void leavingANonNumericWaitBoxComplains();
    void tabWalksTheWholeOrder_data();
    void tabWalksTheWholeOrder();
    void pointerFollowsTheMouse();
    void handPointerFromTheProgramFolder();
    void startNeverWaitsOnAPipe_data();
    void startNeverWaitsOnAPipe();
    void skinFromTheProgramFolder();
};

void TestForm1::firstStartStoresTheWait()
{
    WindowFixture fixture;
    Form1 window;
    window.Form_Load();
    QCOMPARE(window.windowTitle(), QStringLiteral("Quillon"));
    QCOMPARE(window.waitBox().text(), QStringLiteral("2"));
    QCOMPARE(fixture.stored(kWaitKey), QStringLiteral("2"));
    QCOMPARE(fixture.stored(kShowAgainKey), QStringLiteral("<none>"));
    QVERIFY(!window.windowIcon().isNull());
    QVERIFY(fixture.dialogs.shown.isEmpty());
    QCOMPARE(window.pointer(), PointerSetting::Default);
    for (AddressList* list : {&window.list1(), &window.list2(), &window.list3()})
        QCOMPARE(list->Count(), 0);
    QVERIFY(window.console().text().isEmpty());
}

// A stored wait is shown exactly as stored, even when it is not a number. The complaint about
// non-numeric text belongs only to leaving the box, never to start-up.
void TestForm1::startShowsTheStoredWait()
{
    WindowFixture fixture;
    // The setting is saved before Form1 exists, so that Form_Load finds it when it reads the
    // settings.
    SaveSetting(kSettingsApp, kSettingsSection, kWaitKey, QStringLiteral("abc"));
    Form1 window;
    window.Form_Load();
    QCOMPARE(window.waitBox().text(), QStringLiteral("abc"));
    QCOMPARE(fixture.stored(kWaitKey), QStringLiteral("abc"));
    QVERIFY(fixture.dialogs.shown.isEmpty());
}

// Checks the placement, size and control geometry, which are all fixed pixel figures at 96 DPI. At
// that resolution one pixel is 1440 / 96 = 15 twips, so the 536-pixel width corresponds to 8040
// twips.
void TestForm1::layoutFollowsTheTwipsTable()
{
    WindowFixture fixture;
    Form1 window;
    window.Form_Load();
    // Centred on the primary screen with its frame, whatever the frame is.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect outer = window.frameGeometry();
    // This compares the left gap with the right gap and allows them to differ by one pixel, for an
    // odd leftover. For example, with a 1920-wide screen and a 541-wide frame the gaps are 689 and
    // 690. QRect::right() is left + width - 1 on both rectangles, so the off-by-one cancels.
    QVERIFY(qAbs((outer.left() - screen.left()) - (screen.right() - outer.right())) <= 1);
    QVERIFY(qAbs((outer.top() - screen.top()) - (screen.bottom() - outer.bottom())) <= 1);
    // Only the centring above holds at any DPI; every figure below assumes 96.
    if (window.logicalDpiX() != 96)
        QSKIP("the figures below are for 96 DPI");
    QCOMPARE(window.size(), QSize(536, 658));
    // Equal minimum and maximum sizes make the window unresizable. Together with the missing
    // maximize button, the window can only be minimized.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);

    // geometry() is relative to each widget's parent. That is why RichTextBox1 and Text1 sit at
    // small offsets like (9, 18) and (16, 20): those offsets are inside whatever contains them,
    // not inside the window.
    const QList<std::pair<const char*, QRect>> places{
        {"ListView1", {8, 42, 520, 105}},     {"ListView2", {8, 312, 256, 129}},
        {"ListView3", {271, 312, 256, 129}},  {"Frame1", {8, 512, 520, 139}},
        {"PushButton5", {8, 152, 256, 27}},   {"PushButton3", {272, 152, 256, 27}},
        {"PushButton11", {8, 186, 256, 27}},  {"PushButton6", {8, 447, 256, 27}},
        {"PushButton9", {8, 481, 256, 27}},   {"PushButton1", {272, 447, 256, 27}},
        {"PushButton2", {272, 481, 256, 27}}, {"PushButton4", {8, 279, 520, 27}},
        {"Frame2", {8, 218, 520, 53}},        {"PushButton7", {272, 186, 256, 27}},
        {"PushButton8", {8, 8, 520, 27}},     {"RichTextBox1", {9, 18, 502, 112}},
        {"Text1", {16, 20, 486, 23}}};
    for (const auto& [name, rect] : places) {
        // findChild searches recursively, so nested controls are found too. QVERIFY2 names the
        // missing control before its geometry is read.
        auto* widget = window.findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(widget, name);
        QCOMPARE(widget->geometry(), rect);
    }
    // The leading space in " Valid Email(s)" is part of the expected header text and must stay.
    const QStringList captions{"Email(s)", " Valid Email(s)", "Invalid Email(s)"};
    const QList<const char*> views{"ListView1", "ListView2", "ListView3"};
    // The single header section is narrower than its view: 467 of 520 pixels, and 233 of 256.
    const QList<int> widths{467, 233, 233};
    for (int i = 0; i < 3; ++i) {
        auto* view = window.findChild<AddressListView*>(QLatin1String(views[i]));
        QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), captions[i]);
        QCOMPARE(view->header()->sectionSize(0), widths[i]);
        // Only the first list, the to-check list, carries a tooltip.
        QCOMPARE(view->toolTip().isEmpty(), i != 0);
    }
    QCOMPARE(button(window, "PushButton4")->text(), QStringLiteral("Start Validating"));
    QCOMPARE(button(window, "PushButton4")->font().pointSizeF(), 11.25);
    QVERIFY(button(window, "PushButton4")->font().bold());
    QCOMPARE(window.font().pointSizeF(), 9.0);
}

// Four routes to the help text, and each must produce exactly one message box.
void TestForm1::helpShowsThreeLines_data()
{
    QTest::addColumn<QString>("how"); // the Help button, or F1 with the focus here
    QTest::newRow("Help button") << "PushButton8";
    QTest::newRow("F1 in the to-check list") << "ListView1";
    QTest::newRow("F1 in the wait box") << "Text1";
    QTest::newRow("F1 on a button") << "PushButton4";
}

void TestForm1::helpShowsThreeLines()
{
    QFETCH(QString, how);
    WindowFixture fixture;
    Form1 window;
    // The Help button works through the click helper on a window that is not shown. The F1 routes
    // need an active window so that the key reaches the focused control.
    if (how == "PushButton8") {
        click(window, "PushButton8");
    } else {
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* focus = window.findChild<QWidget*>(how);
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_F1);
    }
    QCOMPARE(fixture.dialogs.shown.size(), 1);
    const auto& box = fixture.dialogs.shown.first();
    QCOMPARE(box.title, QStringLiteral("Quillon"));
    QCOMPARE(box.icon, Dialogs::Icon::None);
    QCOMPARE(box.buttons, Dialogs::Buttons::Ok);
    // Splitting "first\r\n\r\nsecond" on CR LF gives three parts with an empty middle one. That is
    // the blank line checked below.
    const QStringList lines = box.text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0],
             QStringLiteral("This software will check the validity of the server but not "
                            "the local-part of the address. For example anna@example.com - - "
                            "example.com will be checked but anna cannot be checked."));
    QCOMPARE(lines[1], QString());
    // Only the start of the contact line is fixed; the rest of that line is not compared.
    QVERIFY(lines[2].startsWith(QStringLiteral("Questions? Please contact Team Tarnwick at ")));
}

// A '|' in the text splits it into separate appendText calls. The expected count is the number of
// lines the pane draws: a lone CR is no line break, while CR LF, LF and CR CR LF each give exactly
// one.
void TestForm1::consoleShowsLineEndsOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines"); // lines of text the pane shows
    QTest::newRow("one line") << "XXX" << 1;
    QTest::newRow("CR LF") << "XXX\r\nXXX" << 2;
    QTest::newRow("LF") << "XXX\nXXX" << 2;
    QTest::newRow("lone CR") << "XXX\rXXX" << 1;
    QTest::newRow("CR CR LF") << "XXX\r\r\nXXX" << 2;
    // The CR ends the first append and the LF starts the second. Together they must still count as
    // one break and not two.
    QTest::newRow("CR LF split over two appends") << "XXX\r|\nXXX" << 2;
}

// What the pane shows, not what it holds: bands of ink in its picture.
void TestForm1::consoleShowsLineEndsOnly()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    WindowFixture fixture;
    Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const QString& part : text.split('|'))
        window.console().appendText(part);
    // The console must hold the text unchanged, minus the '|' markers that only split the appends.
    QCOMPARE(window.console().text(), QString(text).remove('|'));
    // Lets pending updates be handled before the grab, so the picture shows the appended text.
    QCoreApplication::processEvents();
    const QImage shown = window.console().grab().toImage();
    // Rows and columns within 4 pixels of each edge are skipped so that the border is not taken
    // for ink.
    const int margin = 4; // the pane's border
    int bands = 0;
    bool inInk = false;
    // Counts the bands of text, with one band for each change from a row without ink to a row with
    // ink. For example, two drawn lines separated by blank rows give exactly two such changes.
    for (int y = margin; y < shown.height() - margin; ++y) {
        bool ink = false;
        // A pixel with lightness below 128 counts as ink. The scan of a row stops at its first ink
        // pixel.
        for (int x = margin; x < shown.width() - margin && !ink; ++x)
            ink = shown.pixelColor(x, y).lightness() < 128;
        bands += ink && !inInk;
        inInk = ink;
    }
    QCOMPARE(bands, lines);
}

// `emptied` is the 1-based number of the list that the button clears.
void TestForm1::clearListEmptiesOnlyItsList_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<int>("emptied");
    QTest::newRow("to check") << "PushButton11" << 1;
    QTest::newRow("valid") << "PushButton9" << 2;
    QTest::newRow("invalid") << "PushButton2" << 3;
}

// Fills all three lists, clicks one clear button, and checks that only the matching list is
// emptied. Clearing an already empty list must show nothing.
void TestForm1::clearListEmptiesOnlyItsList()
{
    QFETCH(QString, buttonName);
    QFETCH(int, emptied);
    WindowFixture fixture;
    Form1 window;
    const QList<AddressList*> lists{&window.list1(), &window.list2(), &window.list3()};
    for (AddressList* list : lists)
        list->appendBatch({"a@b", "", "a@b"});
    click(window, buttonName.toLatin1());
    for (int i = 0; i < 3; ++i)
        QCOMPARE(lists[i]->Count(), i + 1 == emptied ? 0 : 3);
    click(window, buttonName.toLatin1()); // an empty list: nothing to see
    QVERIFY(fixture.dialogs.shown.isEmpty());
    // After clearing, the list's caption is exactly the bare header text for that list.
    QCOMPARE(lists[emptied - 1]->caption(),
             QStringList({"Email(s)", " Valid Email(s)", "Invalid Email(s)"})[emptied - 1]);
}

// The to-check and valid lists remove an item on a double-click or on Delete, with or without
// Shift or Ctrl. A single click there only selects. On the invalid list a single click already
// removes. Backspace removes nothing.
void TestForm1::removingSingleItems_data()
{
    QTest::addColumn<QString>("viewName");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("removes");
    QTest::newRow("to check, double-click") << "ListView1"
                                            << "double" << true;
    QTest::newRow("to check, click only selects") << "ListView1"
                                                  << "click" << false;
    QTest::newRow("to check, Delete") << "ListView1"
                                      << "delete" << true;
    QTest::newRow("to check, Shift+Delete") << "ListView1"
                                            << "shift-delete" << true;
    QTest::newRow("to check, another key") << "ListView1"
                                           << "backspace" << false;
    QTest::newRow("valid, double-click") << "ListView2"
                                         << "double" << true;
    QTest::newRow("valid, click only selects") << "ListView2"
                                               << "click" << false;
    QTest::newRow("valid, Ctrl+Delete") << "ListView2"
                                        << "ctrl-delete" << true;
    QTest::newRow("invalid, click") << "ListView3"
                                    << "click" << true;
    QTest::newRow("invalid, Delete") << "ListView3"
                                     << "delete" << true;
}

// Puts four items in the chosen view and removes the second one by the action of the row.
void TestForm1::removingSingleItems()
{
    QFETCH(QString, viewName);
    QFETCH(QString, action);
    QFETCH(bool, removes);
    WindowFixture fixture;
    Form1 window;
    window.show();
    auto* view = window.findChild<AddressListView*>(viewName);
    AddressList* list = view->list();
    // Items of different lengths after the one removed, and a twin of it.
    list->appendBatch({"a@x", "bb@x", "ccc@x", "bb@x"});

    // Nothing selected: keys and double-clicks on empty space change nothing.
    QTest::keyClick(view, Qt::Key_Delete);
    // A double-click 3 pixels above the bottom of the viewport lands below the four rows, on empty
    // space.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                       QPoint(5, view->viewport()->height() - 3));
    QCOMPARE(list->Count(), 4);

    // The centre of row 1, which holds "bb@x". It is taken before any removal changes the rows.
    const QPoint second = view->visualRect(list->index(1)).center();
    // For keys and double-clicks, row 1 is made current first. For "click", the click itself must
    // do the selecting, and on the invalid list the removing.
    if (action != "click")
        view->setCurrentIndex(list->index(1));
    if (action == "double") {
        // A single click precedes the double-click, as a real mouse delivers them.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second);
    } else if (action == "click") {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second);
    } else {
        // The modifier is chosen by the row's prefix: "shift-delete" gives Shift, "ctrl-delete"
        // gives Ctrl, and "delete" and "backspace" give none.
        const Qt::KeyboardModifiers modifiers = action.startsWith("shift")  ? Qt::ShiftModifier
                                                : action.startsWith("ctrl") ? Qt::ControlModifier
                                                                            : Qt::NoModifier;
        // Only the "backspace" row sends Backspace; every other key row sends Delete.
        QTest::keyClick(view, action == "backspace" ? Qt::Key_Backspace : Qt::Key_Delete,
                        modifiers);
    }
    // Exactly one item goes; the others keep their texts, its twin included.
    QCOMPARE(list->items(), removes ? QStringList({"a@x", "ccc@x", "bb@x"})
                                    : QStringList({"a@x", "bb@x", "ccc@x", "bb@x"}));
    QVERIFY(fixture.dialogs.shown.isEmpty());
}

// Drops onto a list view. `files` names entries in a temporary folder, or whole URLs when they
// contain ':'. `offered` is the set of drop actions offered, `items` is the to-check list
// afterwards, and `messages` are the texts expected in dialogs. A folder, a remote URL, a
// move-only offer or a drop on another list leaves the list unchanged. With both files and text
// present, only the files are read.
void TestForm1::dropOnTheToCheckList_data()
{
    QTest::addColumn<QString>("viewName");
    QTest::addColumn<QStringList>("files"); // in the test's folder, or whole addresses
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offered");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("messages");
    const int copyOrMove = Qt::CopyAction | Qt::MoveAction;
    const QStringList none;
    QTest::newRow("files, in the order dropped")
        << "ListView1" << QStringList{"b.txt", "a.txt"} << "" << copyOrMove
        << QStringList{"first", "b1", "b2", "a1"} << none;
    QTest::newRow("a missing file among them")
        << "ListView1" << QStringList{"gone.txt", "a.txt"} << "" << copyOrMove
        << QStringList{"first", "a1"} << QStringList{"File not found"};
    QTest::newRow("a folder among them") << "ListView1" << QStringList{"a.txt", "folder"} << ""
                                         << copyOrMove << QStringList{"first"} << none;
    QTest::newRow("a remote address among them")
        << "ListView1" << QStringList{"a.txt", "https://example.com/list.txt"} << "" << copyOrMove
        << QStringList{"first"} << none;
    QTest::newRow("only a move offered") << "ListView1" << QStringList{"a.txt"} << ""
                                         << int(Qt::MoveAction) << QStringList{"first"} << none;
    QTest::newRow("files with their names as text")
        << "ListView1" << QStringList{"a.txt"} << "a.txt" << copyOrMove
        << QStringList{"first", "a1"} << none;
    // CR LF and LF both split the text. The empty line and the trailing line end add nothing, but
    // a line of blanks stays an item.
    QTest::newRow("text from an editor")
        << "ListView1" << QStringList{} << "x@y.com\r\n\r\n  \nz@w.com\n"
        << copyOrMove << QStringList{"first", "x@y.com", "  ", "z@w.com"} << none;
    QTest::newRow("on the valid list")
        << "ListView2" << QStringList{"a.txt"} << "" << copyOrMove << QStringList{"first"} << none;
}

// Builds the mime data, drops it on the named view, and compares the resulting action, items and
// dialogs.
void TestForm1::dropOnTheToCheckList()
{
    QFETCH(QString, viewName);
    QFETCH(QStringList, files);
    QFETCH(QString, text);
    QFETCH(int, offered);
    QFETCH(QStringList, items);
    QFETCH(QStringList, messages);
    WindowFixture fixture;
    Form1 window;
    window.show();
    // The temporary folder and the files in it are deleted when the test ends.
    QTemporaryDir dir;
    // a.txt ends with CR LF and gives the single item "a1". b.txt uses LF and has no final line
    // end, and it gives "b1" and "b2".
    writeFile(dir.filePath("a.txt"), "a1\r\n");
    writeFile(dir.filePath("b.txt"), "b1\nb2");
    QDir(dir.path()).mkdir("folder");
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << (file.contains(':') ? QUrl(file) : QUrl::fromLocalFile(dir.filePath(file)));
    QMimeData data;
    if (!urls.isEmpty())
        data.setUrls(urls);
    if (!text.isEmpty())
        data.setText(text);
    // The existing "first" item shows that dropped items are appended after what the list already
    // holds.
    window.list1().Append("first");

    const Qt::DropAction told =
        dragAndDrop(window, viewName.toLatin1(), data, Qt::DropActions(offered));

    // Taken as a copy, never a move; refused drops show "not allowed".
    QCOMPARE(told, items.size() > 1 || !messages.isEmpty() ? Qt::CopyAction : Qt::IgnoreAction);
    QCOMPARE(window.list1().items(), items);
    QCOMPARE(fixture.dialogs.messages(), messages);
    // The pointer must be back to Default once the drop returns.
    QCOMPARE(window.pointer(), PointerSetting::Default);
    // The valid list gets nothing, not even when the drop lands on it.
    QVERIFY(window.list2().items().isEmpty());
}

// Every edit of the wait box is stored at once, including text that is not a number. Storing it
// raises no complaint.
void TestForm1::waitBoxStoresEveryChange()
{
    WindowFixture fixture;
    Form1 window;
    window.Form_Load();
    // Clearing the box counts as a change too and stores the empty string.
    window.waitBox().clear();
    QCOMPARE(fixture.stored(kWaitKey), QString());
    QTest::keyClicks(&window.waitBox(), "1.");
    QCOMPARE(fixture.stored(kWaitKey), QStringLiteral("1."));
    QTest::keyClicks(&window.waitBox(), "5x");
    QCOMPARE(fixture.stored(kWaitKey), QStringLiteral("1.5x"));
    QVERIFY(fixture.dialogs.shown.isEmpty());
}

// `how` is one of: "tab", "click" on a list, "menu" for the box's own context menu, or "again" to
// leave once more while the complaint is open.
void TestForm1::leavingANonNumericWaitBoxComplains_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("how"); // how the focus leaves, or seems to
    QTest::addColumn<bool>("complains");
    QTest::newRow("whole") << "C"
                           << "2"
                           << "tab" << false;
    QTest::newRow("fraction") << "C"
                              << "1.5"
                              << "tab" << false;
    QTest::newRow("blanks around") << "C"
                                   << " 3 "
                                   << "tab" << false;
    QTest::newRow("empty") << "C"
                           << ""
                           << "tab" << true;
    QTest::newRow("letters") << "C"
                             << "abc"
                             << "tab" << true;
    QTest::newRow("number then letters") << "C"
                                         << "2abc"
                                         << "tab" << true;
    QTest::newRow("letters, a click on a list") << "C"
                                                << "abc"
                                                << "click" << true;
    // The box's own context menu takes the focus for a moment only.
    QTest::newRow("letters, context menu") << "C"
                                           << "abc"
                                           << "menu" << false;
    // While the complaint is open the focus leaves once more: one box only.
    QTest::newRow("letters, leaving again") << "C"
                                            << "abc"
                                            << "again" << true;
    // The user's separators, decimal and thousands, wherever they stand.
    for (const char* locale : {"C", "en_US", "de_DE"}) {
        for (const char* text : {"1.5", ".5", "5.", "1,5", "1.000,5"}) {
            // The only text treated as non-numeric in some locale is "1.000,5" outside de_DE. For
            // example, the rows "en_US: 1.000,5" and "C: 1.000,5" expect a complaint, while "1,5"
            // passes in all three locales.
            const bool numeric = QString(text) != "1.000,5" || QString(locale) == "de_DE";
            QTest::addRow("%s: %s", locale, text) << locale << text << "tab" << !numeric;
        }
        // A decimal point alone is not a number in any locale.
        QTest::addRow("%s: point only", locale) << locale << "."
                                                << "tab" << true;
    }
}

void TestForm1::leavingANonNumericWaitBoxComplains()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QString, how);
    QFETCH(bool, complains);
    WindowFixture fixture;
    // The default locale is set before the window is built. The guard restores the system locale
    // even when a check below ends the test early.
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
    Form1 window;
    window.Form_Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QLineEdit& box = window.waitBox();
    // The box takes the focus first so that Tab, a click or the menu takes it away again.
    box.setFocus();
    box.setText(text);
    if (how == "tab" || how == "again") {
        if (how == "again") {
            // When the first dialog appears, the focus is put back in the box and Tab is pressed
            // again. The init-captured counter makes this happen on the first showing only, and
            // the test still expects a single message.
            fixture.dialogs.onShow = [&, opened = 0](const ScriptedDialogs::Shown&) mutable {
                if (++opened == 1) {
                    box.setFocus();
                    QTest::keyClick(&box, Qt::Key_Tab);
                }
            };
        }
        QTest::keyClick(&box, Qt::Key_Tab);
    } else if (how == "click") {
        auto* list = window.findChild<QWidget*>("ListView1");
        // The click is sent to the native window at the centre of ListView1, translated into
        // window coordinates, so it reaches the list as a real click would.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                          list->mapTo(&window, list->rect().center()));
    } else {
        // A right-click as the window system delivers it; the menu is closed
        // again as soon as it is open.
        QTimer::singleShot(0, [] {
            QVERIFY(QApplication::activePopupWidget());
            QApplication::activePopupWidget()->close();
        });
        QTest::mouseClick(window.windowHandle(), Qt::RightButton, {},
                          box.mapTo(&window, box.rect().center()));
        QVERIFY(!QApplication::activePopupWidget());
    }
    if (complains) {
        QCOMPARE(fixture.dialogs.messages(), QStringList{"Must be numeric entry."});
        QCOMPARE(fixture.dialogs.shown.first().icon, Dialogs::Icon::Exclamation);
    } else {
        QVERIFY(fixture.dialogs.shown.isEmpty());
    }
    // Without a complaint the focus has left the box. After a complaint it is back in the box.
    if (how != "menu") // where a closed menu leaves the focus is the platform's
        QCOMPARE(box.hasFocus(), complains);
    // Leaving the box never rewrites the text or the stored value, complaint or not.
    QCOMPARE(box.text(), text);
    QCOMPARE(fixture.stored(kWaitKey), text);
}

// Tab order with empty lists, full lists and after a validation run, and with Ctrl held on full
// lists. Every row expects the same order.
void TestForm1::tabWalksTheWholeOrder_data()
{
    QTest::addColumn<QString>("lists");
    QTest::addColumn<Qt::KeyboardModifier>("modifier");
    QTest::newRow("empty lists") << "empty" << Qt::NoModifier;
    QTest::newRow("full lists") << "full" << Qt::NoModifier;
    QTest::newRow("after a run") << "run" << Qt::NoModifier;
    QTest::newRow("full lists, Ctrl+Tab") << "full" << Qt::ControlModifier;
}

void TestForm1::tabWalksTheWholeOrder()
{
    QFETCH(QString, lists);
    QFETCH(Qt::KeyboardModifier, modifier);
    WindowFixture fixture;
    // This set-up serves only the "run" row, which expects two of the three addresses to end up in
    // the valid list.
    FakeNslookup nslookup(QStringLiteral("X.COM"));
    Form1 window;
    window.Form_Load();
    const QStringList addresses{"a@x.com", "b@nowhere", "c@x.com"};
    if (lists != "empty")
        window.list1().appendBatch(addresses);
    if (lists == "full") {
        window.list2().appendBatch(addresses);
        window.list3().appendBatch(addresses);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (lists == "run") {
        // A wait of 0 keeps the run from pausing between addresses.
        window.waitBox().setText("0");
        click(window, "PushButton4");
        QCOMPARE(fixture.dialogs.messages(), QStringList{"Done."});
        QCOMPARE(window.list2().Count(), 2);
        // The run may leave the focus elsewhere, so the walk is restarted from the first list.
        window.findChild<QWidget*>("ListView1")->setFocus();
    }
    // The 16 names wrap from the last control back to ListView1, so 15 Tab presses visit every
    // control and return.
    const QStringList order{"ListView1",   "ListView2",   "ListView3",    "RichTextBox1",
                            "PushButton5", "PushButton3", "PushButton11", "PushButton6",
                            "PushButton9", "PushButton1", "PushButton2",  "PushButton4",
                            "Text1",       "PushButton7", "PushButton8",  "ListView1"};
    const auto focused = [] {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    };
    QCOMPARE(focused(), order.first());
    QStringList forwards{focused()}, backwards{focused()};
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifier);
        forwards << focused();
    }
    for (int i = 1; i < order.size(); ++i) {
        // Because the order starts and ends with ListView1, its reverse also starts with
        // ListView1. That makes it the expected result of 15 Shift+Backtab presses from the same
        // start.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, modifier | Qt::ShiftModifier);
        backwards << focused();
    }
    QCOMPARE(forwards, order);
    QStringList reversed(order.rbegin(), order.rend());
    QCOMPARE(backwards, reversed);
    // At most one message is allowed: the "Done." of the run row.
    QVERIFY(fixture.dialogs.messages().size() <= 1); // nothing but the run's "Done."

    // In a list the arrow keys move the current row, and the focus stays.
    for (const char* name : {"ListView1", "ListView2", "ListView3"}) {
        auto* view = window.findChild<AddressListView*>(name);
        // Views with fewer than two rows cannot show a move, so they are skipped. With empty
        // lists, every view is skipped.
        if (view->list()->Count() < 2)
            continue;
        view->setFocus();
        view->setCurrentIndex(view->list()->index(0));
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(view->currentIndex().row(), 1);
        QTest::keyClick(view, Qt::Key_Up);
        QCOMPARE(view->currentIndex().row(), 0);
        QCOMPARE(focused(), QString(name));
    }
}

// Moving over a button sets the Custom pointer. Moving over a frame edge, a list, a header, an
// item or the window background sets Default. The wait box and the console leave the setting as it
// was, and Busy is kept throughout.
void TestForm1::pointerFollowsTheMouse()
{
    WindowFixture fixture;
    Form1 window;
    window.Form_Load();
    window.list1().appendBatch({"a@x", "b@y"});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A move with no button held, delivered by the window system to the
    // control under the pointer.
    auto move = [&](QWidget* widget, QPoint at = {-1, -1}) {
        // The point (-1, -1) stands for the widget's centre. The move is sent to the native
        // window, so the control under the pointer gets it.
        if (at.x() < 0)
            at = widget->rect().center();
        QTest::mouseMove(window.windowHandle(), widget->mapTo(&window, at));
    };
    auto* list1 = window.findChild<AddressListView*>("ListView1");
    auto* list2 = window.findChild<AddressListView*>("ListView2");
    move(button(window, "PushButton4"));
    QCOMPARE(window.pointer(), PointerSetting::Custom);
    move(&window.waitBox()); // the wait box leaves the setting alone
    QCOMPARE(window.pointer(), PointerSetting::Custom);
    move(window.findChild<QWidget*>("Frame2"), QPoint(2, 2)); // the frame's own edge
    QCOMPARE(window.pointer(), PointerSetting::Default);
    move(button(window, "PushButton8"));
    QCOMPARE(window.pointer(), PointerSetting::Custom);
    move(&window.console()); // the console pane leaves the setting alone
    QCOMPARE(window.pointer(), PointerSetting::Custom);
    move(list2->viewport());
    QCOMPARE(window.pointer(), PointerSetting::Default);
    // Each header is reached straight from a button, so the change from Custom to Default is what
    // gets checked.
    for (AddressListView* list : {list1, list2}) { // from a button onto a header
        move(button(window, "PushButton5"));
        QCOMPARE(window.pointer(), PointerSetting::Custom);
        move(list->header()->viewport());
        QCOMPARE(window.pointer(), PointerSetting::Default);
    }
    move(button(window, "PushButton3"));
    move(list1->viewport(), list1->visualRect(window.list1().index(0)).center()); // an item
    QCOMPARE(window.pointer(), PointerSetting::Default);
    move(&window, QPoint(2, 2)); // the window's background
    QCOMPARE(window.pointer(), PointerSetting::Default);

    // While the pointer is Busy, moving over buttons, lists and headers leaves it Busy with the
    // wait cursor.
    window.setPointer(PointerSetting::Busy); // a long command keeps its hourglass
    move(button(window, "PushButton1"));
    move(list1->viewport());
    move(list2->header()->viewport());
    QCOMPARE(window.pointer(), PointerSetting::Busy);
    QCOMPARE(window.cursor().shape(), Qt::WaitCursor);
}

// Four blocks, each with its own fixture and program folder. With no file, setting Custom gives
// the arrow. A valid file gives a bitmap cursor with its hot spot at (5, 3). A damaged file is
// ignored silently. A lower-case name is found only where file names ignore case.
void TestForm1::handPointerFromTheProgramFolder()
{
    {
        WindowFixture fixture;
        Form1 window;
        window.Form_Load();
        QVERIFY(!window.hasCustomPointer());
        window.setPointer(PointerSetting::Custom);
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    }
    {
        WindowFixture fixture;
        writeFile(fixture.programDir.filePath("HAND-M.CUR"), cursorFileBytes());
        Form1 window;
        window.Form_Load();
        QVERIFY(window.hasCustomPointer());
        window.setPointer(PointerSetting::Custom);
        QCOMPARE(window.cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(window.cursor().hotSpot(), QPoint(5, 3));
    }
    {
        WindowFixture fixture; // a damaged file: no custom pointer, no message
        writeFile(fixture.programDir.filePath("HAND-M.CUR"), "not a pointer");
        Form1 window;
        window.Form_Load();
        QVERIFY(!window.hasCustomPointer());
        QVERIFY(fixture.dialogs.shown.isEmpty());
    }
    {
        WindowFixture fixture; // names are case-sensitive here, not on Windows
        writeFile(fixture.programDir.filePath("hand-m.cur"), cursorFileBytes());
        Form1 window;
        window.Form_Load();
#ifdef Q_OS_WIN
        QVERIFY(window.hasCustomPointer());
#else
        QVERIFY(!window.hasCustomPointer());
#endif
    }
}

// The pipes are made either under their real names or in a side folder, with symbolic links under
// the real names.
void TestForm1::startNeverWaitsOnAPipe_data()
{
    QTest::addColumn<bool>("throughLinks");
    QTest::newRow("pipes") << false;
    QTest::newRow("links to pipes") << true;
}

// A named pipe where the pointer, the skin or the splash picture would be is
// passed over without being opened: opening it would wait for a writer.
void TestForm1::startNeverWaitsOnAPipe()
{
#ifdef Q_OS_UNIX
    // Every path that start-up reads from the program folder is made a named pipe, directly or
    // through a link. Start-up must then skip all of them quickly, leaving the defaults in place.
    QFETCH(bool, throughLinks);
    WindowFixture fixture;
    const QDir folder(fixture.programDir.path());
    QVERIFY(folder.mkpath("x") && folder.mkpath("Splash") && folder.mkpath("pipes"));
    QStringList pipes;
    // With links, the pipes are "pipes/0", "pipes/1" and "pipes/2", numbered by how many have been
    // made so far.
    for (const QString name : {"HAND-M.CUR", "x/o.cjs", "Splash/picture.png"}) {
        const QString pipe = throughLinks
                                 ? folder.filePath("pipes/" + QString::number(pipes.size()))
                                 : folder.filePath(name);
        // mkfifo returns 0 on success. The mode 0600 lets the owner read and write.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        if (throughLinks)
            QVERIFY(QFile::link(pipe, folder.filePath(name)));
        pipes << pipe;
    }
    // Should the start wait on a pipe after all, a writer comes along
    // after a while so that the test fails instead of hanging.
    std::atomic<bool> started{false}, rescued{false};
    // The watchdog waits up to 100 × 100 ms = 10 s for start-up to finish. After that it keeps
    // opening each pipe for writing. With O_NONBLOCK, such an open succeeds only while a reader
    // has the pipe open, so a success means start-up is stuck on it. The open also releases that
    // reader, and `rescued` records the failure.
    std::thread watchdog([&] {
        for (int i = 0; i < 100 && !started; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        while (!started) {
            for (const QString& pipe : pipes) {
                const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    rescued = true;
                    ::close(fd);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    QElapsedTimer clock;
    clock.start();
    Form1 window;
    window.Form_Load();
    // The flag stops the watchdog, and join waits for it before its flag is read.
    started = true;
    watchdog.join();
    QVERIFY(!rescued);
    // Start-up must take well under the watchdog's 10 s.
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(!window.hasCustomPointer());
    // With the skin unread, the window keeps its white background and has no sheet.
    QCOMPARE(window.palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(window.styleSheet().isEmpty());
    QVERIFY(!window.splash().isVisible());
    QCOMPARE(window.splash().windowTitle(), QStringLiteral("Form2")); // never shown
    QVERIFY(fixture.dialogs.shown.isEmpty());
#else
    QSKIP("named pipes are a Unix matter here");
#endif
}

// Three cases: no sheet, a sheet, and a sheet together with a splash picture.
void TestForm1::skinFromTheProgramFolder()
{
    const QColor white(Qt::white);
    {
        WindowFixture fixture;
        Form1 window;
        window.Form_Load();
        QCOMPARE(window.palette().color(QPalette::Window), white);
        QVERIFY(window.styleSheet().isEmpty());
    }
    {
        WindowFixture fixture;
        // The sheet's text becomes the window's style sheet verbatim. The window and Frame1 take
        // the palette's button colour as their background.
        writeFile(fixture.programDir.filePath("x/o.cjs"), "QPushButton { color: navy; }");
        Form1 window;
        window.Form_Load();
        const QColor face = window.palette().color(QPalette::Button);
        QCOMPARE(window.palette().color(QPalette::Window), face);
        auto* frame = window.findChild<QGroupBox*>("Frame1");
        QCOMPARE(frame->palette().color(frame->backgroundRole()), face);
        QCOMPARE(window.styleSheet(), QStringLiteral("QPushButton { color: navy; }"));
    }
    {
        // The splash is no part of the skinned window: it stays white, both
        // as painted by the program and under the skin's sheet.
        WindowFixture fixture;
        // A sheet that paints every widget red is used to check that the splash stays white
        // anyway.
        writeFile(fixture.programDir.filePath("x/o.cjs"),
                  "QWidget { background-color: red; } QCheckBox { background: red; }");
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QDir().mkpath(fixture.programDir.filePath("Splash"));
        QVERIFY(picture.save(fixture.programDir.filePath("Splash/picture.png")));
        Form1 window;
        QImage seen;
        QColor checkBackground;
        // The grab happens 100 ms into the splash shown by Form_Load, so the splash is captured
        // while it is up.
        QTimer::singleShot(100, &window, [&] {
            seen = window.splash().grab().toImage();
            const QWidget* check = window.splash().check();
            checkBackground = check->palette().color(check->backgroundRole());
            EventPump::requestQuit(); // no need to sit out the four seconds
        });
        window.Form_Load();
        QVERIFY(!window.styleSheet().isEmpty());
        QCOMPARE(window.splash().palette().color(QPalette::Window), white);
        // The check box must not take the button colour that the skin gives the main window.
        QVERIFY(checkBackground != window.palette().color(QPalette::Button));
        QVERIFY(!seen.isNull());
        QCOMPARE(seen.pixelColor(seen.width() - 6, seen.height() - 10), white); // the strip
        // The point is 3 pixels inside the check box's bottom-right corner, taken from its
        // geometry relative to its parent.
        const QPoint onCheck = window.splash().check()->geometry().bottomRight() - QPoint(3, 3);
        QCOMPARE(seen.pixelColor(onCheck), white);
    }
}

// Creates the application object and runs every slot of TestForm1.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
