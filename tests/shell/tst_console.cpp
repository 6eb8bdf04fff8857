// The console pane as a user meets it: what it shows and keeps, scrolling by
// keys and wheel, selecting with the mouse and the keyboard, copying, rows and
// ranges that fit the text, what a screen reader hears, and appends that leave
// a scrolled-back view alone. Each behaviour is the one a read-only, no-wrap
// text box gives.
#include "ScreenReaderEvents.h"
#include "WindowTestHelpers.h"
#include "checking/DecodeConsoleOutput.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QtMath>

#include <memory>

namespace
{

// rowStart, at and the "bottom" gesture add this margin to reach text coordinates inside the
// viewport. If the pane's real margin differs, every computed point lands off its row or column.
constexpr int kMargin = 4; // the pane's margin around its text

// Text as the clipboard gets it: the platform's line end after every line.
QString copiedForm(QString text)
{
    // CR LF is folded to LF first, so the Windows step below cannot turn an existing "\r\n" into
    // "\r\r\n". Traced on Windows, "a\r\nb" becomes "a\nb" and then "a\r\nb"; elsewhere it stays
    // "a\nb". A lone CR is left alone on every platform.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#ifdef Q_OS_WIN
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
#endif
    return text;
}

// Presses keys written as "Ctrl+Home, Shift+Down"; "Down*5" presses Down five times.
void pressKeys(QWidget* widget, const QString& keys)
{
    // An empty list presses nothing because empty parts are skipped. "Down*5" splits into ["Down",
    // "5"] and presses Down five times. A key with no star presses once, and a count that is not a
    // number gives toInt 0, so that key is not pressed at all.
    for (const QString& key : keys.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        const QStringList times = key.split(QLatin1Char('*'));
        for (int i = 0; i < (times.size() > 1 ? times[1].toInt() : 1); ++i)
            QTest::keySequence(widget, QKeySequence(times[0]));
    }
}

// The main window, shown, with the pane holding `text`.
struct ShownPane {
    // Members are built in declaration order. The fixture's settings and program folder exist
    // before the window, the pane reference follows the window it points into, and heard is ready
    // before the listener that fills it. In reverse order, the listener is removed before heard
    // goes away.
    WindowFixture fixture;
    Form1 window;
    ConsoleView& pane = window.console();
    // What a screen reader hears of new text: where it went, how long it is.
    QList<QPair<int, qsizetype>> heard;
    // Only insert events from this pane are kept. Since the listener is a member, it is already
    // installed when the constructor body appends the first text.
    const ScreenReaderEvents listening{[this](QAccessibleEvent* event) {
        if (event->type() == QAccessible::TextInserted && event->object() == &pane) {
            const auto* insert = static_cast<QAccessibleTextInsertEvent*>(event);
            heard.append({insert->changePosition(), insert->textInserted().size()});
        }
    }};

    // Loads and shows the window before appending, then waits in settle until every appended unit
    // has been announced and painted.
    explicit ShownPane(const QString& text = {})
    {
        window.Form_Load();
        window.show();
        pane.appendText(text);
        settle();
    }
    // Lets the pane catch up with what was appended, as it does a few times
    // a second: once it has told a screen reader of all of it.
    void settle()
    {
        // The end of the last announced insert, its position plus its length, reaches the store's
        // unit count only once everything appended has been announced. For example, appending
        // "abc" to an empty pane gives heard {0, 3}, so told is 3, which equals 3 units. With
        // nothing appended, heard is empty and told is 0, so the wait ends at once.
        QVERIFY(QTest::qWaitFor([this] {
            const qint64 told = heard.isEmpty() ? 0 : heard.last().first + heard.last().second;
            return told == pane.store().unitCount();
        }));
        QTest::qWait(60); // and painted
    }

    // Line spacing is rounded up to whole pixels, and the row arithmetic below takes rows to lie
    // exactly this many pixels apart.
    int lineHeight() const { return qCeil(QFontMetricsF(pane.font()).lineSpacing()); }
    // Points on a row of the view: before its first character, past its last.
    QPoint rowStart(int row) const
    {
        // With a line height of 16, row 2 gives the point (2, 4 + 32 + 8) = (2, 44). That is two
        // pixels left of the text, halfway down the row.
        return {kMargin - 2, kMargin + row * lineHeight() + lineHeight() / 2};
    }
    // Two pixels inside the viewport's right edge, which is past the end of any line shorter than
    // the view.
    QPoint rowEnd(int row) const { return {pane.viewport()->width() - 2, rowStart(row).y()}; }
    // On a row of plain text, in the middle of the character at `column`.
    QPoint at(int row, int column) const
    {
        // The row is taken relative to the view, so the vertical bar's value is added as the
        // number of the first line in view. The x coordinate is the advance of the text before the
        // column plus half the column's own character. In "alpha beta.gamma", column 8 gives the
        // width of "alpha be" plus half a "t". This holds only with no horizontal scroll.
        const QString line = pane.store().line(pane.verticalScrollBar()->value() + row);
        const QFontMetricsF metrics(pane.font());
        const qreal x = metrics.horizontalAdvance(line.left(column)) +
                        metrics.horizontalAdvance(line.mid(column, 1)) / 2;
        return {kMargin + qRound(x), rowStart(row).y()};
    }

