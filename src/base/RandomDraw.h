#pragma once

#include "ScopedOverride.h"

#include <QRandomGenerator>

// A whole number drawn uniformly from 1 to 100, behind a seam so that tests
// can script the draw.
class RandomDraw
{
public:
    virtual ~RandomDraw() = default;
    virtual int drawOneToHundred() = 0;

    static RandomDraw& current() { return *active().get(); }
    // The draw in use; a ClockSeededDraw unless a test overrides it.
    static Overridable<RandomDraw*>& active();
};

// The real draw: seeded once, at its first draw, from the time of day.
class ClockSeededDraw : public RandomDraw
{
public:
    int drawOneToHundred() override;

private:
    QRandomGenerator m_generator;
    bool m_seeded = false;
};
