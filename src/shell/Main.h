#pragma once

#include "base/FileExists.h"
#include "base/ProgramFolder.h"
#include "base/WaitSeconds.h"

#include <QColor>
#include <QString>

class QWidget;

// Small operations the windows share. FileExists and WaitSeconds belong
// here too; they live with the base services, which the commands use.

inline const QString kHomePageAddress = QStringLiteral("https://www.tarnwick.example/");
// The draw from 1 to 100 that opens the home page: about one start in a hundred.
inline constexpr int kHomePageDraw = 7;
// The optional skin, relative to the program's folder.
inline const QString kSkinRelativePath = QStringLiteral("/x/o.cjs");

// Moves the window, frame included, to the middle of the primary screen.
// Its size is not changed. A window not shown yet whose frame the platform
// cannot tell in advance is centred again once its frame appears.
void CenterForm(QWidget* window);

QString skinFilePath();

// When the skin file (a Qt style sheet) is there, gives the window, its frames,
// check boxes, option buttons and labels the button-face colour, with the
// button-text colour for their captions, and applies the sheet to the window.
// Without it nothing changes.
void ApplySkin(QWidget* mainWindow);

// Opens the maker's home page in the browser on about one call in a hundred.
void OpenHomePageAtRandom();

// True only in a build made for development (QUILLON_DEVELOPMENT_RUN=ON).
bool IsDevelopmentRun();

// The contrast of two colours as the accessibility guidelines (WCAG) measure
// it: from 1 (the same) to 21 (black on white). Text reads well from 4.5.
inline constexpr double kReadableContrast = 4.5;
double contrastRatio(const QColor& a, const QColor& b);

// The colour for text on the windows' fixed white: the desktop's own `ink`
// where it reads well there, black where it does not (the light text of a
// dark desktop would vanish).
QColor readableOnWhite(const QColor& ink);

// The program's name and version, which screen readers announce, and its
// desktop entry. On X11 the name is also the window class (WM_CLASS) that
// the desktop entry's StartupWMClass names.
void setProgramIdentity();
