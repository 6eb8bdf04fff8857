/*
 * Builds the start-up splash and runs its single showing. SplashShow checks the stored hide choice
 * and picks the first file of the Splash folder. Only when that file decodes as an image does it
 * size the window around it, centre it, wait and hide it. The constructor gives each control its
 * starting twip geometry; showPicture redoes the sizes from the picture's pixels through
 * layoutFor.
 */
#include "Splash.h"

#include "Main.h"
#include "WindowAccessible.h"
#include "base/Dialogs.h"
#include "base/Settings.h"
#include "base/Twips.h"
#include "base/WaitSeconds.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QImageReader>
#include <QLabel>
#include <QLocale>

namespace
{

// The stored choice: any number but 0 hides the splash. A text that is no
// number at all counts as 0, so a damaged setting never hides it for good.
bool splashWanted()
{
    // A missing setting reads as "0", so a first start shows the splash.
    const QString stored =
        GetSetting(kSettingsApp, kSettingsSection, kShowAgainKey, QStringLiteral("0")).trimmed();
    bool ok = false;
    // When the user's locale cannot read the text, the C locale is tried next.
    double value = QLocale().toDouble(stored, &ok);
    if (!ok)
        value = QLocale::c().toDouble(stored, &ok);
    return !ok || value == 0;
}

} // namespace

Splash::Layout Splash::layoutFor(int pictureWidthTwips, int pictureHeightTwips)
{
    Layout layout{};
    // A 1500 x 900 twip picture gives a 1500 x 1200 window, the check box top at 1200 - 375 - 20 =
    // 805, and border lines at 1490 and 1190.
    layout.imageHeight = pictureHeightTwips + kStripTwips;
    layout.width = pictureWidthTwips;
    layout.height = layout.imageHeight;
    layout.checkTop = layout.imageHeight - kCheckHeight - 20;
    layout.rightLine = layout.width - 10;
    layout.bottomLine = layout.height - 10;
    return layout;
}

Splash::Splash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_image(new QLabel(this)),
      m_check(new QCheckBox(QStringLiteral("Hide this at next startup"), this))
{
    setWindowTitle(QStringLiteral("Form2"));
    setAutoFillBackground(true);
    // The border lines keep the desktop's window-text colour; the check
    // box's caption must read on the white.
    const QColor lineInk = palette().color(QPalette::WindowText);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, readableOnWhite(lineInk));
    setPalette(white);

    QFont font(QStringLiteral("Arial"), 9);
    font.setBold(true);
    m_check->setFont(font);
    // These are starting positions only; showPicture moves the check box and resizes the label
    // once a picture loads.
    m_check->setGeometry(twipsRect(kCheckLeft, 1200, kCheckWidth, kCheckHeight, logicalDpiY()));
    m_image->setGeometry(twipsRect(120, 240, 1215, 855, logicalDpiY()));
    m_image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_image->setAccessibleName(QStringLiteral("Start-up picture"));
    // The four lines are placed only in showPicture; as decoration they stay out of the
    // screen-reader tree.
    for (QWidget*& line : m_lines) {
        line = new QWidget(this);
        line->setAutoFillBackground(true);
        QPalette ink = line->palette();
        ink.setColor(QPalette::Window, lineInk);
        line->setPalette(ink);
        WindowAccessible::markDecoration(line);
    }
    connect(m_check, &QCheckBox::clicked, this, &Splash::Check1_Click);
}

QString Splash::picturePath()
{
    // The first regular, visible file in the folder's own order.
    const QString folder = programFolder() + QStringLiteral("/Splash");
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().isFile() && !it.fileInfo().isHidden())
            return folder + QLatin1Char('/') + it.fileName();
    }
    return {};
}

void Splash::SplashShow()
{
    // Each failed check returns before show(), so a hide choice, an empty folder or an undecodable
    // file leaves the screen untouched.
    if (!splashWanted())
        return;
    const QString path = picturePath();
    if (path.isEmpty() || !FileExists(path))
        return;
    if (!showPicture(path))
        return;
    show();
    CenterForm(this);
    WaitSeconds(IsDevelopmentRun() ? 0.4 : 4.0);
    hide();
}

bool Splash::showPicture(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        return false; // not a picture we can read: no splash
    setWindowTitle(Dialogs::kProgramTitle);
    const double dpi = logicalDpiY();
    // At 96 DPI a 200 x 150 pixel picture becomes 3000 x 2250 twips, and 2550 twips with the
    // strip, giving a 200 x 170 pixel window.
    const auto toTwips = [dpi](int pixels) { return static_cast<int>(pixelsToTwips(pixels, dpi)); };
    const Layout layout = layoutFor(toTwips(picture.width()), toTwips(picture.height()));

    m_image->setPixmap(QPixmap::fromImage(picture));
    // The label keeps the picture's own pixel width, so rounding through twips cannot crop it.
    m_image->setGeometry(0, 0, picture.width(), twipsToPixels(layout.imageHeight, dpi));
    setFixedSize(twipsToPixels(layout.width, dpi), twipsToPixels(layout.height, dpi));
    m_check->move(twipsToPixels(kCheckLeft, dpi), twipsToPixels(layout.checkTop, dpi));
    const int onePixel = 1;
    placeLine(m_lines[0], 0, 0, onePixel, height());
    placeLine(m_lines[1], 0, 0, width(), onePixel);
    placeLine(m_lines[2], twipsToPixels(layout.rightLine, dpi), 0, onePixel, height());
    placeLine(m_lines[3], 0, twipsToPixels(layout.bottomLine, dpi), width(), onePixel);
    return true;
}

void Splash::placeLine(QWidget* line, int left, int top, int width, int height)
{
    line->setGeometry(left, top, width, height);
    // Raised so that the lines are drawn above the picture's label, which covers the window's
    // top-left corner.
    line->raise();
}

void Splash::Check1_Click(bool checked)
{
    // Written on every click; splashWanted reads it back at the next start.
    SaveSetting(kSettingsApp, kSettingsSection, kShowAgainKey,
                checked ? QStringLiteral("1") : QStringLiteral("0"));
}
