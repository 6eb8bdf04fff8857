#pragma once

#include "FileExists.h"

#include <QString>

class QWidget;

// Small operations the windows and list commands share.

inline const QString kHomePageAddress = QStringLiteral("https://www.tarnwick.example/");
// The draw from 1 to 100 that opens the home page: about one start in a hundred.
inline constexpr int kHomePageDraw = 7;
// The optional skin, relative to the program's folder.
inline const QString kSkinRelativePath = QStringLiteral("/x/o.cjs");
inline constexpr double kTwipsPerInch = 1440.0;

// Lengths of windows are kept in twips: 1440 to the inch, 15 to the pixel at
// 96 DPI. The way back to pixels is twipsToPixels in Twips.h.
double pixelsToTwips(double pixels, double dpi = 96.0);
// Where a window of `windowTwips` starts so that it sits in the middle of
// `screenTwips`; keeps half twips, and is negative for a window too large.
double centeredPosition(double screenTwips, double windowTwips);

// Moves the window, frame included, to the middle of the primary screen.
// Its size is not changed.
void CenterForm(QWidget* window);

// The folder the program runs from, without a trailing "/".
QString programFolder();
// Tests point the program's folder elsewhere; an empty folder restores it.
void setProgramFolderForTesting(const QString& folder);
QString skinFilePath();

// When the skin file (a Qt style sheet) is there, gives the window, its frames,
// check boxes, option buttons and labels the button-face colour and applies
// the sheet to the window. Without it nothing changes.
void ApplySkin(QWidget* mainWindow);

// Opens the maker's home page in the browser on about one call in a hundred.
void OpenHomePageAtRandom();

// True only in a build made for development (QUILLON_DEVELOPMENT_RUN=ON).
bool IsDevelopmentRun();
