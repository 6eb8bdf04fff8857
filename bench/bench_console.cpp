// Prints what the console pane costs after a million lookups: memory per
// lookup, whether appending stays flat, how fast the end comes into view, and
// what selecting, copying, pasting elsewhere and a screen reader's questions
// cost there.
#include "BenchUtil.h"
#include "shell/AccessibleFactory.h"
#include "shell/ConsoleView.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace
{

// One lookup as the pane gets it: output, separator line, line end; 212 characters.
const QString kLookup = QStringLiteral("Server:\t\t127.0.0.1\nAddress:\t127.0.0.1#53\n\n"
                                       "Non-authoritative answer:\n"
                                       "EXAMPLE.COM\tmail exchanger = 10 mx1.example.com.\n"
                                       "EXAMPLE.COM\tmail exchanger = 20 mx2.example.com.\n\n") +
                        QString(43, QLatin1Char('=')) + QStringLiteral("\r\n");

double millisecondsToRepaint(ConsoleView& console)
{
    QElapsedTimer clock;
    clock.start();
    console.viewport()->repaint();
    return secondsSince(clock) * 1e3;
}

void press(ConsoleView& console, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&console, &event);
}

// An action until the event loop is free again, in milliseconds.
template <typename Action> double millisecondsOf(Action&& action)
{
    QElapsedTimer clock;
    clock.start();
    action();
    QCoreApplication::processEvents();
    return secondsSince(clock) * 1e3;
}

