#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QWidget;

// Paints a window at most once per interval while it lives. A validation run
// changes the lists and the console after every address, a few milliseconds
// apart; painting all of that each time would cost the run more than the
// lookups do, and no eye follows it. The window's own update requests are
// held back and one is sent when the interval is up, so nothing is lost:
// every change is on screen at most one interval later. That holds during a
// lookup too, however long it takes: the runner lets timers and paints
// through while it waits for its child (EventPump::processWhileWaiting).
class PaintPacing : public QObject
{
public:
    static constexpr int kIntervalMs = 40;

    explicit PaintPacing(QWidget* window, int intervalMs = kIntervalMs);
    ~PaintPacing() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QPointer<QWidget> m_window;
    int m_intervalMs;
    QElapsedTimer m_sincePaint;
    QBasicTimer m_held;
};
