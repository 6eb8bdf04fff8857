/*
 * Backs each seam with a real implementation and a file-wide pointer that install() sets.
 * current() returns the installed object if there is one, otherwise a function-local static real
 * one made at first use. install() keeps only the raw pointer, so the caller keeps ownership and
 * the object must outlive its use.
 */
#include "Seams.h"

#include <QDesktopServices>
#include <QTime>
#include <algorithm>

namespace
{

class SystemClock : public Clock
{
public:
    double secondsSinceMidnight() override
    {
        // Milliseconds are divided by 1000 so fractions of a second survive: 13:00:00.250 gives
        // 46800.25.
        return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    }
};

class DesktopUrlOpener : public UrlOpener
{
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

Clock* g_clock = nullptr;
RandomDraw* g_draw = nullptr;
UrlOpener* g_opener = nullptr;

} // namespace

Clock& Clock::current()
{
    static SystemClock real;
    return g_clock ? *g_clock : real;
}

void Clock::install(Clock* clock)
{
    g_clock = clock;
}

int ClockSeededDraw::drawOneToHundred()
{
    // The clock is read once, on the first call only; every later draw continues from that seed.
    if (!m_seeded) {
        // Milliseconds since midnight, so two starts in the same second differ.
        m_generator.seed(static_cast<quint32>(Clock::current().secondsSinceMidnight() * 1000.0));
        m_seeded = true;
    }
    // The integer part of a fraction in [0, 1) times 100, plus one.
    const int n = static_cast<int>(m_generator.generateDouble() * 100.0) + 1;
    return std::clamp(n, 1, 100);
}

RandomDraw& RandomDraw::current()
{
    static ClockSeededDraw real;
    return g_draw ? *g_draw : real;
}

void RandomDraw::install(RandomDraw* draw)
{
    g_draw = draw;
}

UrlOpener& UrlOpener::current()
{
    static DesktopUrlOpener real;
    return g_opener ? *g_opener : real;
}

void UrlOpener::install(UrlOpener* opener)
{
    g_opener = opener;
}
