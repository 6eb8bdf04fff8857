#pragma once

#include <QRect>
#include <cmath>

// Lengths of windows and controls are kept in twips: 1440 to the inch, 15 to
// the pixel at 96 DPI. Every conversion of the program goes through here.
inline constexpr double kTwipsPerInch = 1440.0;

// A screen that reports no DPI is taken to be an ordinary one.
inline double usableDpi(double dpi)
{
    return dpi > 0 ? dpi : 96.0;
}

inline int twipsToPixels(double twips, double dpi = 96.0)
{
    return static_cast<int>(std::lround(twips * usableDpi(dpi) / kTwipsPerInch));
}

inline double pixelsToTwips(double pixels, double dpi = 96.0)
{
    return pixels * kTwipsPerInch / usableDpi(dpi);
}

inline QRect twipsRect(int left, int top, int width, int height, double dpi = 96.0)
{
    return {twipsToPixels(left, dpi), twipsToPixels(top, dpi), twipsToPixels(width, dpi),
            twipsToPixels(height, dpi)};
}

// Where a window of `windowTwips` starts so that it sits in the middle of
// `screenTwips`; keeps half twips, and is negative for a window too large.
inline double centeredPosition(double screenTwips, double windowTwips)
{
    return (screenTwips - windowTwips) / 2.0;
}
