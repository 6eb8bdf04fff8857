#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPoint>

class QObject;

// What the left button is doing in the console pane: extending a selection
// (and, held outside the pane, scrolling it on a timer), or pressed inside the
// selection, about to drag it out. A gesture ends itself at the first event
// or tick that finds the button up: a box that opens mid-drag takes the
// release, and the pane must not go on selecting under it.
class ConsoleGesture
{
public:
    enum class Kind { None, Selecting, MayDragOut };

    // `ticks` gets the scrolling timer's events.
    explicit ConsoleGesture(QObject* ticks) : m_ticks(ticks) {}

    Kind kind() const { return m_kind; }
    void select() { m_kind = Kind::Selecting; }
    void mayDragOut(QPoint press);
    // Whether a move to `point` has gone far enough to drag the selection out.
    bool dragsOut(QPoint point) const;
    // Ends the gesture unless the left button is among `buttons`.
    bool held(Qt::MouseButtons buttons);
    void end();

    // Where a selecting pointer is: outside the view, the view scrolls on
    // every tick towards it.
    void pointAt(QPoint point, bool outside);
    QPoint point() const { return m_point; }
    bool isTick(int timerId) const { return timerId == m_scroll.timerId(); }

    // A third click soon after a double-click, near it, selects a line.
    void doubleClicked(QPoint at);
    bool isThirdClick(QPoint at);

private:
    QObject* m_ticks;
    Kind m_kind = Kind::None;
    QPoint m_press, m_point;
    QBasicTimer m_scroll;
    QElapsedTimer m_sinceDoubleClick;
    QPoint m_doubleClickAt;
};
