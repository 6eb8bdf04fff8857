#include "ConsoleAccessible.h"

#include "ConsoleView.h"

#include <QTextBoundaryFinder>

#include <climits>

ConsoleAccessible::ConsoleAccessible(ConsoleView* view)
    : QAccessibleWidget(view, QAccessible::EditableText)
{
}

ConsoleView* ConsoleAccessible::view() const
{
    return static_cast<ConsoleView*>(widget());
}

void* ConsoleAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ConsoleAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

int ConsoleAccessible::offsetOf(qint64 units) const
{
    return int(qMin<qint64>(units, INT_MAX));
}

int ConsoleAccessible::characterCount() const
{
    return offsetOf(view()->store().unitCount());
}

int ConsoleAccessible::cursorPosition() const
{
    return offsetOf(view()->store().offsetOf(view()->caret()));
}

void ConsoleAccessible::setCursorPosition(int position)
{
    const auto place = view()->store().placeOf(position);
    view()->select(place, place);
    view()->ensureVisible(place);
}

int ConsoleAccessible::selectionCount() const
{
    return view()->anchor() == view()->caret() ? 0 : 1;
}

void ConsoleAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || selectionCount() == 0)
        return;
    const int anchor = offsetOf(view()->store().offsetOf(view()->anchor()));
    const int caret = cursorPosition();
    *startOffset = qMin(anchor, caret);
    *endOffset = qMax(anchor, caret);
}

void ConsoleAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    const ConsoleStore& store = view()->store();
    view()->select(store.placeOf(startOffset), store.placeOf(endOffset));
}

void ConsoleAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void ConsoleAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        view()->select(view()->caret(), view()->caret());
}

QString ConsoleAccessible::text(int startOffset, int endOffset) const
{
    const ConsoleStore& store = view()->store();
    if (startOffset < 0 || endOffset < startOffset)
        return {};
    return store.textBetween(store.placeOf(startOffset), store.placeOf(endOffset));
}

QString ConsoleAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const
{
    const ConsoleStore& store = view()->store();
    *startOffset = *endOffset = -1;
    const int count = characterCount();
    if (offset < 0 || offset > count)
        return {};
    if (boundaryType == QAccessible::NoBoundary) {
        *startOffset = 0, *endOffset = count;
        return text(0, count);
    }
    // Every other boundary lies within a line: its own line and its end.
    const ConsoleStore::Place place = store.placeOf(offset);
    const qint64 lineStart = store.offsetOf({place.line, 0});
    const qsizetype length = store.lineLength(place.line);
    const qint64 lineEnd = place.line + 1 < store.lineCount() ? store.offsetOf({place.line + 1, 0})
                                                              : store.unitCount();
    if (boundaryType == QAccessible::LineBoundary ||
        boundaryType == QAccessible::ParagraphBoundary) {
        *startOffset = offsetOf(lineStart), *endOffset = offsetOf(lineEnd);
        return text(*startOffset, *endOffset);
    }
    const qsizetype column = qsizetype(offset - lineStart);
    if (column >= length) { // on the line end: it is one piece
        *startOffset = offsetOf(lineStart + length), *endOffset = offsetOf(lineEnd);
        return text(*startOffset, *endOffset);
    }
    // Looked for near the offset, so that a long line costs no more than a
    // short one; a word or sentence longer than the reach is cut at its edge.
    constexpr qsizetype kReach = 1000;
    const qsizetype from = qMax<qsizetype>(0, column - kReach);
    const QString near =
        store.textBetween({place.line, from}, {place.line, qMin(length, column + kReach)});
    const auto type = boundaryType == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
                      : boundaryType == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                  : QTextBoundaryFinder::Sentence;
    QTextBoundaryFinder finder(type, near);
    finder.setPosition(column - from + 1);
    const qsizetype before = finder.toPreviousBoundary();
    finder.setPosition(column - from);
    const qsizetype after = finder.toNextBoundary();
    *startOffset = offsetOf(lineStart + from + qMax<qsizetype>(before, 0));
    *endOffset = offsetOf(lineStart + from + (after < 0 ? near.size() : after));
    return text(*startOffset, *endOffset);
}

QString ConsoleAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const
{
    int start = 0, end = 0;
    textAtOffset(offset, boundaryType, &start, &end);
    if (start <= 0) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

QString ConsoleAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const
{
    int start = 0, end = 0;
    textAtOffset(offset, boundaryType, &start, &end);
    if (end < 0 || end >= characterCount()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return textAtOffset(end, boundaryType, startOffset, endOffset);
}

QRect ConsoleAccessible::characterRect(int offset) const
{
    const QRect inViewport = view()->rectOf(view()->store().placeOf(offset));
    if (inViewport.isNull()) // out of view
        return {};
    return inViewport.translated(view()->viewport()->mapToGlobal(QPoint(0, 0)));
}

int ConsoleAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint inViewport = view()->viewport()->mapFromGlobal(point);
    if (!view()->viewport()->rect().contains(inViewport))
        return -1;
    return offsetOf(view()->store().offsetOf(view()->placeAt(inViewport)));
}

void ConsoleAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    view()->ensureVisible(view()->store().placeOf(endIndex));
    view()->ensureVisible(view()->store().placeOf(startIndex));
}

QString ConsoleAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // One font and colour throughout.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
