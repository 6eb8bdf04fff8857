#include "Main.h"

#include "base/RandomDraw.h"
#include "base/Twips.h"
#include "base/UrlOpener.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>

namespace
{

// Frames, check boxes, option buttons and labels take the skin's colour;
// lists, buttons and text boxes keep theirs.
bool takesSkinColour(const QWidget* widget)
{
    return qobject_cast<const QGroupBox*>(widget) || qobject_cast<const QCheckBox*>(widget) ||
           qobject_cast<const QRadioButton*>(widget) || qobject_cast<const QLabel*>(widget);
}

void paintBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

void CenterForm(QWidget* window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!window || !screen)
        return;
    const double dpi = usableDpi(screen->logicalDotsPerInch());
    const QRect area = screen->geometry();
    const QSize outer = window->frameGeometry().size();
    const double left =
        centeredPosition(pixelsToTwips(area.width(), dpi), pixelsToTwips(outer.width(), dpi));
    const double top =
        centeredPosition(pixelsToTwips(area.height(), dpi), pixelsToTwips(outer.height(), dpi));
    window->move(area.x() + twipsToPixels(left, dpi), area.y() + twipsToPixels(top, dpi));
}

QString skinFilePath()
{
    return programFolder() + kSkinRelativePath;
}

void ApplySkin(QWidget* mainWindow)
{
    const QString path = skinFilePath();
    const QFileInfo skin(path);
    // Only a plain, visible file counts; a folder of that name does not.
    if (!mainWindow || !skin.isFile() || skin.isHidden())
        return;

    const QColor buttonFace = QGuiApplication::palette().color(QPalette::Button);
    paintBackground(mainWindow, buttonFace);
    const QList<QWidget*> children = mainWindow->findChildren<QWidget*>();
    for (QWidget* child : children) {
        // Only the main window's own controls: a window of its own keeps its
        // colours.
        if (child->window() == mainWindow && takesSkinColour(child))
            paintBackground(child, buttonFace);
    }

    // A sheet that cannot be read leaves the window as it is, without a word.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString sheet = QString::fromUtf8(file.readAll());
    if (!sheet.trimmed().isEmpty())
        mainWindow->setStyleSheet(sheet);
}

void OpenHomePageAtRandom()
{
    if (RandomDraw::current().drawOneToHundred() == kHomePageDraw)
        UrlOpener::current().openUrl(QUrl(kHomePageAddress));
}

bool IsDevelopmentRun()
{
#ifdef QUILLON_DEVELOPMENT_RUN
    return true;
#else
    return false;
#endif
}
