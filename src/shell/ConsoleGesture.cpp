/*
 * Tracks what the left button is doing in the console pane: selecting, or pressed inside the
 * selection and about to drag it out. While a selecting pointer is outside the pane, a repeating
 * timer drives scrolling. held() and end() drop the gesture and stop that timer. A press near a
 * recent double-click counts as a third click.
 */
#include "ConsoleGesture.h"

#include <QApplication>

namespace
{
constexpr int kTickMs = 40;
}

void ConsoleGesture::mayDragOut(QPoint press)
{
    m_kind = Kind::MayDragOut;
    m_press = press;
}

bool ConsoleGesture::dragsOut(QPoint point) const
{
    return m_kind == Kind::MayDragOut &&
           (point - m_press).manhattanLength() >= QApplication::startDragDistance();
}

bool ConsoleGesture::held(Qt::MouseButtons buttons)
{
    if (!(buttons & Qt::LeftButton))
        end();
    return m_kind != Kind::None;
}

void ConsoleGesture::end()
{
    m_kind = Kind::None;
    m_scroll.stop();
}

void ConsoleGesture::pointAt(QPoint point, bool outside)
{
    m_point = point;
    // Starting only when inactive keeps ticks steady; restarting on every move would delay each
    // tick while the pointer keeps moving.
    if (!outside)
        m_scroll.stop();
    else if (!m_scroll.isActive())
        m_scroll.start(kTickMs, m_ticks);
}

void ConsoleGesture::doubleClicked(QPoint at)
{
    m_sinceDoubleClick.start();
    m_doubleClickAt = at;
}

bool ConsoleGesture::isThirdClick(QPoint at)
{
    const bool third = m_sinceDoubleClick.isValid() &&
                       m_sinceDoubleClick.elapsed() < QApplication::doubleClickInterval() &&
                       (at - m_doubleClickAt).manhattanLength() < QApplication::startDragDistance();
    // Cleared so that a fourth quick click is not taken as another third click.
    if (third)
        m_sinceDoubleClick.invalidate();
    return third;
}
