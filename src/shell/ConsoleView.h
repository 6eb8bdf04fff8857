#pragma once

#include "checking/ConsolePane.h"
#include "checking/ConsoleStore.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QCache>
#include <QTextLayout>

class QMenu;

// The console pane: read-only, appended to at the end only. It keeps the text
// packed and lays out only the lines in view, so a pane that has taken a
// million lookups costs what its bytes cost and appends as fast as an empty
// one. The text it reports is exactly what was appended; the display breaks
// lines at LF and at CR LF, and shows other control characters as symbols.
class ConsoleView : public QAbstractScrollArea, public ConsolePane
{
    Q_OBJECT
public:
    explicit ConsoleView(QWidget* parent);
    ~ConsoleView() override;

    void appendText(const QString& text) override;
    QString text() const override { return m_store.text(); }

    qint64 lineCount() const { return m_store.lineCount(); }
    QString selectedText() const;
    void selectAll();
    void copy() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct Place {
        qint64 line = 0;
        qsizetype column = 0;
        auto operator<=>(const Place&) const = default;
    };

    static constexpr int kRefreshMs = 40;

    void refresh();
    void measureFont();
    void measure(QStringView text);
    void updateScrollBars();
    int lineHeight() const { return m_lineHeight; }
    int linesInView() const;
    QTextLayout* layoutOf(qint64 line);
    Place placeAt(QPoint point);
    void dragTo(QPoint point);
    QMenu* createContextMenu();

    ConsoleStore m_store;
    mutable QCache<qint64, QTextLayout> m_layouts;
    // Widths are summed from per-character advances as text arrives, so the
    // widest line is known without laying any line out.
    float m_advance[256] = {};
    float m_wideAdvance = 0;
    qreal m_lineWidth = 0; // of the last, still open, line
    qreal m_widest = 0;
    int m_lineHeight = 1;
    Place m_anchor, m_caret;
    bool m_dragging = false;
    QPoint m_dragPoint;
    QBasicTimer m_dragScroll;
    QBasicTimer m_refresh;
    qint64 m_changedFrom = 0; // the first line appended to since the view caught up
};
