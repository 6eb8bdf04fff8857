#include "ConsoleView.h"

#include "checking/ConsoleSelectionData.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QtMath>

#include <algorithm>
#include <climits>

namespace
{

constexpr int kMargin = 4;     // around the text, as in the text edit it replaced
constexpr qreal kTabStop = 80; // the text edit's tab distance
// A longer line shows cut, ending in an ellipsis; the text keeps it whole. Text
// layout measures in 26.6 fixed point, which overflows past about 30 million
// pixels.
constexpr qsizetype kShownPerLine = 1000000;
// A drag held outside the pane scrolls on every tick, by one line when the
// pointer is just outside and quadratically more the further it is.
constexpr int kDragStepPixels = 20;

// What a character shows as: control characters and line separators as their
// symbols, so that none can break, hide or reorder a line.
QChar shown(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 && u != u'\t')
        return QChar(char16_t(0x2400 + u));
    if (u == 0x7F)
        return QChar(char16_t(0x2421));
    if (u == 0x2028 || u == 0x2029)
        return QChar(char16_t(0x2424));
    return c;
}

// Sets a scroll bar's maximum. The scroll area hears of every range change
// through a queued event, which an append per lookup would pile up; a range
// that only grows, on a bar already shown, needs no such news.
void setMaximum(QScrollBar* bar, int maximum)
{
    if (bar->maximum() == maximum)
        return;
    const bool quiet = bar->maximum() > 0 && maximum > bar->maximum();
    const QSignalBlocker blocker(quiet ? bar : nullptr);
    bar->setRange(0, maximum);
}

int dragSteps(int outside)
{
    const int far = outside / kDragStepPixels + 1;
    return far * far;
}

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

} // namespace

ConsoleView::ConsoleView(QWidget* parent)
    : QAbstractScrollArea(parent), m_store(std::make_shared<ConsoleStore>()),
      m_layouts(kLayoutCacheCharacters)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    measureFont();
    updateScrollBars();
}

ConsoleView::~ConsoleView() = default;

Overridable<std::function<void(QMimeData*)>>& ConsoleView::primarySelection()
{
    static Overridable<std::function<void(QMimeData*)>> selection([](QMimeData* data) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection())
            clipboard->setMimeData(data, QClipboard::Selection);
        else
            delete data;
    });
    return selection;
}

Overridable<std::function<void(QWidget*, QMimeData*)>>& ConsoleView::dragOut()
{
    static Overridable<std::function<void(QWidget*, QMimeData*)>> drag(
        [](QWidget* source, QMimeData* data) {
            auto* drag = new QDrag(source);
            drag->setMimeData(data);
            drag->exec(Qt::CopyAction);
        });
    return drag;
}

bool ConsoleView::event(QEvent* event)
{
    // Input acts on the text as appended, not as last shown.
    if (isInput(event->type()))
        refresh();
    return QAbstractScrollArea::event(event);
}

bool ConsoleView::viewportEvent(QEvent* event)
{
    if (isInput(event->type()))
        refresh();
    return QAbstractScrollArea::viewportEvent(event);
}

void ConsoleView::appendText(const QString& text)
{
    if (text.isEmpty())
        return;
    const qint64 open = m_store->lineCount() - 1; // the line this text continues
    m_layouts.remove(open);
    if (m_longLineIndex == open)
        m_longLine.reset();
    m_store->append(text);
    // The view catches up a few times a second rather than after every
    // lookup: repainting the pane and its scroll bars in every event pass of
    // a run would cost more than the lookups' own work in the window.
    if (!m_refresh.isActive()) {
        m_changedFrom = open;
        m_refresh.start(kRefreshMs, this);
    }
}

void ConsoleView::refresh()
{
    if (!m_refresh.isActive())
        return;
    m_refresh.stop();
    updateScrollBars();
    if (verticalScrollBar()->value() + linesInView() >= m_changedFrom)
        viewport()->update();
    // Screen readers hear of new text once per refresh, not once per append.
    const qint64 count = m_store->unitCount();
    if (m_announced < count && m_announced < INT_MAX && QAccessible::isActive()) {
        const QString added =
            m_store->textBetween(m_store->placeOf(m_announced), m_store->placeOf(count));
        QAccessibleTextInsertEvent event(this, int(m_announced), added);
        QAccessible::updateAccessibility(&event);
    }
    m_announced = count;
}

void ConsoleView::measureFont()
{
    m_lineHeight = qMax(1, qCeil(QFontMetricsF(font()).lineSpacing()));
    m_layouts.clear();
    m_longLine.reset();
    m_widest = 0;
}

