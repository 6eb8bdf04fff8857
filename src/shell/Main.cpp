#include "Main.h"

#include "UrlOpener.h"
#include "base/RandomDraw.h"
#include "base/Twips.h"

#include <QAbstractItemView>
#include <QBasicTimer>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <optional>

namespace
{

// Frames, check boxes, option buttons and labels take the skin's colour;
// lists, buttons and text boxes keep theirs.
bool takesSkinColour(const QWidget* widget)
{
    return qobject_cast<const QGroupBox*>(widget) || qobject_cast<const QCheckBox*>(widget) ||
           qobject_cast<const QRadioButton*>(widget) || qobject_cast<const QLabel*>(widget);
}

// The background, and the captions in the colour made to go with it: the
// window's own text colour may have been darkened for white.
void paintBackground(QWidget* widget, const QColor& colour, const QColor& ink)
{
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), colour);
    palette.setColor(QPalette::WindowText, ink);
    palette.setColor(QPalette::Text, ink); // frame captions, in some styles
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

double luminance(const QColor& colour)
{
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

// Where a rectangle of `outer` pixels, frame included, sits in the middle of
// the primary screen; none without a screen.
std::optional<QPoint> centredFrame(QSize outer)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    const double dpi = usableDpi(screen->logicalDotsPerInch());
    const QRect area = screen->geometry();
    const double left =
        centeredPosition(pixelsToTwips(area.width(), dpi), pixelsToTwips(outer.width(), dpi));
    const double top =
        centeredPosition(pixelsToTwips(area.height(), dpi), pixelsToTwips(outer.height(), dpi));
    return QPoint(area.x() + twipsToPixels(left, dpi), area.y() + twipsToPixels(top, dpi));
}

void centerOuter(QWidget* window, QSize outer)
{
    if (const auto frame = centredFrame(outer))
        window->move(*frame); // a window's position is that of its frame
}

// A window's size with its frame. Before the window is first shown its frame
// is not in its geometry yet, so the platform is asked for the margins.
QSize outerSize(QWidget* window)
{
    if (!window->isWindow() || window->isVisible())
        return window->frameGeometry().size();
    window->winId(); // the platform window, which knows its frame on most systems
    const QWindow* handle = window->windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    return window->size().grownBy(frame);
}

// Whether the size of the window's frame is known: a window without one, or
// a platform that tells it before the window is shown.
bool frameKnown(const QWidget* window)
{
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return true;
    const QWindow* handle = window->windowHandle();
    return handle && !handle->frameMargins().isNull();
}

// Some window systems add the frame only once the window is on the screen,
// and tell the window nothing but its new margins. From the first show on,
// the frame is looked for every few milliseconds; when it appears the
// window is centred once more with it, and then left where the user puts it.
// Without a frame after a while, or hidden first, nothing is mended.
class RecentreWhenFramed : public QObject
{
public:
    explicit RecentreWhenFramed(QWidget* window)
        : QObject(window), m_window(window), m_outer(outerSize(window))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            m_shownFor.start();
            m_poll.start(kPollMs, this);
            break;
        case QEvent::Move:
        case QEvent::Resize:
            lookForFrame();
            break;
        case QEvent::Hide:
            finish();
            break;
        default:
            break;
        }
        return false;
    }

    void timerEvent(QTimerEvent*) override { lookForFrame(); }

private:
    static constexpr int kPollMs = 20;
    static constexpr int kGiveUpMs = 2000;

    void lookForFrame()
    {
        const QWindow* handle = m_window->windowHandle();
        if (!m_window->isVisible() || !handle)
            return;
        const QMargins frame = handle->frameMargins();
        const QSize outer = m_window->size().grownBy(frame);
        // While the window manager builds the frame, the window is already
        // in it but the frame not yet grown around it: the margins read
        // then are negative, and the frame is not there yet.
        const bool built =
            frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0;
        if (built && outer != m_outer) {
            // Placed by its inside, from the margins just learnt: the
            // widget's own idea of its frame may not have caught up yet.
            if (const auto at = centredFrame(outer))
                m_window->setGeometry(
                    QRect(*at + QPoint(frame.left(), frame.top()), m_window->size()));
            finish();
        } else if (m_shownFor.isValid() && m_shownFor.hasExpired(kGiveUpMs)) {
            finish();
        }
    }

    void finish()
    {
        m_poll.stop();
        m_window->removeEventFilter(this);
        deleteLater();
    }

    QWidget* m_window;
    QSize m_outer;
    QBasicTimer m_poll;
    QElapsedTimer m_shownFor;
};

} // namespace

void CenterForm(QWidget* window)
{
    if (!window)
        return;
    centerOuter(window, outerSize(window));
    if (window->isWindow() && !window->isVisible() && !frameKnown(window))
        new RecentreWhenFramed(window);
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
    const QColor buttonText = QGuiApplication::palette().color(QPalette::ButtonText);
    paintBackground(mainWindow, buttonFace, buttonText);
    const QList<QWidget*> children = mainWindow->findChildren<QWidget*>();
    for (QWidget* child : children) {
        // Only the main window's own controls: a window of its own keeps its
        // colours.
        if (child->window() == mainWindow && takesSkinColour(child))
            paintBackground(child, buttonFace, buttonText);
    }
    // The lists keep the system's window text on its window background,
    // which the captions' colours around them would otherwise replace.
    for (QAbstractItemView* list : mainWindow->findChildren<QAbstractItemView*>()) {
        QPalette palette = list->palette();
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::Base})
            palette.setColor(role, QGuiApplication::palette().color(role));
        list->setPalette(palette);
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

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOnWhite(const QColor& ink)
{
    return contrastRatio(ink, Qt::white) >= kReadableContrast ? ink : QColor(Qt::black);
}

void setProgramIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quillon"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLON_VERSION));
    // Lets Wayland match the window with its desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.tarnwick.Quillon"));
}
