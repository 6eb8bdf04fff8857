#pragma once

#include "base/ScopedOverride.h"
#include "checking/ConsolePane.h"
#include "checking/ConsoleStore.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QCache>
#include <QElapsedTimer>
#include <QTextLayout>

#include <functional>
#include <memory>

class QMenu;

// The console pane: read-only, appended to at the end only. It keeps the text
// packed and lays out only the lines in view, so a pane that has taken a
// million lookups costs what its bytes cost and appends as fast as an empty
// one. It behaves as a read-only text box with a keyboard caret: mouse and
// keyboard selection, word and line selection, copying with the platform's
// line ends, dragging the selection out, zoom, and a text interface for
// screen readers. The text it reports is exactly what was appended; the
// display breaks lines at LF and at CR LF, and shows other control characters
// as symbols.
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
    QString text() const override { return m_store.text(); }

    const ConsoleStore& store() const { return m_store; }
    qint64 lineCount() const { return m_store.lineCount(); }
    // With the platform's line end after each line, as the clipboard gets it.
    QString selectedText() const;
    void selectAll();
    void copy() const;

    Place anchor() const { return m_anchor; }
    Place caret() const { return m_caret; }
    void select(Place anchor, Place caret);
    // Where a place shows in the viewport, one character wide, and back.
    QRect rectOf(Place place);
    Place placeAt(QPoint point);
    void ensureVisible(Place place);

    // Where a finished mouse selection or Ctrl+A goes for middle-click
    // pasting (the X11 primary selection, where the platform has one), and
    // how a selection is dragged out of the pane.
    static Overridable<std::function<void(const QString&)>>& primarySelection();
    static Overridable<std::function<void(QWidget*, const QString&)>>& dragOut();

protected:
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
    void selectionChanged();
    void dragTo(QPoint point);
    QMenu* createContextMenu();

    ConsoleStore m_store;
    QCache<qint64, QTextLayout> m_layouts;
    std::unique_ptr<QTextLayout> m_longLine;
    qint64 m_longLineIndex = -1;
    // The widest line laid out so far: the horizontal range fits the lines
    // that have been in view, and grows as wider ones come into view.
    qreal m_widest = 0;
    bool m_widthGrew = false;
    int m_lineHeight = 1; // of a line in the pane's own font
    Place m_anchor, m_caret;
    bool m_caretAtEnd = true; // and nothing selected: appends carry it along
    bool m_dragging = false;
    bool m_mayDragOut = false; // pressed inside the selection
    QPoint m_pressPoint;
    QPoint m_dragPoint;
    QBasicTimer m_dragScroll;
    QElapsedTimer m_sinceDoubleClick;
    QPoint m_doubleClickPoint;
    QBasicTimer m_refresh;
    qint64 m_changedFrom = 0; // the first line appended to since the view caught up
    qint64 m_announced = 0;   // text offset up to which screen readers have heard
};