void chooseSelectAll(ConsoleView& console)
{
    const QPoint at(10, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, console.viewport()->mapToGlobal(at));
    QApplication::sendEvent(console.viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    for (QAction* action : menu ? menu->actions() : QList<QAction*>())
        if (action->text() == QStringLiteral("Select All"))
            std::printf("  Select All from the menu: %.2f ms (goal < 16)\n",
                        millisecondsOf([action] { action->trigger(); }));
    if (menu)
        menu->close();
}

// What another program waits for when it pastes: the text decoded.
double secondsToPaste(qsizetype* units)
{
    QElapsedTimer clock;
    clock.start();
    *units = QGuiApplication::clipboard()->mimeData()->text().size();
    return secondsSince(clock);
}

// A screen reader's questions about three lines, from the view as it stands.
void askScreenReader(ConsoleView& console, const char* view)
{
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(&console)->textInterface();
    const ConsoleStore& store = console.store();
    const qint64 lines = store.lineCount();
    const QPoint inView = console.viewport()->mapToGlobal(console.viewport()->rect().center());
    double worst = 0;
    for (qint64 line : {qint64(0), lines / 2, lines - 2}) {
        const int offset = int(store.offsetOf({line, 3}));
        int start = 0, end = 0;
        worst = std::max({worst, millisecondsOf([&] { text->characterRect(offset); }),
                          millisecondsOf([&] { text->offsetAtPoint(inView); }), millisecondsOf([&] {
                              text->textAtOffset(offset, QAccessible::WordBoundary, &start, &end);
                          })});
    }
    std::printf("  a screen reader's characterRect, offsetAtPoint, textAtOffset at the first, "
                "middle and last line, view at the %s: at most %.3f ms (goal < 1)\n",
                view, worst);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installAccessibleFactory();
    const int total = 1000000, sample = 1000;
    Q_ASSERT(kLookup.size() == 212);

    // The pane as the window has it: its size, the window's font, shown.
    QWidget window;
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    font.setBold(true);
    window.setFont(font);
    ConsoleView console(&window);
    console.setGeometry(9, 18, 502, 112);
    window.resize(536, 200);
    window.show();
    QCoreApplication::processEvents();

    // Each thousand appends timed; the first and the last thousand, and the
    // median thousand of the first and of the last ten, which shared machines
    // disturb less.
    const double before = residentMegabytes();
    std::vector<double> thousands;
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= total; ++i) {
        console.appendText(kLookup);
        if (i % sample == 0) {
            thousands.push_back(secondsSince(clock) / sample * 1e6);
            clock.start();
        }
    }
    const double perLookup = (residentMegabytes() - before) * 1024 * 1024 / total;
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    const double first = thousands.front(), last = thousands.back();
    const double early = median({thousands.begin(), thousands.begin() + 10});
    const double late = median({thousands.end() - 10, thousands.end()});
    std::printf("console: %d lookups of %lld characters\n", total, qlonglong(kLookup.size()));
    std::printf("  memory per lookup: %.0f bytes (goal <= 400)\n", perLookup);
    std::printf("  append, first %d: %.2f us, last %d: %.2f us; ratio %.2f (goal <= 1.20)\n",
                sample, first, sample, last, last / first);
    std::printf("  append, median thousand of the first ten: %.2f us, of the last ten: %.2f us; "
                "ratio %.2f (goal <= 1.20)\n",
                early, late, late / early);

    // From the top of the text to its end, then a screenful painted.
    console.verticalScrollBar()->setValue(0);
    millisecondsToRepaint(console);
    clock.start();
    press(console, Qt::Key_End, Qt::ControlModifier);
    console.viewport()->repaint();
    std::printf("  Ctrl+End and a screenful painted: %.2f ms (goal < 16)\n",
                secondsSince(clock) * 1e3);
    press(console, Qt::Key_PageUp);
    std::printf("  Page Up and a screenful painted: %.2f ms (goal < 16)\n",
                millisecondsToRepaint(console));

    // Paging back through 20,000 pages fills the layout cache to its bound.
    const double beforePaging = residentMegabytes();
    clock.start();
    for (int i = 0; i < 20000; ++i) {
        press(console, Qt::Key_PageUp);
        console.viewport()->repaint();
    }
    std::printf("  20,000 pages back, each painted: %.3f ms a page; memory +%.1f MB "
                "(layout cache bound: %d characters)\n",
                secondsSince(clock) * 1e3 / 20000, residentMegabytes() - beforePaging,
                ConsoleView::kLayoutCacheCharacters);

    // Selecting everything and copying it, on the 7,000,000 lines.
    std::printf("  Ctrl+A: %.2f ms (goal < 16)\n",
                millisecondsOf([&] { press(console, Qt::Key_A, Qt::ControlModifier); }));
    chooseSelectAll(console);
    press(console, Qt::Key_Home, Qt::ControlModifier);
    std::printf("  Shift+Ctrl+End: %.2f ms (goal < 16)\n", millisecondsOf([&] {
                    press(console, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
                }));
    std::printf("  Ctrl+C: %.2f ms (goal < 16)\n",
                millisecondsOf([&] { press(console, Qt::Key_C, Qt::ControlModifier); }));
    qsizetype units = 0;
    const double all = secondsToPaste(&units);
    const qint64 eighth = console.lineCount() / 8;
    console.select({0, 0}, {eighth, 0});
    console.copy();
    qsizetype eighthUnits = 0;
    const double part = secondsToPaste(&eighthUnits);
    std::printf("  pasted elsewhere: %lld lines (%lld characters) %.2f s (goal < 2); "
                "%lld lines %.3f s; ratio %.1f (goal <= 8)\n",
                qlonglong(console.lineCount()), qlonglong(units), all, qlonglong(eighth), part,
                all / part);

    // A screen reader follows the caret at the end, from a view at the top and at the end.
    press(console, Qt::Key_End, Qt::ControlModifier);
    console.verticalScrollBar()->setValue(0);
    askScreenReader(console, "top");
    console.verticalScrollBar()->setValue(console.verticalScrollBar()->maximum());
    askScreenReader(console, "end");

    // A line of 100,000 characters: shown, then its far end.
    console.appendText(QString(100000, QLatin1Char('x')) + QStringLiteral("\r\n"));
    press(console, Qt::Key_End, Qt::ControlModifier);
    std::printf("  a 100,000-character line painted: %.2f ms", millisecondsToRepaint(console));
    console.horizontalScrollBar()->setValue(console.horizontalScrollBar()->maximum());
    std::printf(", its end: %.2f ms (goal < 16)\n", millisecondsToRepaint(console));
    askScreenReader(console, "end, by a 100,000-character line");

    clock.start();
    const qsizetype length = console.text().size();
    std::printf("  the whole text read back (%lld characters): %.0f ms\n", qlonglong(length),
                secondsSince(clock) * 1e3);

    return 0;
}
