#pragma once

#include "ConsoleGesture.h"
#include "base/ScopedOverride.h"
#include "checking/ConsolePane.h"
#include "checking/ConsoleStore.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QCache>
#include <QTextLayout>

#include <functional>
#include <memory>

class QMenu;
class QMimeData;

// The console pane: read-only, appended to at the end only. It keeps the text
// packed and lays out only the lines in view, so a pane that has taken a
// million lookups costs what its bytes cost and appends as fast as an empty
// one. It behaves as a read-only text box with a keyboard caret: mouse and
// keyboard selection, word and line selection, copying with the platform's
// line ends, dragging the selection out, zoom, and a text interface for
// screen readers. The text it reports is exactly what was appended; the
// display breaks lines at LF and at CR LF, and shows other control characters
// as symbols. Selecting and copying hand on a range, never the text, so they
// cost the same on a pane of ten lines and of ten million.
class ConsoleView : public QAbstractScrollArea, public ConsolePane
{
    Q_OBJECT
public:
    using Place = ConsoleStore::Place;
    // Laid-out lines kept, counted in characters: a screenful many times
    // over. A longer line is kept alone, beside them.
    static constexpr int kLayoutCacheCharacters = 200000;

    explicit ConsoleView(QWidget* parent);
    ~ConsoleView() override;

    void appendText(const QString& text) override;
    QString text() const override { return m_store->text(); }

    const ConsoleStore& store() const { return *m_store; }
    qint64 lineCount() const { return m_store->lineCount(); }
    // The selection as the clipboard, a drop or the X11 selection gets it:
    // a range, decoded when it is read, with the platform's line ends.
    QMimeData* selectionData() const;
    void selectAll();
    void copy() const;

    // A caret at the end with nothing selected stays at the end as text comes.
    Place anchor() const { return m_followsEnd ? m_store->end() : m_anchor; }
    Place caret() const { return m_followsEnd ? m_store->end() : m_caret; }
    void select(Place anchor, Place caret);
    // Where a place shows in the viewport, one character wide; a place
    // outside the view has an empty rectangle. And back, from a point.
    QRect rectOf(Place place);
    Place placeAt(QPoint point);
    void ensureVisible(Place place);

    // Where a finished mouse selection or Ctrl+A goes for middle-click
    // pasting (the X11 primary selection, where the platform has one), and
    // how a selection is dragged out of the pane. Each takes the data.
    static Overridable<std::function<void(QMimeData*)>>& primarySelection();
    static Overridable<std::function<void(QWidget*, QMimeData*)>>& dragOut();

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    static constexpr int kRefreshMs = 40;

    // Brings the scroll bars and the caret up to the text appended since.
    void refresh();
    void measureFont();
    void updateScrollBars();
    int linesInView() const;
    int rowHeight(qint64 line);
    QTextLayout* layoutOf(qint64 line);
    bool keyMovesCaret(QKeyEvent* event);
    void moveCaret(Place to, bool select);
    Place nextPlace(Place from, int direction);
    Place placeOnLine(qint64 line, qreal x);
    Place characterAt(QPoint point);
    void selectWordAt(QPoint point);
    void selectLineAt(QPoint point);
    void setSelection(Place anchor, Place caret);
    void dragTo(QPoint point);
    QMenu* createContextMenu();

    std::shared_ptr<ConsoleStore> m_store;
    QCache<qint64, QTextLayout> m_layouts;
    std::unique_ptr<QTextLayout> m_longLine;
    qint64 m_longLineIndex = -1;
    // The widest line laid out so far: the horizontal range fits the lines
    // that have been in view, and grows as wider ones come into view.
    qreal m_widest = 0;
    bool m_widthGrew = false;
    int m_lineHeight = 1; // of a line in the pane's own font
    Place m_anchor, m_caret;
    bool m_followsEnd = true;
    ConsoleGesture m_gesture{this};
    QBasicTimer m_refresh;
    qint64 m_changedFrom = 0; // the first line appended to since the view caught up
    qint64 m_announced = 0;   // text offset up to which screen readers have heard
};
