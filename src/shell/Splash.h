#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

// The start-up picture: the first file of the Splash folder in the program's
// folder, framed by a one-pixel line, with a strip below it holding the
// "Hide this at next startup" check box. Shown for four seconds.
class Splash : public QWidget
{
    Q_OBJECT
public:
    // Where everything goes for a picture of the given size, all in twips.
    struct Layout {
        int width, height;         // the window
        int imageHeight;           // the picture's control, with the strip
        int checkTop;              // the check box
        int rightLine, bottomLine; // the right and bottom border lines
    };
    static Layout layoutFor(int pictureWidthTwips, int pictureHeightTwips);
    static constexpr int kStripTwips = 300;
    static constexpr int kCheckLeft = 120, kCheckWidth = 4215, kCheckHeight = 375;

    explicit Splash(QWidget* parent = nullptr);

    // Shows the splash if the settings and the picture folder allow it,
    // waits, hides it and returns.
    void SplashShow();
    // The picture that would be shown, or the empty text.
    static QString picturePath();

    QCheckBox* check() const { return m_check; }

private:
    void Check1_Click(bool checked);
    bool showPicture(const QString& path);
    void placeLine(QWidget* line, int left, int top, int width, int height);

    QLabel* m_image;
    QCheckBox* m_check;
    QWidget* m_lines[4];
};