    void press(QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(pane.viewport(), Qt::LeftButton, modifiers, at);
    }
    void drag(QPoint from, QPoint to)
    {
        press(from);
        // The move carries NoButton as the changing button but LeftButton as held, the way motion
        // during a real drag arrives. The release then ends the drag at the target.
        QMouseEvent move(QEvent::MouseMove, to, pane.viewport()->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane.viewport(), &move);
        QTest::mouseRelease(pane.viewport(), Qt::LeftButton, {}, to);
    }
    // Opens the context menu over the text and chooses `item`; false when it is disabled.
    bool chooseFromMenu(const QString& item)
    {
        // The popup is opened at the start of row 0 and found as the active popup widget; no popup
        // means false. The item is compared with the raw action text, mnemonic ampersand included,
        // as in "&Copy". The menu is closed whether or not anything matched, so no popup stays
        // open for later steps.
        const QPoint at = rowStart(0);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, pane.viewport()->mapToGlobal(at));
        QApplication::sendEvent(pane.viewport(), &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        bool chosen = false;
        for (QAction* action : menu->actions())
            if (action->text() == item && action->isEnabled()) {
                action->trigger();
                chosen = true;
            }
        menu->close();
        return chosen;
    }
};

} // namespace

class TestConsole : public QObject
{
    Q_OBJECT
private slots:
    void keepsTheTextShowsItsLines_data();
    void keepsTheTextShowsItsLines();
    void scrollsByKeysAndWheel_data();
    void scrollsByKeysAndWheel();
    void copiesTheSelection_data();
    void copiesTheSelection();
    void appendsLeaveAScrolledBackViewAlone_data();
    void appendsLeaveAScrolledBackViewAlone();
    void tabReachesThePaneAfterTheLists();
    void selectsAsATextBoxDoes_data();
    void selectsAsATextBoxDoes();
    void rowsAndRangeFitTheText_data();
    void rowsAndRangeFitTheText();
    void dragScrollsFasterFurtherOut_data();
    void dragScrollsFasterFurtherOut();
    void zoomsWithCtrlWheel_data();
    void zoomsWithCtrlWheel();
    void showsWhereTheFocusIs_data();
    void showsWhereTheFocusIs();
    void screenReaderReadsTheText_data();
    void screenReaderReadsTheText();
};

void TestConsole::keepsTheTextShowsItsLines_data()
{
    QTest::addColumn<QStringList>("appends");
    QTest::addColumn<int>("lines");
    // The count includes the empty line after a trailing break, so "one\r\ntwo\r\n" shows three
    // lines.
    QTest::newRow("CR LF is one break") << QStringList{"one\r\ntwo\r\n"} << 3;
    QTest::newRow("LF alone breaks") << QStringList{"one\ntwo\n"} << 3;
    // A CR not followed by LF stays inside its line. "one\rtwo" is line one and the trailing "\r"
    // sits on line two, so there are two lines.
    QTest::newRow("a lone CR does not") << QStringList{"one\rtwo\r\n\r"} << 2;
    // The CR ending the first append and the LF starting the second must join into one break,
    // giving two lines rather than three.
    QTest::newRow("CR LF split over two appends") << QStringList{"one\r", "\ntwo"} << 2;
    QTest::newRow("tabs and control characters")
        << QStringList{QString("a\tb\t\tc\x01\x07\x1b[0m\x7f") + QChar(0) + QChar(0x2028) +
                       QChar(0x202E) + "d\r\n"}
        << 2;
    QTest::newRow("a 100,000-character line")
        << QStringList{QString(100000, 'x') + "\r\n", "after\r\n"} << 3;
    QTest::newRow("bytes not valid in the code page")
        << QStringList{decodeConsoleOutput(QByteArray("caf\xe9 \xff\xfe\x80\r\n"), false)} << 2;
    QTest::newRow("beyond Latin-1")
        << QStringList{QString::fromUtf8("Grüße ✓ \xF0\x9F\x98\x80\r\n")} << 2;
    QTest::newRow("unpaired surrogates, a pair split over appends")
        << QStringList{QString(QChar(0xDC00)) + "x" + QChar(0xD83D), QString(QChar(0xDE00))} << 1;
}

// The pane's text must equal the appends joined exactly, control characters and broken surrogates
// included. End then moves to the far end of the longest line before painting again, and Ctrl+A
// with Ctrl+C copies everything.
void TestConsole::keepsTheTextShowsItsLines()
{
    QFETCH(QStringList, appends);
    QFETCH(int, lines);
    ShownPane p;
    for (const QString& text : appends)
        p.pane.appendText(text);
    p.settle();
    QCOMPARE(p.pane.text(), appends.join(QString()));
    QCOMPARE(p.pane.lineCount(), lines);
    // Shown from either end of its longest line without harm, and copied whole.
    QVERIFY(!p.pane.viewport()->grab().isNull());
    QTest::keyClick(&p.pane, Qt::Key_End);
    QVERIFY(!p.pane.viewport()->grab().isNull());
    QTest::keyClick(&p.pane, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&p.pane, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), copiedForm(appends.join(QString())));
}

void TestConsole::scrollsByKeysAndWheel_data()
{
    QTest::addColumn<Qt::Orientation>("bar");
    QTest::addColumn<bool>("fromEnd");
    QTest::addColumn<QString>("keys"); // none: the wheel turned one notch towards the user
    QTest::addColumn<QString>("landsAt");
    auto row = [](const char* name, bool fromEnd, const QString& keys, const QString& landsAt,
                  Qt::Orientation bar = Qt::Vertical) {
        QTest::newRow(name) << bar << fromEnd << keys << landsAt;
    };
    // The landsAt names are resolved in the test body against the bar as shown, because its
    // maximum and page step are only known once the window is laid out.
    row("Page Down", false, "PgDown", "a page on");
    row("Page Up", true, "PgUp", "a page back");
    row("Ctrl+End", false, "Ctrl+End", "end");
    row("Ctrl+Home", true, "Ctrl+Home", "start");
    row("Home: the top", true, "Home", "start");
    row("End: the bottom", false, "End", "end");
    row("Space: a page on", false, "Space", "a page on");
    row("Shift+Space: a page back", true, "Shift+Space", "a page back");
    // The "*page" count becomes the page step. From the top, that many Down presses puts the caret
    // one row past the last row in view, so the view moves on by exactly one line.
    row("Down from the last row in view", false, "Ctrl+Home, Down*page", "a line on");
    row("wheel", false, "", "three lines on");
    row("Shift+End: a long line's end", false, "Ctrl+Home, Shift+End", "end", Qt::Horizontal);
    row("Home: back to the left", true, "Home", "start", Qt::Horizontal);
}

