#include "RandomDraw.h"

#include "Clock.h"

#include <algorithm>

int ClockSeededDraw::drawOneToHundred()
{
    if (!m_seeded) {
        // Milliseconds since midnight, so two starts in the same second differ.
        m_generator.seed(static_cast<quint32>(Clock::current().secondsSinceMidnight() * 1000.0));
        m_seeded = true;
    }
    // The integer part of a fraction in [0, 1) times 100, plus one.
    const int n = static_cast<int>(m_generator.generateDouble() * 100.0) + 1;
    return std::clamp(n, 1, 100);
}

Overridable<RandomDraw*>& RandomDraw::active()
{
    static ClockSeededDraw real;
    static Overridable<RandomDraw*> active(&real);
    return active;
}
