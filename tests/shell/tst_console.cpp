// The console pane as a user meets it: what it shows and keeps, scrolling by
// keys and wheel, selecting with the mouse, copying, and appends that leave a
// scrolled-back view alone.
#include "WindowTestHelpers.h"
#include "checking/DecodeConsoleOutput.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QtMath>

namespace
{

constexpr int kMargin = 4; // the pane's margin around its text

// The main window, shown, with the pane holding `text`.
struct ShownPane {
    WindowFixture fixture;
    Form1 window;
    ConsoleView& pane = window.console();

    explicit ShownPane(const QString& text = {})
    {
        window.Form_Load();
        window.show();
        pane.appendText(text);
        settle();
    }
    // Lets the pane catch up with what was appended, as it does a few times a second.
    void settle() { QTest::qWait(150); }

    int lineHeight() const { return qCeil(QFontMetricsF(pane.font()).lineSpacing()); }
    // Points on a row of the view: before its first character, past its last.
    QPoint rowStart(int row) const
    {
        return {kMargin - 2, kMargin + row * lineHeight() + lineHeight() / 2};
    }
    QPoint rowEnd(int row) const { return {pane.viewport()->width() - 2, rowStart(row).y()}; }

    void press(QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(pane.viewport(), Qt::LeftButton, modifiers, at);
    }
    void drag(QPoint from, QPoint to)
    {
        press(from);
        QMouseEvent move(QEvent::MouseMove, to, pane.viewport()->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane.viewport(), &move);
        QTest::mouseRelease(pane.viewport(), Qt::LeftButton, {}, to);
    }
    // Opens the context menu over the text and chooses `item`; false when it is disabled.
    bool chooseFromMenu(const QString& item)
    {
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
};

void TestConsole::keepsTheTextShowsItsLines_data()
{
    QTest::addColumn<QStringList>("appends");
    QTest::addColumn<int>("lines");
    QTest::newRow("CR LF is one break") << QStringList{"one\r\ntwo\r\n"} << 3;
    QTest::newRow("LF alone breaks") << QStringList{"one\ntwo\n"} << 3;
    QTest::newRow("a lone CR does not") << QStringList{"one\rtwo\r\n\r"} << 2;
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
    QCOMPARE(QGuiApplication::clipboard()->text(), appends.join(QString()));
}

void TestConsole::scrollsByKeysAndWheel_data()
{
    QTest::addColumn<Qt::Orientation>("bar");
    QTest::addColumn<bool>("fromEnd");
    QTest::addColumn<int>("key"); // 0: the wheel turned one notch towards the user
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("landsAt");
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Page Down") << Qt::Vertical << false << int(Qt::Key_PageDown) << 0
                               << "a page on";
    QTest::newRow("Page Up") << Qt::Vertical << true << int(Qt::Key_PageUp) << 0 << "a page back";
    QTest::newRow("Ctrl+End") << Qt::Vertical << false << int(Qt::Key_End) << ctrl << "end";
    QTest::newRow("Ctrl+Home") << Qt::Vertical << true << int(Qt::Key_Home) << ctrl << "start";
    QTest::newRow("Down") << Qt::Vertical << false << int(Qt::Key_Down) << 0 << "a line on";
    QTest::newRow("wheel") << Qt::Vertical << false << 0 << 0 << "three lines on";
    QTest::newRow("End: a long line's end")
        << Qt::Horizontal << false << int(Qt::Key_End) << 0 << "end";
    QTest::newRow("Home: back to the left")
        << Qt::Horizontal << true << int(Qt::Key_Home) << 0 << "start";
}

void TestConsole::scrollsByKeysAndWheel()
{
    QFETCH(Qt::Orientation, bar);
    QFETCH(bool, fromEnd);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, landsAt);
    QString text = QString(2000, 'w') + "\r\n";
    for (int i = 1; i < 1000; ++i)
        text += QStringLiteral("line %1\r\n").arg(i);
    ShownPane p(text);
    QScrollBar* scroll =
        bar == Qt::Vertical ? p.pane.verticalScrollBar() : p.pane.horizontalScrollBar();
    QVERIFY(scroll->maximum() > 2 * scroll->pageStep());
    scroll->setValue(fromEnd ? scroll->maximum() : 0);

    if (key) {
        QTest::keyClick(&p.pane, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    } else {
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
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QString>("copied");
    const QString three = "first\r\nsecond\tTAB\r\nthird\rCR";
    const QString all = "first\r\nsecond\tTAB\r\nthird\rCR\r\nfourth\r\n";
    QTest::newRow("drag down three lines, Ctrl+C") << "drag down"
                                                   << "Ctrl+C" << three;
    QTest::newRow("drag down, menu Copy") << "drag down"
                                          << "menu" << three;
    QTest::newRow("drag up three lines") << "drag up"
                                         << "Ctrl+C" << three;
    QTest::newRow("click, Shift+click further down") << "shift-click"
                                                     << "Ctrl+C"
                                                     << "second\tTAB\r\nthird\rCR\r\nfourth";
    QTest::newRow("Ctrl+A") << "Ctrl+A"
                            << "Ctrl+C" << all;
    QTest::newRow("menu Select All, menu Copy") << "menu"
                                                << "menu" << all;
    QTest::newRow("a click selects nothing") << "click"
                                             << "Ctrl+C"
                                             << "untouched";
    QTest::newRow("nothing to copy from the menu") << "click"
                                                   << "menu"
                                                   << "untouched";
}

void TestConsole::copiesTheSelection()
{
    QFETCH(QString, select);
    QFETCH(QString, copy);
    QFETCH(QString, copied);
    ShownPane p("first\r\nsecond\tTAB\r\nthird\rCR\r\nfourth\r\n");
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
        QVERIFY(p.chooseFromMenu("Select All"));
    else
        p.drag(p.rowStart(1), p.rowStart(1));

    if (copy == "menu")
        QCOMPARE(p.chooseFromMenu("&Copy"), copied != "untouched");
    else
        QTest::keyClick(&p.pane, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
}

void TestConsole::appendsLeaveAScrolledBackViewAlone_data()
{
    QTest::addColumn<bool>("scrolledBack");
    QTest::newRow("at the end, the view follows") << false;
    QTest::newRow("scrolled back, it stays") << true;
}

void TestConsole::appendsLeaveAScrolledBackViewAlone()
{
    QFETCH(bool, scrolledBack);
    QString text;
    for (int i = 0; i < 100; ++i)
        text += QStringLiteral("line %1\r\n").arg(i);
    ShownPane p(text);
    QScrollBar* scroll = p.pane.verticalScrollBar();
    QCOMPARE(scroll->value(), scroll->maximum());
    if (scrolledBack)
        QTest::keyClick(&p.pane, Qt::Key_PageUp);
    const int before = scroll->value();

    p.pane.appendText("more\r\nand more\r\n");
    p.settle();
    QVERIFY(scroll->maximum() > before);
    QCOMPARE(scroll->value(), scrolledBack ? before : scroll->maximum());
}

void TestConsole::tabReachesThePaneAfterTheLists()
{
    ShownPane p;
    QApplication::setActiveWindow(&p.window);
    QVERIFY(QTest::qWaitForWindowActive(&p.window));
    QWidget* list3 = p.window.findChild<QWidget*>("ListView3");
    list3->setFocus();
    QTest::keyClick(list3, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &p.pane);
    QTest::keyClick(&p.pane, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("PushButton5"));
}

QTEST_MAIN(TestConsole)
#include "tst_console.moc"