int ConsoleView::linesInView() const
{
    return qMax(1, (viewport()->height() - kMargin) / m_lineHeight);
}

void ConsoleView::updateScrollBars()
{
    // A view at the end follows the text; one scrolled back stays where it is.
    QScrollBar* vertical = verticalScrollBar();
    const bool following = vertical->value() == vertical->maximum();
    // At the end, as many of the last lines as fit, at their own heights.
    const int room = viewport()->height() - kMargin;
    qint64 fit = 0;
    for (int used = 0; fit < m_store->lineCount(); ++fit) {
        used += rowHeight(m_store->lineCount() - 1 - fit);
        if (used > room)
            break;
    }
    setMaximum(vertical,
               int(std::clamp<qint64>(m_store->lineCount() - qMax<qint64>(fit, 1), 0, INT_MAX)));
    vertical->setPageStep(linesInView());
    if (following)
        vertical->setValue(vertical->maximum());

    QScrollBar* horizontal = horizontalScrollBar();
    const int width = viewport()->width();
    setMaximum(horizontal, qMax(0, qCeil(m_widest) + 2 * kMargin - width));
    horizontal->setPageStep(width);
    horizontal->setSingleStep(qMax(1, qCeil(QFontMetricsF(font()).averageCharWidth() * 2)));
    m_widthGrew = false;
}

QTextLayout* ConsoleView::layoutOf(qint64 line)
{
    if (QTextLayout* cached = m_layouts.object(line))
        return cached;
    if (m_longLine && m_longLineIndex == line)
        return m_longLine.get();
    QString text = m_store->line(line);
    if (text.size() > kShownPerLine) {
        text.truncate(kShownPerLine);
        text += QChar(0x2026);
    }
    for (QChar& c : text)
        c = shown(c);
    auto* layout = new QTextLayout(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(kTabStop);
    option.setTextDirection(Qt::LeftToRight);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    // The row fits the tallest font the line falls back to, leading included,
    // as a text box's does.
    layout->createLine().setLeadingIncluded(true);
    layout->endLayout();
    const qreal width = layout->lineAt(0).naturalTextWidth();
    if (width > m_widest) {
        m_widest = width;
        m_widthGrew = true;
    }
    const int cost = int(text.size()) + 64;
    if (cost <= m_layouts.maxCost()) {
        m_layouts.insert(line, layout, cost);
    } else { // a line too long for the cache has a place of its own
        m_longLine.reset(layout);
        m_longLineIndex = line;
    }
    return layout;
}

int ConsoleView::rowHeight(qint64 line)
{
    return qMax(1, qCeil(layoutOf(line)->lineAt(0).height()));
}

void ConsoleView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const qreal left = kMargin - horizontalScrollBar()->value();
    const Place caretAt = caret(), anchorAt = anchor();
    const auto [from, to] = std::minmax(anchorAt, caretAt);
    QTextCharFormat selected;
    selected.setBackground(palette().highlight());
    selected.setForeground(palette().highlightedText());
    painter.setPen(palette().color(QPalette::Text));
    const int bottom = viewport()->height();
    int y = kMargin;
    for (qint64 line = verticalScrollBar()->value(); line < m_store->lineCount() && y < bottom;
         ++line) {
        QTextLayout* layout = layoutOf(line);
        const int height = rowHeight(line);
        const QPointF at(left, y);
        QList<QTextLayout::FormatRange> marks;
        if (from != to && line >= from.line && line <= to.line) {
            const qsizetype start = line == from.line ? from.column : 0;
            const qsizetype end = line == to.line ? to.column : layout->text().size();
            marks.append({int(start), int(end - start), selected});
            if (line < to.line) // the line end is selected too
                painter.fillRect(QRectF(at.x() + layout->lineAt(0).naturalTextWidth(), y,
                                        QFontMetricsF(font()).averageCharWidth(), height),
                                 palette().highlight());
        }
        layout->draw(&painter, at, marks);
        if (hasFocus() && line == caretAt.line)
            layout->drawCursor(&painter, at, int(qMin(caretAt.column, layout->text().size())));
        y += height;
    }
    if (hasFocus()) { // the focus frame, inside the margin
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1));
    }
    // Lines seen for the first time may be wider than any before.
    if (m_widthGrew)
        QMetaObject::invokeMethod(this, &ConsoleView::updateScrollBars, Qt::QueuedConnection);
}

void ConsoleView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    refresh();
    updateScrollBars();
}

void ConsoleView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        measureFont();
        updateScrollBars();
        viewport()->update();
    }
}

