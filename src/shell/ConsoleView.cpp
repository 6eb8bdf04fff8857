#include "ConsoleView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>

#include <algorithm>
#include <climits>

namespace
{

constexpr int kMargin = 4;     // around the text, as in the text edit it replaced
constexpr qreal kTabStop = 80; // the text edit's tab distance
// A longer line shows cut, ending in an ellipsis; the text keeps it whole.
constexpr qsizetype kShownPerLine = 200000;
// Laid-out lines kept, counted in characters: a screenful many times over.
constexpr int kLayoutCache = 1000000;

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

} // namespace

ConsoleView::ConsoleView(QWidget* parent) : QAbstractScrollArea(parent), m_layouts(kLayoutCache)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    measureFont();
    updateScrollBars();
}

ConsoleView::~ConsoleView() = default;

void ConsoleView::appendText(const QString& text)
{
    if (text.isEmpty())
        return;
    const qint64 open = m_store.lineCount() - 1; // the line this text continues
    m_layouts.remove(open);
    m_store.append(text);
    measure(text);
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
}

void ConsoleView::measureFont()
{
    const QFontMetricsF metrics(font());
    for (int c = 0; c < 256; ++c)
        m_advance[c] = float(metrics.horizontalAdvance(QString(shown(QChar(c)))));
    m_wideAdvance = float(metrics.maxWidth());
    m_lineHeight = qMax(1, qCeil(metrics.lineSpacing()));
    m_layouts.clear();
}

void ConsoleView::measure(QStringView text)
{
    qreal width = m_lineWidth;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n') {
            m_widest = qMax(m_widest, width);
            width = 0;
        } else if (u == u'\t') {
            width = (qFloor(width / kTabStop) + 1) * kTabStop;
        } else {
            width += u < 256 ? m_advance[u] : m_wideAdvance;
        }
    }
    m_lineWidth = width;
    m_widest = qMax(m_widest, width);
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
    const int page = linesInView();
    setMaximum(vertical, int(std::clamp<qint64>(m_store.lineCount() - page, 0, INT_MAX)));
    vertical->setPageStep(page);
    if (following)
        vertical->setValue(vertical->maximum());

    QScrollBar* horizontal = horizontalScrollBar();
    const int width = viewport()->width();
    setMaximum(horizontal,
               qMax(0, qCeil(qMin<qreal>(m_widest, INT_MAX / 2)) + 2 * kMargin - width));
    horizontal->setPageStep(width);
    horizontal->setSingleStep(qMax(1, qCeil(m_advance[u'x'] * 2)));
}

QTextLayout* ConsoleView::layoutOf(qint64 line)
{
    if (QTextLayout* cached = m_layouts.object(line))
        return cached;
    QString text = m_store.line(line);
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
    layout->createLine();
    layout->endLayout();
    m_layouts.insert(line, layout, int(text.size()) + 64);
    return layout;
}

void ConsoleView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const qint64 first = verticalScrollBar()->value();
    const qint64 last =
        qMin(m_store.lineCount() - 1, first + viewport()->height() / m_lineHeight + 1);
    const qreal left = kMargin - horizontalScrollBar()->value();
    const auto [from, to] = std::minmax(m_anchor, m_caret);
    QTextCharFormat selected;
    selected.setBackground(palette().highlight());
    selected.setForeground(palette().highlightedText());
    painter.setPen(palette().color(QPalette::Text));
    for (qint64 line = first; line <= last; ++line) {
        const QPointF at(left, kMargin + qreal(line - first) * m_lineHeight);
        QTextLayout* layout = layoutOf(line);
        QList<QTextLayout::FormatRange> marks;
        if (from != to && line >= from.line && line <= to.line) {
            const qsizetype start = line == from.line ? from.column : 0;
            const qsizetype end = line == to.line ? to.column : layout->text().size();
            marks.append({int(start), int(end - start), selected});
            if (line < to.line) // the line end is selected too
                painter.fillRect(QRectF(at.x() + layout->lineAt(0).naturalTextWidth(), at.y(),
                                        m_advance[u' '], m_lineHeight),
                                 palette().highlight());
        }
        layout->draw(&painter, at, marks);
    }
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
        m_widest = m_lineWidth = 0;
        measure(m_store.text());
        updateScrollBars();
        viewport()->update();
    }
}