void TestConsole::scrollsByKeysAndWheel()
{
    QFETCH(Qt::Orientation, bar);
    QFETCH(bool, fromEnd);
    QFETCH(QString, keys);
    QFETCH(QString, landsAt);
    // The 2000-character first line gives the horizontal bar its range. The 1000 lines give the
    // vertical bar a range well over two pages.
    QString text = QString(2000, 'w') + "\r\n";
    for (int i = 1; i < 1000; ++i)
        text += QStringLiteral("line %1\r\n").arg(i);
    ShownPane p(text);
    QScrollBar* scroll =
        bar == Qt::Vertical ? p.pane.verticalScrollBar() : p.pane.horizontalScrollBar();
    if (bar == Qt::Horizontal) { // the long line in view
        p.pane.verticalScrollBar()->setValue(0);
        p.settle();
    }
    // Without more than two pages of range, "a page on" or "a page back" could coincide with an
    // end and the rows would prove nothing.
    QVERIFY(scroll->maximum() > 2 * scroll->pageStep());
    scroll->setValue(fromEnd ? scroll->maximum() : 0);

    if (!keys.isEmpty()) {
        // replace changes the fetched copy in place before the keys are pressed.
        pressKeys(&p.pane, keys.replace("*page", "*" + QString::number(scroll->pageStep())));
    } else {
        // An angle delta of (0, -120) is one notch towards the user. "three lines on" resolves to
        // QApplication::wheelScrollLines(), so a system with a different wheel setting still
        // matches.
        const QPoint at = p.rowStart(1);
        QWheelEvent wheel(at, p.pane.viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(p.pane.viewport(), &wheel);
    }
    const QMap<QString, int> places{{"start", 0},
                                    {"end", scroll->maximum()},
                                    {"a page on", scroll->pageStep()},
                                    {"a page back", scroll->maximum() - scroll->pageStep()},
                                    {"a line on", 1},
                                    {"three lines on", QApplication::wheelScrollLines()}};
    QCOMPARE(scroll->value(), places.value(landsAt));
}

void TestConsole::copiesTheSelection_data()
{
    QTest::addColumn<QString>("text");
    // The select and copy columns name gestures that are interpreted in the test body. "untouched"
    // is the marker written to the clipboard first, and seeing it means nothing was copied.
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QString>("copied");
    const QString text = "first\r\nsecond\tTAB\r\nthird\rCR\r\nfourth\r\n";
    auto row = [&](const char* name, const QString& select, const QString& copy,
                   const QString& copied, const QString& in = {}) {
        // A null `in` means the shared text. The empty-pane row passes "", which is empty but not
        // null, so that row really starts with an empty pane.
        QTest::newRow(name) << (in.isNull() ? text : in) << select << copy << copied;
    };
    // Both kinds of line end, an emoji, and lines across the store's 64 KiB pages.
    const QString mixed = QString::fromUtf8("\xF0\x9F\x98\x80 LF\nCR LF\r\n") +
                          QString(70000, 'p') + "\n\xE6\x97\xA5\r\n" + QString(70000, 'q');
    row("Ctrl+A over both line ends, an emoji and a page", "Ctrl+A", "Ctrl+C", copiedForm(mixed),
        mixed);
    row("an empty pane: nothing to select from the menu", "menu", "Ctrl+C", "untouched", "");
    // A drag from the start of row 0 to the end of row 2 selects three lines and stops before the
    // break after "third\rCR". The lone CR inside that line is copied as it is.
    const QString three = copiedForm("first\r\nsecond\tTAB\r\nthird\rCR");
    const QString all = copiedForm(text);
    row("drag down three lines, Ctrl+C", "drag down", "Ctrl+C", three);
    row("drag down, menu Copy", "drag down", "menu", three);
    row("drag up three lines", "drag up", "Ctrl+C", three);
    // Pressing at the start of row 1 and Shift-pressing at the end of row 3 selects "second"
    // through "fourth", with no break after it.
    row("click, Shift+click further down", "shift-click", "Ctrl+C",
        copiedForm("second\tTAB\r\nthird\rCR\r\nfourth"));
    row("Ctrl+A", "Ctrl+A", "Ctrl+C", all);
    row("menu Select All, menu Copy", "menu", "menu", all);
    // "click" falls through to a drag that starts and ends on the same point, which must leave no
    // selection.
    row("a click selects nothing", "click", "Ctrl+C", "untouched");
    row("nothing to copy from the menu", "click", "menu", "untouched");
}

void TestConsole::copiesTheSelection()
{
    QFETCH(QString, text);
    QFETCH(QString, select);
    QFETCH(QString, copy);
    QFETCH(QString, copied);
    // The pane is held in a unique_ptr so the window can be destroyed mid-test. This checks that
    // the copied text outlives it.
    auto shown = std::make_unique<ShownPane>(text);
    ShownPane& p = *shown;
    QGuiApplication::clipboard()->setText("untouched");

    if (select == "drag down")
        p.drag(p.rowStart(0), p.rowEnd(2));
    else if (select == "drag up")
        p.drag(p.rowEnd(2), p.rowStart(0));
    else if (select == "shift-click")
        p.press(p.rowStart(1)), p.press(p.rowEnd(3), Qt::ShiftModifier);
    else if (select == "Ctrl+A")
        QTest::keyClick(&p.pane, Qt::Key_A, Qt::ControlModifier);
    else if (select == "menu")
        QCOMPARE(p.chooseFromMenu("Select All"), !text.isEmpty());
    else
        p.drag(p.rowStart(1), p.rowStart(1));

    if (copy == "menu")
        QCOMPARE(p.chooseFromMenu("&Copy"), copied != "untouched");
    else
        QTest::keyClick(&p.pane, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    // As UTF-8, the way other programs ask for it on Linux.
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->data("text/plain"), copied.toUtf8());
    // And still, after more output and once the window is gone.
    p.pane.appendText("later\r\n");
    shown.reset();
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
}

void TestConsole::appendsLeaveAScrolledBackViewAlone_data()
{
    QTest::addColumn<int>("linesBefore");
    QTest::addColumn<bool>("scrolledBack");
    // The body expects a visible vertical bar only past 50 lines. A value of 100 starts with an
    // overflowing pane and 2 does not.
    QTest::newRow("at the end, the view follows") << 100 << false;
    QTest::newRow("scrolled back, it stays") << 100 << true;
    QTest::newRow("text that first overflows: the bar appears") << 2 << false;
}

void TestConsole::appendsLeaveAScrolledBackViewAlone()
{
    QFETCH(int, linesBefore);
    QFETCH(bool, scrolledBack);
    QString text;
    for (int i = 0; i < linesBefore; ++i)
        text += QStringLiteral("line %1\r\n").arg(i);
    ShownPane p(text);
    QScrollBar* scroll = p.pane.verticalScrollBar();
    // After the constructor's settle, a fresh pane is expected to show its end.
    QCOMPARE(scroll->value(), scroll->maximum());
    QCOMPARE(scroll->isVisible(), linesBefore > 50);
    // PageUp takes the view a page back, off the end, so later appends must not pull it down.
    if (scrolledBack)
        QTest::keyClick(&p.pane, Qt::Key_PageUp);
    const int before = scroll->value();

    for (int i = 0; i < 100; ++i)
        p.pane.appendText("more\r\n");
    p.settle();
    // Across 100 appends the range must grow. A view that was at the end follows to the new
    // maximum, and a scrolled-back one keeps its value.
    QVERIFY(scroll->maximum() > before);
    QVERIFY(scroll->isVisible());
    QCOMPARE(scroll->value(), scrolledBack ? before : scroll->maximum());
}

void TestConsole::tabReachesThePaneAfterTheLists()
{
    ShownPane p;
    // Keyboard focus moves only within the active window, so the window is activated before Tab is
    // pressed.
    QApplication::setActiveWindow(&p.window);
    QVERIFY(QTest::qWaitForWindowActive(&p.window));
    QWidget* list3 = p.window.findChild<QWidget*>("ListView3");
    list3->setFocus();
    QTest::keyClick(list3, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &p.pane);
    QTest::keyClick(&p.pane, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("PushButton5"));
}

void TestConsole::selectsAsATextBoxDoes_data()
{
    // Gestures, one after another: "dclick R C" double-clicks row R at
    // column C, "tclick R C" clicks thrice, "click R C" once, "bottom R"
    // clicks in the last pixels of row R left of its text, "dragout R C"
    // drags from there to the right, "wait" lets a double-click expire,
    // "keys ..." presses keys. Then Ctrl+C.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("gestures");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("primary"); // what a middle-click would paste
    QTest::addColumn<QString>("dragged");
    // Expected texts are written with CR LF; the clipboard gets the platform's.
    auto row = [](const char* name, const QString& text, const QString& gestures,
                  const QString& copied, const QString& primary = {}, const QString& dragged = {}) {
        // The copied and primary texts go through copiedForm, while dragged is compared as
        // written.
        QTest::newRow(name) << text << gestures << copiedForm(copied) << copiedForm(primary)
                            << dragged;
    };
    // In "alpha beta.gamma", "beta" spans columns 6 to 9. Column 6 is its first letter, 8 a middle
    // one and 9 its last, and the dot after it ends the word.
    const QString words = "alpha beta.gamma\r\nsecond\r\n";
    const QString lines = "one\r\ntwo\r\nthree";
    const QString emoji = QString::fromUtf8("x\xF0\x9F\x98\x80"
                                            "abc\r\nnext");
    row("double-click a word", words, "dclick 0 8", "beta", "beta");
    row("double-click a word's first letter", words, "dclick 0 6", "beta", "beta");
    row("double-click a word's last letter", words, "dclick 0 9", "beta", "beta");
    // The column word "end" makes the gesture parser use rowEnd instead of a character's middle.
    row("double-click past a line's end: its last word", "first second third\r\nnext",
        "dclick 0 end", "third", "third");
    // A triple-click on a middle line takes its line end as well. On the last line there is none
    // to take.
    row("triple-click a line", lines, "tclick 1 1", "two\r\n", "two\r\n");
    row("triple-click the last line", lines, "tclick 2 1", "three", "three");
    // The click lies two pixels above the next row's top, left of the text, and must still put the
    // caret at the start of row 1. Shift+End then takes "two".
    row("click a row's last pixels, Shift+End", lines, "bottom 1; keys Shift+End", "two");
    // After x, a single Right steps over the whole emoji, both UTF-16 units, so Shift+End selects
    // only "abc".
    row("Right over an emoji, Shift+End", emoji, "keys Ctrl+Home, Right, Right, Shift+End", "abc");
    // Two Shift+Right presses select x and the emoji. emoji.left(3) is x followed by the emoji's
    // two units.
    row("Shift+Right over an emoji", emoji, "keys Ctrl+Home, Shift+Right*2", emoji.left(3));
    row("Shift+Down", lines, "keys Ctrl+Home, Shift+Down", "one\r\n");
    row("Shift+Page Down", lines, "keys Ctrl+Home, Shift+PgDown", "one\r\ntwo\r\n");
    // Right moves one place in, so the selection up to the end is everything but the leading "o",
    // which is lines.mid(1).
    row("Shift+Ctrl+End", lines, "keys Ctrl+Home, Right, Shift+Ctrl+End", lines.mid(1));
    row("Shift+Up, Shift+Ctrl+Home", lines, "keys Ctrl+End, Shift+Up, Shift+Ctrl+Home", lines);
    // Ctrl+End lands on the empty line after the final break. Up moves onto the straddling line
    // and Shift+End selects all of it.
    row("a line across a 64 KiB page", QString(65530, 'p') + "\r\nstraddles the page\r\n",
        "keys Ctrl+End, Up, Shift+End", "straddles the page");
    row("Ctrl+A", lines, "keys Ctrl+A", lines, lines);
    // After the double-click, "wait" lets the interval pass so the next press is not read as a
    // third click. Pressing inside the selection and moving three drag distances must start a drag
    // carrying "beta".
    row("drag the selection out", words, "dclick 0 8; wait; dragout 0 8", "beta", "beta", "beta");
    row("drag it out from its last character", words, "dclick 0 8; wait; dragout 0 9", "beta",
        "beta", "beta");
    // Column 10 is the dot just past "beta", outside the selection, so the press starts a new
    // selection. What it covers depends on pixels, which is why the copied and primary texts are
    // marked "*".
    row("a drag from just after it selects anew", words, "dclick 0 8; wait; dragout 0 10", "*",
        "*");
    // With the caret at the very end, the appended "more\r\n" must move it to the new end.
    // Shift+Up then selects from the start of "threemore" to the end, which is "three" +
    // "more\r\n".
    row("a caret at the end follows new output", lines, "keys Ctrl+End; more; keys Shift+Up",
        "three" + QString("more\r\n"));
    // A click inside the selection with no drag clears it, so Ctrl+C copies nothing. The primary
    // selection still holds "beta" from the double-click.
    row("a click inside the selection ends it", words, "dclick 0 8; wait; click 0 7", "untouched",
        "beta");
}

void TestConsole::selectsAsATextBoxDoes()
{
    QFETCH(QString, text);
    QFETCH(QString, gestures);
    QFETCH(QString, copied);
    QFETCH(QString, primary);
    QFETCH(QString, dragged);
    ShownPane p(text);
    QString primaryNow, draggedNow;
    // Each hook hands over its QMimeData, so take reads the text and deletes the data.
    auto take = [](QString& into, QMimeData* data) { into = data->text(), delete data; };
    // Both hooks are swapped only while the test runs, so middle-click and drag-out data come here
    // instead of going to the system.
    const ScopedOverride<std::function<void(QMimeData*)>> middleClick(
        ConsoleView::primarySelection(), [&](QMimeData* data) { take(primaryNow, data); });
    const ScopedOverride<std::function<void(QWidget*, QMimeData*)>> dragOut(
        ConsoleView::dragOut(), [&](QWidget*, QMimeData* data) { take(draggedNow, data); });
    QGuiApplication::clipboard()->setText("untouched");
    QWidget* viewport = p.pane.viewport();

    for (const QString& gesture : gestures.split("; ")) {
        const QStringList word = gesture.split(' ');
        // A "keys" gesture also has three or more words; "keys Ctrl+Home, Right" gives word[1]
        // "Ctrl+Home,", which reads as 0. The point is then computed but never used.
        QPoint at = word.size() > 2 ? p.at(word[1].toInt(), word[2].toInt()) : QPoint();
        if (word.size() > 2 && word[2] == "end")
            at = p.rowEnd(word[1].toInt());
        // A click, then the double-click event and its release, is the order a pointer produces. A
        // triple-click adds one more click inside the double-click interval.
        if (word[0] == "dclick" || word[0] == "tclick") { // as a pointer sends them
            QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
            if (word[0] == "tclick")
                QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        } else if (word[0] == "click") {
            QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        } else if (word[0] == "bottom") {
            const int row = word[1].toInt();
            // x = 1 lies left of the text, and y sits two pixels above the top of the row after
            // `row`.
            QTest::mouseClick(viewport, Qt::LeftButton, {},
                              {1, kMargin + (row + 1) * p.lineHeight() - 2});
        } else if (word[0] == "dragout") {
            p.press(at);
            // Three drag distances is well past the threshold, so the move counts as a drag and
            // not a jitter.
            const QPoint to = at + QPoint(3 * QApplication::startDragDistance(), 0);
            QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        } else if (word[0] == "wait") {
            // Fifty milliseconds more than the double-click interval guarantees that the next
            // press counts as a fresh single click.
            QTest::qWait(QApplication::doubleClickInterval() + 50);
        } else if (word[0] == "more") {
            p.pane.appendText("more\r\n");
            p.settle();
        } else {
            // "keys " is five characters long, so mid(5) leaves just the key list.
            pressKeys(&p.pane, gesture.mid(5));
        }
    }
    QTest::keyClick(&p.pane, Qt::Key_C, Qt::ControlModifier);
    if (copied != "*") // "*": whatever the pointer's pixels pick
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    if (primary != "*")
        QCOMPARE(primaryNow, primary);
    // dragged stays empty unless a drag-out happened, so every row also checks that no drag
    // started by mistake.
    QCOMPARE(draggedNow, dragged);
}

void TestConsole::rowsAndRangeFitTheText_data()
{
    // Each row is one line in some script or length. It must get a row as tall as a QPlainTextEdit
    // gives it, and a horizontal range that matches its width.
    QTest::addColumn<QString>("line");
    QTest::newRow("Latin") << "plain text";
    QTest::newRow("CJK") << QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E "
                                              "\xE4\xB8\xAD\xE6\x96\x87");
    QTest::newRow("emoji") << QString::fromUtf8(
        "ok \xF0\x9F\x98\x80\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
    QTest::newRow("Devanagari") << QString::fromUtf8("\xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\xA8\xE0\xA5"
                                                     "\x8D\xE0\xA4\xA6\xE0\xA5\x80");
    QTest::newRow("Arabic") << QString::fromUtf8("\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A"
                                                 "\xD8\xA9");
    QTest::newRow("stacked accents") << "a" + QString(8, QChar(0x0301)) + QString(8, QChar(0x0323));
    QTest::newRow("5,000 narrow letters") << QString(5000, 'i');
    QTest::newRow("2,000 wide letters") << QString(2000, 'W');
    QTest::newRow("1,000 CJK characters") << QString(1000, QChar(0x6587));
    QTest::newRow("a 250,000-character line") << QString(250000, 'x') + "end";
}

void TestConsole::rowsAndRangeFitTheText()
{
    QFETCH(QString, line);
    // The line under test is row 1, between "before" and "after", with the view scrolled to the
    // top.
    ShownPane p("before\r\n" + line + "\r\nafter\r\n");
    p.pane.verticalScrollBar()->setValue(0);
    p.settle();
    // The row is as tall as the text box's for the same line, and the next
    // row starts below it.
    QPlainTextEdit box;
    box.setFont(p.pane.font());
    box.setPlainText("before\n" + line);
    const QTextBlock block = box.document()->findBlockByNumber(1);
    // Asking for the bounding rect lays the block out, so its layout has a first line whose height
    // can be read.
    box.document()->documentLayout()->blockBoundingRect(block); // lays it out
    const qreal boxRow = block.layout()->lineAt(0).height();
    const QRect row = p.pane.rectOf({1, 0});
    QVERIFY2(qAbs(row.height() - boxRow) <= 1,
             qPrintable(QStringLiteral("%1 against %2").arg(row.height()).arg(boxRow)));
    // QRect::bottom is top + height - 1, so the next row starting at bottom + 1 means no gap and
    // no overlap between rows.
    QCOMPARE(p.pane.rectOf({2, 0}).top(), row.bottom() + 1);

    // Scrolled to the end, the line's end shows at the pane's right edge; a
    // line that fits has no horizontal bar at all.
    QScrollBar* scroll = p.pane.horizontalScrollBar();
    // The room is the viewport width less the margin on both sides. A horizontal range must exist
    // exactly when the line's advance exceeds it.
    const int room = p.pane.viewport()->width() - 2 * kMargin;
    const qreal width = QFontMetricsF(p.pane.font()).horizontalAdvance(line);
    QCOMPARE(scroll->maximum() > 0, width > room);
    scroll->setValue(scroll->maximum());
    p.settle();
    // The maximum is set again after settling, taking whatever maximum holds once the pane has
    // caught up with the long line.
    scroll->setValue(scroll->maximum());
    // The last character must not pass the viewport's right edge. When scrolling was needed, it
    // must also sit within one character width of the right end of the text room.
    const QRect end = p.pane.rectOf({1, line.size() - 1});
    QVERIFY(end.right() <= p.pane.viewport()->width());
    if (width > room)
        QVERIFY(end.right() >= room - end.width());

    // The mouse selects up to its very end.
    QTest::mouseClick(p.pane.viewport(), Qt::LeftButton, {}, p.rowEnd(1));
    // The click past the end of row 1 sets the caret there, and Shift+Ctrl+Home selects back to
    // the start. A copy of "before\r\n" plus the whole line proves the click reached the line's
    // very end.
    pressKeys(&p.pane, "Shift+Ctrl+Home, Ctrl+C");
    QCOMPARE(QGuiApplication::clipboard()->text(), copiedForm("before\r\n" + line));
}

void TestConsole::dragScrollsFasterFurtherOut_data()
{
    QTest::addColumn<int>("below"); // pixels below the pane
    // The fewest and most columns bound the scroll value when the first step is seen.
    QTest::addColumn<int>("fewest");
    QTest::addColumn<int>("most"); // lines of the first step
    QTest::addColumn<bool>("boxTakesRelease");
    QTest::newRow("just below: a line at a time") << 2 << 1 << 5 << false;
    QTest::newRow("far below: hundreds at a time, to the end in seconds")
        << 300 << 100 << 10000 << false;
    QTest::newRow("a box opens mid-drag and takes the release: it all stops")
        << 300 << 100 << 10000 << true;
}

void TestConsole::dragScrollsFasterFurtherOut()
{
    QFETCH(int, below);
    QFETCH(int, fewest);
    QFETCH(int, most);
    QFETCH(bool, boxTakesRelease);
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("line %1\r\n").arg(i);
    ShownPane p(text);
    // Home puts the view at the top, so any later value counts the lines the drag has scrolled.
    QTest::keyClick(&p.pane, Qt::Key_Home);
    QScrollBar* scroll = p.pane.verticalScrollBar();
    p.press(p.rowStart(0));
    // The press stays held and the move goes below the viewport by `below` pixels. No release
    // follows, so the pane keeps scrolling on its own.
    const QPoint out(10, p.pane.viewport()->height() + below);
    QMouseEvent move(QEvent::MouseMove, out, p.pane.viewport()->mapToGlobal(out), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(p.pane.viewport(), &move);
    QTRY_VERIFY(scroll->value() > 0);
    QVERIFY2(scroll->value() >= fewest && scroll->value() <= most,
             qPrintable(QString::number(scroll->value())));
    if (boxTakesRelease) { // as "Done." does when the run ends mid-drag
        // The box runs modally. After 200 ms the release goes to its OK button rather than the
        // pane, and accept ends exec.
        QMessageBox box(QMessageBox::Information, "Quillon", "Done.", QMessageBox::Ok, &p.window);
        QTimer::singleShot(200, &box, [&box] {
            QTest::mouseRelease(box.button(QMessageBox::Ok), Qt::LeftButton);
            box.accept();
        });
        box.exec();
        const int stopped = scroll->value();
        const ConsoleView::Place caret = p.pane.caret();
        // Once the box is gone, neither time nor a buttonless move over row 2 may scroll the view
        // or move the caret.
        QTest::qWait(300);
        QMouseEvent over(QEvent::MouseMove, p.rowStart(2),
                         p.pane.viewport()->mapToGlobal(p.rowStart(2)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(p.pane.viewport(), &over);
        QCOMPARE(scroll->value(), stopped);
        QCOMPARE(p.pane.caret(), caret);
        return;
    }
    if (below > 100) {
        // From far below the pane, the view must reach the end within 10 s. The selection then
        // runs from row 0's start to the end, so Ctrl+C copies the whole text.
        QTRY_COMPARE_WITH_TIMEOUT(scroll->value(), scroll->maximum(), 10000);
        QTest::mouseRelease(p.pane.viewport(), Qt::LeftButton, {}, out);
        QTest::keyClick(&p.pane, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), copiedForm(text));
    }
    // This release ends the drag for the near row. For the far rows it follows the release already
    // sent above.
    QTest::mouseRelease(p.pane.viewport(), Qt::LeftButton, {}, out);
}

void TestConsole::zoomsWithCtrlWheel_data()
{
    // Each notch is 120 units of angle delta. Positive notches are towards the text and must raise
    // the font by one point each, so -2 lowers it by two.
    QTest::addColumn<int>("notches");
    QTest::newRow("towards the text: larger") << 1;
    QTest::newRow("away: smaller") << -2;
}

void TestConsole::zoomsWithCtrlWheel()
{
    QFETCH(int, notches);
    ShownPane p("zoom me\r\nand me");
    QPlainTextEdit box;
    box.setReadOnly(true);
    box.setFont(p.pane.font());
    const int rowBefore = p.pane.rectOf({0, 0}).height();
    const qreal size = p.pane.font().pointSizeF();
    // The same Ctrl+wheel event goes to the pane and to a read-only QPlainTextEdit, and both must
    // end at the same point size.
    for (QWidget* target : {p.pane.viewport(), box.viewport()}) {
        QWheelEvent wheel({5, 5}, target->mapToGlobal(QPoint(5, 5)), {}, {0, 120 * notches},
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    }
    QCOMPARE(p.pane.font().pointSizeF(), size + notches);
    QCOMPARE(p.pane.font().pointSizeF(), box.font().pointSizeF());
    const int rowAfter = p.pane.rectOf({0, 0}).height();
    QVERIFY(notches > 0 ? rowAfter > rowBefore : rowAfter < rowBefore);
    // Zooming must change only the look, not the text that is copied.
    QTest::keyClick(&p.pane, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&p.pane, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), copiedForm("zoom me\r\nand me"));
}

void TestConsole::showsWhereTheFocusIs_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("focused"); // invalid: anything but the background
    QTest::newRow("the focus frame") << QPoint(1, 1) << QColor();
    // The first character is a space, so with no glyph at this point the only thing that can
    // colour it is the caret.
    QTest::newRow("the caret at the start") << QPoint(kMargin, kMargin + 5) << QColor();
}

void TestConsole::showsWhereTheFocusIs()
{
    QFETCH(QPoint, at);
    ShownPane p(" space first\r\nsecond");
    // Focus is only painted in an active window, so the window is activated and the test waits for
    // it.
    QApplication::setActiveWindow(&p.window);
    QVERIFY(QTest::qWaitForWindowActive(&p.window));
    QTest::keyClick(&p.pane, Qt::Key_Home);
    const QColor background = p.pane.palette().color(QPalette::Base);
    // With the focus on a list, the chosen pixel must be plain background. Once the pane takes
    // focus, the same pixel must differ.
    p.window.findChild<QWidget*>("ListView1")->setFocus();
    QCOMPARE(p.pane.viewport()->grab().toImage().pixelColor(at), background);
    p.pane.setFocus();
    QVERIFY(p.pane.hasFocus());
    QVERIFY(p.pane.viewport()->grab().toImage().pixelColor(at) != background);
}

void TestConsole::screenReaderReadsTheText_data()
{
    // The pane holds "one\r\nx😀abc\r\nalpha beta\r\n": x is at 5, the emoji
    // at 6 and 7, "abc" from 8, "alpha" from 13 and "beta" from 19.
    QTest::addColumn<QString>("ask");
    QTest::addColumn<QString>("hears");
    const QString text = QString::fromUtf8("one\r\nx\xF0\x9F\x98\x80"
                                           "abc\r\nalpha beta\r\n");
    auto row = [](const char* name, const QString& ask, const QString& hears) {
        QTest::newRow(name) << ask << hears;
    };
    row("the text", "text", text);
    // Counted in UTF-16 units, including the final CR LF at 23 and 24, the text is 25 units long.
    row("its length", "count", "25");
    // Offset 9 lies on the second line, which runs from 5 through its break at 12. That is
    // text.mid(5, 8), line end included.
    row("the line at an offset", "line at 9", text.mid(5, 8));
    row("the word at an offset", "word at 20", "beta");
    row("the word at its first letter", "word at 19", "beta");
    row("the word at its last letter", "word at 22", "beta");
    // Offset 7 is the emoji's second unit, and the whole pair at 6 and 7 is the character.
    row("the character at an offset", "char at 7", text.mid(6, 2));
    // The CR LF at 11 and 12 counts as a single character.
    row("the line end as a character", "char at 11", "\r\n");
    row("a range", "text 8 11", "abc");
    // From the start, Down goes to 5, Right passes x to 6 and a second Right passes the whole
    // emoji to 8.
    row("the caret moved by keys", "caret after Ctrl+Home, Down, Right*2", "8");
    row("the selection made by keys", "selection after Ctrl+Home, Down, Right*2, Shift+End",
        "8-11");
    row("a selection it makes, copied", "select 19 23, copy", "beta");
    row("a selection made backwards", "select 23 19, read back", "19-23");
    row("a character out of view has no rectangle, until it sets the caret there",
        "rect of line 900 of 1000, caret there", "empty, then shown");
    row("the offset at a character's place", "offset at the place of 9", "9");
    row("what it is", "role", "read-only multi-line text");
    // Fifty appends of "ab\n" make 150 units, starting at the old end of 25, and must be announced
    // as a single insert.
    row("news of 50 appends, in one batch", "append 50", "1 insert at 25 of 150");
}

void TestConsole::screenReaderReadsTheText()
{
    QFETCH(QString, ask);
    QFETCH(QString, hears);
    ShownPane p(QString::fromUtf8("one\r\nx\xF0\x9F\x98\x80"
                                  "abc\r\nalpha beta\r\n"));
    // The constructor's own announcement is dropped, so heard holds only what this row causes.
    p.heard.clear();
    QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(&p.pane);
    QVERIFY(pane);
    QAccessibleTextInterface* text = pane->textInterface();
    QVERIFY(text);
    const QStringList words = ask.split(' ');
    // The last word, read as a number, is the offset for "line at", "word at", "char at" and
    // "offset at", and the end for "text 8 11". Other requests leave it as 0.
    const int number = words.last().toInt();
    int start = -1, end = -1;
    QString answer;
    // The order of checks matters. "selection after" and "read back" both begin with "select", so
    // they are tested before the plain "select" branch.
    if (ask == "text") {
        answer = text->text(0, text->characterCount());
    } else if (ask == "count") {
        answer = QString::number(text->characterCount());
    } else if (ask.startsWith("line at")) {
        answer = text->textAtOffset(number, QAccessible::LineBoundary, &start, &end);
    } else if (ask.startsWith("word at")) {
        answer = text->textAtOffset(number, QAccessible::WordBoundary, &start, &end);
    } else if (ask.startsWith("char at")) {
        answer = text->textAtOffset(number, QAccessible::CharBoundary, &start, &end);
    } else if (ask.startsWith("text ")) {
        answer = text->text(words[1].toInt(), number);
    } else if (ask.startsWith("caret after")) {
        pressKeys(&p.pane, ask.mid(12));
        answer = QString::number(text->cursorPosition());
    } else if (ask.contains("line 900 of 1000")) {
        for (int i = 0; i < 1000; ++i)
            p.pane.appendText("ab\n");
        p.settle();
        QTest::keyClick(&p.pane, Qt::Key_Home);
        const int line900 = 25 + 3 * 900;
        answer = text->characterRect(line900).isEmpty() ? "empty" : "a rectangle";
        text->setCursorPosition(line900);
        answer += text->characterRect(line900).isEmpty() ? ", still out of view" : ", then shown";
    } else if (ask.startsWith("selection after")) {
        pressKeys(&p.pane, ask.mid(16));
        text->selection(0, &start, &end);
        answer = QStringLiteral("%1-%2").arg(start).arg(end);
    } else if (ask.endsWith("read back")) {
        // words[2] is "19," for this request, and chopped(1) drops the comma. The backwards range
        // 23 to 19 must read back in order as 19-23.
        text->setSelection(0, words[1].toInt(), words[2].chopped(1).toInt());
        text->selection(0, &start, &end);
        answer = QStringLiteral("%1-%2").arg(start).arg(end);
    } else if (ask.startsWith("select")) {
        text->setSelection(0, words[1].toInt(), words[2].chopped(1).toInt());
        QTest::keyClick(&p.pane, Qt::Key_C, Qt::ControlModifier);
        answer = QGuiApplication::clipboard()->text();
    } else if (ask.startsWith("offset at")) {
        // The centre of character 9's rectangle must map back to offset 9.
        answer = QString::number(text->offsetAtPoint(text->characterRect(number).center()));
    } else if (ask == "role") {
        const QAccessible::State state = pane->state();
        QCOMPARE(pane->role(), QAccessible::EditableText);
        answer = QStringLiteral("%1%2text")
                     .arg(state.readOnly ? "read-only " : "", state.multiLine ? "multi-line " : "");
    } else if (ask.startsWith("append")) {
        for (int i = 0; i < number; ++i)
            p.pane.appendText("ab\n");
        p.settle();
        // value(0) yields (0, 0) when nothing was heard, so a missing announcement reads as "0
        // insert at 0 of 0" and fails the comparison instead of crashing.
        answer = QStringLiteral("%1 insert at %2 of %3")
                     .arg(p.heard.size())
                     .arg(p.heard.value(0).first)
                     .arg(p.heard.value(0).second);
    }
    QCOMPARE(answer, hears);
}

QTEST_MAIN(TestConsole)
#include "tst_console.moc"