void ConsoleView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void ConsoleView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

ConsoleView::Place ConsoleView::placeOnLine(qint64 line, qreal x)
{
    const int column = layoutOf(line)->lineAt(0).xToCursor(x);
    return {line, qMin<qsizetype>(column, kShownPerLine)};
}

ConsoleView::Place ConsoleView::placeAt(QPoint point)
{
    qint64 line = verticalScrollBar()->value();
    if (point.y() < kMargin) {
        line -= 1 + (kMargin - point.y()) / m_lineHeight;
    } else {
        for (int y = kMargin + rowHeight(line); y <= point.y() && line + 1 < m_store->lineCount();
             y += rowHeight(line))
            ++line;
    }
    line = std::clamp<qint64>(line, 0, m_store->lineCount() - 1);
    return placeOnLine(line, point.x() - kMargin + horizontalScrollBar()->value());
}

QRect ConsoleView::rectOf(Place place)
{
    // Only the rows in view are laid out, wherever the place is.
    const qint64 first = verticalScrollBar()->value();
    if (place.line < first || place.line >= m_store->lineCount())
        return {};
    int y = kMargin;
    for (qint64 line = first; line < place.line; ++line) {
        y += rowHeight(line);
        if (y >= viewport()->height())
            return {};
    }
    const QTextLine row = layoutOf(place.line)->lineAt(0);
    const int column = int(qMin<qsizetype>(place.column, row.textLength()));
    const qreal x = row.cursorToX(column), next = row.cursorToX(column + 1);
    const int left = kMargin - horizontalScrollBar()->value();
    return {left + qFloor(x), y, qMax(1, qCeil(next - x)), rowHeight(place.line)};
}

void ConsoleView::ensureVisible(Place place)
{
    QScrollBar* vertical = verticalScrollBar();
    if (place.line < vertical->value()) {
        vertical->setValue(int(qMin<qint64>(place.line, INT_MAX)));
    } else {
        // Scrolled on until the line's row ends inside the pane.
        const int room = viewport()->height() - kMargin;
        qint64 top = place.line;
        for (int used = rowHeight(top); top > vertical->value(); --top) {
            used += rowHeight(top - 1);
            if (used > room)
                break;
        }
        if (top > vertical->value()) {
            updateScrollBars();
            vertical->setValue(int(qMin<qint64>(top, INT_MAX)));
        }
    }
    QScrollBar* horizontal = horizontalScrollBar();
    const QTextLine row = layoutOf(place.line)->lineAt(0);
    const int x = qCeil(row.cursorToX(int(qMin<qsizetype>(place.column, row.textLength()))));
    updateScrollBars();
    const int width = viewport()->width() - 2 * kMargin;
    if (x < horizontal->value())
        horizontal->setValue(x);
    else if (x + 1 > horizontal->value() + width)
        horizontal->setValue(x + 1 - width);
}

QMimeData* ConsoleView::selectionData() const
{
    return new ConsoleSelectionData(m_store, anchor(), caret());
}

void ConsoleView::select(Place anchor, Place caret)
{
    auto within = [this](Place place) {
        place.line = std::clamp<qint64>(place.line, 0, m_store->lineCount() - 1);
        place.column = std::clamp<qsizetype>(place.column, 0, m_store->lineLength(place.line));
        return place;
    };
    setSelection(within(anchor), within(caret));
}

void ConsoleView::setSelection(Place anchor, Place caret)
{
    m_anchor = anchor;
    m_caret = caret;
    m_followsEnd = anchor == caret && caret == m_store->end();
    viewport()->update();
    if (!QAccessible::isActive())
        return;
    const int caretOffset = int(qMin<qint64>(m_store->offsetOf(caret), INT_MAX));
    const int anchorOffset = int(qMin<qint64>(m_store->offsetOf(anchor), INT_MAX));
    QAccessibleTextCursorEvent moved(this, caretOffset);
    QAccessible::updateAccessibility(&moved);
    QAccessibleTextSelectionEvent selection(this, qMin(anchorOffset, caretOffset),
                                            qMax(anchorOffset, caretOffset));
    QAccessible::updateAccessibility(&selection);
}

void ConsoleView::selectAll()
{
    setSelection({}, m_store->end());
    if (anchor() != caret())
        primarySelection().get()(selectionData());
}

void ConsoleView::copy() const
{
    if (anchor() != caret())
        QGuiApplication::clipboard()->setMimeData(selectionData());
}