ConsoleView::Place ConsoleView::placeAt(QPoint point)
{
    const qint64 row = qFloor(qreal(point.y() - kMargin) / m_lineHeight);
    const qint64 line =
        std::clamp<qint64>(verticalScrollBar()->value() + row, 0, m_store.lineCount() - 1);
    const qreal x = point.x() - kMargin + horizontalScrollBar()->value();
    const int column = layoutOf(line)->lineAt(0).xToCursor(x);
    return {line, qMin<qsizetype>(column, kShownPerLine)};
}

QString ConsoleView::selectedText() const
{
    const auto [from, to] = std::minmax(m_anchor, m_caret);
    return m_store.textBetween(from.line, from.column, to.line, to.column);
}

void ConsoleView::selectAll()
{
    const qint64 last = m_store.lineCount() - 1;
    m_anchor = {};
    m_caret = {last, m_store.line(last).size()};
    viewport()->update();
}

void ConsoleView::copy() const
{
    if (m_anchor != m_caret)
        QGuiApplication::clipboard()->setText(selectedText());
}

void ConsoleView::keyPressEvent(QKeyEvent* event)
{
    refresh();
    QScrollBar* vertical = verticalScrollBar();
    QScrollBar* horizontal = horizontalScrollBar();
    if (event == QKeySequence::Copy) {
        copy();
    } else if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (event == QKeySequence::MoveToStartOfDocument) {
        vertical->triggerAction(QAbstractSlider::SliderToMinimum);
        horizontal->triggerAction(QAbstractSlider::SliderToMinimum);
    } else if (event == QKeySequence::MoveToEndOfDocument) {
        vertical->triggerAction(QAbstractSlider::SliderToMaximum);
    } else if (event == QKeySequence::MoveToStartOfLine) {
        horizontal->triggerAction(QAbstractSlider::SliderToMinimum);
    } else if (event == QKeySequence::MoveToEndOfLine) {
        horizontal->triggerAction(QAbstractSlider::SliderToMaximum);
    } else {
        QAbstractScrollArea::keyPressEvent(event); // pages, lines, sideways
    }
}

void ConsoleView::mousePressEvent(QMouseEvent* event)
{
    refresh();
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const Place place = placeAt(event->position().toPoint());
    if (!(event->modifiers() & Qt::ShiftModifier))
        m_anchor = place;
    m_caret = place;
    m_dragging = true;
    viewport()->update();
}

void ConsoleView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        dragTo(event->position().toPoint());
}

void ConsoleView::dragTo(QPoint point)
{
    m_dragPoint = point;
    m_caret = placeAt(point);
    // Held outside the pane, the selection goes on scrolling the way it points.
    if (viewport()->rect().contains(point))
        m_dragScroll.stop();
    else if (!m_dragScroll.isActive())
        m_dragScroll.start(50, this);
    viewport()->update();
}

void ConsoleView::wheelEvent(QWheelEvent* event)
{
    refresh();
    QAbstractScrollArea::wheelEvent(event);
}

void ConsoleView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_refresh.timerId())
        return refresh();
    if (event->timerId() != m_dragScroll.timerId())
        return QAbstractScrollArea::timerEvent(event);
    const QRect area = viewport()->rect();
    if (m_dragPoint.y() < area.top())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (m_dragPoint.y() > area.bottom())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    if (m_dragPoint.x() < area.left())
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (m_dragPoint.x() > area.right())
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    dragTo(m_dragPoint);
}

void ConsoleView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    m_dragging = false;
    m_dragScroll.stop();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (m_anchor != m_caret && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

QMenu* ConsoleView::createContextMenu()
{
    auto* menu = new QMenu(this);
    QAction* copy = menu->addAction(tr("&Copy"), this, &ConsoleView::copy);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(m_anchor != m_caret);
    menu->addSeparator();
    QAction* all = menu->addAction(tr("Select All"), this, &ConsoleView::selectAll);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(m_store.bytes() > 0);
    return menu;
}

void ConsoleView::contextMenuEvent(QContextMenuEvent* event)
{
    refresh();
    QMenu* menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
