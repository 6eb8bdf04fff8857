#include "PaintPacing.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>
#include <QWidget>

PaintPacing::PaintPacing(QWidget* window, int intervalMs)
    : m_window(window), m_intervalMs(intervalMs)
{
    m_window->installEventFilter(this);
}

PaintPacing::~PaintPacing()
{
    if (!m_window)
        return;
    m_window->removeEventFilter(this);
    // A request held back is sent now rather than dropped.
    if (m_held.isActive())
        QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest),
                                    Qt::LowEventPriority);
}

bool PaintPacing::eventFilter(QObject*, QEvent* event)
{
    // Installed on the window alone: every event here is the window's.
    if (event->type() != QEvent::UpdateRequest)
        return false;
    if (m_held.isActive())
        return true; // one is on its way already
    if (!m_sincePaint.isValid() || m_sincePaint.elapsed() >= m_intervalMs) {
        m_sincePaint.start();
        return false;
    }
    // The window keeps its dirty regions and asks no more until it has
    // painted, so the request sent later paints everything held up to then.
    m_held.start(int(m_intervalMs - m_sincePaint.elapsed()), Qt::PreciseTimer, this);
    return true;
}

void PaintPacing::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_held.timerId())
        return QObject::timerEvent(event);
    m_held.stop();
    m_sincePaint.invalidate(); // lets the request below through
    if (m_window)
        QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest),
                                    Qt::LowEventPriority);
}