ConsoleView::Place ConsoleView::nextPlace(Place from, int direction)
{
    QTextLayout* layout = layoutOf(from.line);
    const qsizetype length = m_store->lineLength(from.line);
    if (direction < 0 && from.column == 0)
        return from.line > 0 ? Place{from.line - 1, m_store->lineLength(from.line - 1)} : from;
    if (direction > 0 && from.column >= length)
        return from.line + 1 < m_store->lineCount() ? Place{from.line + 1, 0} : from;
    // Over whole characters: a surrogate pair, an emoji and its modifiers.
    const int column = int(from.column);
    return {from.line, direction < 0 ? layout->previousCursorPosition(column)
                                     : layout->nextCursorPosition(column)};
}

void ConsoleView::moveCaret(Place to, bool select)
{
    ensureVisible(to);
    setSelection(select ? anchor() : to, to);
}

bool ConsoleView::keyMovesCaret(QKeyEvent* event)
{
    using Key = QKeySequence::StandardKey;
    struct Move {
        Key move, select;
        int how;
    };
    enum { Start, End, Left, Right, Up, Down, PageUp, PageDown, LineStart, LineEnd };
    static const Move moves[] = {
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Start},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, End},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Left},
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Right},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Up},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Down},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, PageUp},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, PageDown},
        {QKeySequence::UnknownKey, QKeySequence::SelectStartOfLine, LineStart},
        {QKeySequence::UnknownKey, QKeySequence::SelectEndOfLine, LineEnd},
    };
    // Home and End alone go to the top and the bottom, as in a read-only text box.
    int how = -1;
    bool select = false;
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Home)
        how = Start;
    else if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_End)
        how = End;
    for (const Move& move : moves)
        if (how < 0 && (event->matches(move.move) || event->matches(move.select))) {
            how = move.how;
            select = event->matches(move.select);
        }
    QScrollBar* vertical = verticalScrollBar();
    const Place from = caret();
    const qreal x = layoutOf(from.line)->lineAt(0).cursorToX(int(from.column));
    switch (how) {
    case Start:
        moveCaret({}, select);
        horizontalScrollBar()->setValue(0);
        return true;
    case End:
        moveCaret(m_store->end(), select);
        vertical->setValue(vertical->maximum());
        return true;
    case Left:
    case Right:
        moveCaret(nextPlace(from, how == Left ? -1 : 1), select);
        return true;
    case Up:
    case Down: {
        const qint64 line =
            std::clamp<qint64>(from.line + (how == Up ? -1 : 1), 0, m_store->lineCount() - 1);
        moveCaret(placeOnLine(line, x), select);
        return true;
    }
    case PageUp:
    case PageDown: {
        // The view turns a page, and the caret with it, into the new page.
        const int page = vertical->pageStep() * (how == PageUp ? -1 : 1);
        vertical->setValue(vertical->value() + page);
        const qint64 line = std::clamp<qint64>(from.line + page, vertical->value(),
                                               vertical->value() + vertical->pageStep() - 1);
        moveCaret(placeOnLine(qMin(line, m_store->lineCount() - 1), x), select);
        return true;
    }
    case LineStart:
    case LineEnd:
        moveCaret({from.line, how == LineStart ? 0 : m_store->lineLength(from.line)}, select);
        return true;
    default:
        return false;
    }
}

void ConsoleView::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* vertical = verticalScrollBar();
    if (event == QKeySequence::Copy ||
        (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier)) {
        copy();
    } else if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (event->key() == Qt::Key_Space &&
               (event->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier) {
        vertical->triggerAction(event->modifiers() & Qt::ShiftModifier
                                    ? QAbstractSlider::SliderPageStepSub
                                    : QAbstractSlider::SliderPageStepAdd);
    } else if (!keyMovesCaret(event)) {
        QAbstractScrollArea::keyPressEvent(event); // sideways
    }
}

void ConsoleView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    if (m_gesture.isThirdClick(point)) {
        selectLineAt(point);
        m_gesture.select();
        return;
    }
    const Place under = characterAt(point), anchorAt = anchor(), caretAt = caret();
    const auto [from, to] = std::minmax(anchorAt, caretAt);
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    if (!extend && from <= under && under < to) {
        m_gesture.mayDragOut(point); // dragged, the selection goes out; clicked, it ends
        return;
    }
    const Place place = placeAt(point);
    setSelection(extend ? anchor() : place, place);
    m_gesture.select();
}

