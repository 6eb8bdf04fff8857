#pragma once

#include <QRandomGenerator>
#include <QUrl>

// Small seams between the start-up steps and the outside world, so that
// tests can pin the time, script the draw and never open a browser.
// Each has a real implementation; install(nullptr) restores it.

// The time of day.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual double secondsSinceMidnight() = 0;

    static Clock& current();
    static void install(Clock* clock);
};

// A whole number drawn uniformly from 1 to 100.
class RandomDraw
{
public:
    virtual ~RandomDraw() = default;
    virtual int drawOneToHundred() = 0;

    static RandomDraw& current();
    static void install(RandomDraw* draw);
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

// Opens a page in the user's web browser without waiting for it.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const QUrl& url) = 0;

    static UrlOpener& current();
    static void install(UrlOpener* opener);
};