ConsoleView::Place ConsoleView::characterAt(QPoint point)
{
    // The character under the pointer, not the nearest gap between two; past
    // the end of the text, none.
    const qint64 line = placeAt(point).line;
    const QTextLine row = layoutOf(line)->lineAt(0);
    const qreal x = point.x() - kMargin + horizontalScrollBar()->value();
    if (x < 0 || x >= row.naturalTextWidth())
        return {line, -1};
    return {line, row.xToCursor(x, QTextLine::CursorOnCharacter)};
}

void ConsoleView::selectWordAt(QPoint point)
{
    // The word under the pointer; beside the text, the one nearest the caret
    // would go to: the first word before the text, the last one after it.
    Place place = characterAt(point);
    const qsizetype length = m_store->lineLength(place.line);
    if (place.column < 0)
        place.column = qMin(placeAt(point).column, length - 1);
    const QString text = m_store->line(place.line);
    const qsizetype column = qMax<qsizetype>(place.column, 0);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(qMin<qsizetype>(column + 1, text.size()));
    qsizetype start = words.toPreviousBoundary();
    words.setPosition(column);
    qsizetype end = words.toNextBoundary();
    if (start < 0 || end < 0) // an empty line
        start = end = 0;
    setSelection({place.line, start}, {place.line, end});
}

void ConsoleView::selectLineAt(QPoint point)
{
    const qint64 line = placeAt(point).line;
    // With its line end, as a text box takes it; the last line has none.
    setSelection({line, 0}, line + 1 < m_store->lineCount()
                                ? Place{line + 1, 0}
                                : Place{line, m_store->lineLength(line)});
}

void ConsoleView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    const QPoint point = event->position().toPoint();
    selectWordAt(point);
    m_gesture.select();
    m_gesture.doubleClicked(point);
}

void ConsoleView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_gesture.held(event->buttons()))
        return;
    const QPoint point = event->position().toPoint();
    if (m_gesture.kind() == ConsoleGesture::Kind::Selecting) {
        dragTo(point);
    } else if (m_gesture.dragsOut(point)) {
        m_gesture.end();
        dragOut().get()(this, selectionData());
    }
}

void ConsoleView::dragTo(QPoint point)
{
    // Held outside the pane, the selection goes on scrolling the way it points.
    m_gesture.pointAt(point, !viewport()->rect().contains(point));
    setSelection(anchor(), placeAt(point));
}

void ConsoleView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Zooms as a read-only text box does: a point per notch.
        QFont zoomed = font();
        const qreal size = zoomed.pointSizeF() + event->angleDelta().y() / 120.0;
        if (zoomed.pointSizeF() > 0 && size > 0) {
            zoomed.setPointSizeF(size);
            setFont(zoomed);
        }
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void ConsoleView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_refresh.timerId())
        return refresh();
    if (!m_gesture.isTick(event->timerId()))
        return QAbstractScrollArea::timerEvent(event);
    // A button let go where the pane could not hear it ends the drag here.
    if (!m_gesture.held(QGuiApplication::mouseButtons()))
        return;
    // The further outside, the faster: dragging a long way out crosses a
    // long text in seconds, just outside it goes line by line.
    const QRect area = viewport()->rect();
    const QPoint point = m_gesture.point();
    QScrollBar* vertical = verticalScrollBar();
    QScrollBar* horizontal = horizontalScrollBar();
    if (point.y() < area.top())
        vertical->setValue(vertical->value() - dragSteps(area.top() - point.y()));
    else if (point.y() > area.bottom())
        vertical->setValue(vertical->value() + dragSteps(point.y() - area.bottom()));
    if (point.x() < area.left())
        horizontal->setValue(horizontal->value() -
                             horizontal->singleStep() * dragSteps(area.left() - point.x()));
    else if (point.x() > area.right())
        horizontal->setValue(horizontal->value() +
                             horizontal->singleStep() * dragSteps(point.x() - area.right()));
    dragTo(point);
}

void ConsoleView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    const ConsoleGesture::Kind kind = m_gesture.kind();
    m_gesture.end();
    if (kind == ConsoleGesture::Kind::MayDragOut) { // a click inside the selection: it ends there
        const Place place = placeAt(event->position().toPoint());
        setSelection(place, place);
    } else if (kind == ConsoleGesture::Kind::Selecting && anchor() != caret()) {
        primarySelection().get()(selectionData());
    }
}

QMenu* ConsoleView::createContextMenu()
{
    auto* menu = new QMenu(this);
    QAction* copy = menu->addAction(tr("&Copy"), this, &ConsoleView::copy);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(anchor() != caret());
    menu->addSeparator();
    QAction* all = menu->addAction(tr("Select All"), this, &ConsoleView::selectAll);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(m_store->unitCount() > 0);
    return menu;
}

void ConsoleView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
