// Every caption of the main window and the splash reads, whatever the
// desktop's colours: measured from the pixels the user sees.
#include "WindowTestHelpers.h"
#include "lists/AddressList.h"
#include "shell/AddressListView.h"
#include "shell/Splash.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace
{

struct Desktop {
    QString style;
    QColor window, windowText, base, text, button, buttonText;
};

QPalette paletteOf(const Desktop& desktop)
{
    QPalette palette = QStyleFactory::create(desktop.style)->standardPalette();
    palette.setColor(QPalette::Window, desktop.window);
    palette.setColor(QPalette::WindowText, desktop.windowText);
    palette.setColor(QPalette::Base, desktop.base);
    palette.setColor(QPalette::AlternateBase, desktop.base);
    palette.setColor(QPalette::Text, desktop.text);
    palette.setColor(QPalette::Button, desktop.button);
    palette.setColor(QPalette::ButtonText, desktop.buttonText);
    palette.setColor(QPalette::Light, desktop.button.lighter(150));
    palette.setColor(QPalette::Midlight, desktop.button.lighter(120));
    palette.setColor(QPalette::Mid, desktop.button.darker(130));
    palette.setColor(QPalette::Dark, desktop.button.darker(150));
    return palette;
}

// The caption's contrast in `shown`: its background is the commonest colour
// in `area`, its ink the colour that stands out most from that.
double captionContrast(const QImage& shown, const QRect& area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[shown.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most)
            most = it.value(), background = it.key();
    }
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrastRatio(QColor(it.key()), QColor(background)));
    return best;
}

// Where a text of `text` stands in `widget` when drawn from `origin`,
// in the coordinates of `top`.
QRect textArea(const QWidget* widget, const QWidget* top, QPoint origin, const QString& text)
{
    const QFontMetrics metrics = widget->fontMetrics();
    const QRect area(origin, QSize(metrics.horizontalAdvance(text), metrics.height()));
    return QRect(widget->mapTo(top, area.topLeft()), area.size()) & top->rect();
}

QRect centredText(const QAbstractButton* button, const QWidget* top)
{
    const QSize size = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    const QRect area = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, button->rect());
    return textArea(button, top, area.topLeft(), button->text());
}

QRect frameCaption(const QGroupBox* frame, const QWidget* top)
{
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.lineWidth = 1;
    option.textAlignment = frame->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, frame);
    return textArea(frame, top, label.topLeft(), frame->title());
}

QRect checkCaption(const QCheckBox* check, const QWidget* top)
{
    QStyleOptionButton option;
    option.initFrom(check);
    option.text = check->text();
    const QRect contents =
        check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
    const int height = check->fontMetrics().height();
    return textArea(check, top, {contents.left(), contents.center().y() - height / 2},
                    check->text());
}

} // namespace

Q_DECLARE_METATYPE(Desktop)

class TestContrast : public QObject
{
    Q_OBJECT
private slots:
    void everyCaptionReads_data();
    void everyCaptionReads();
};

void TestContrast::everyCaptionReads_data()
{
    QTest::addColumn<Desktop>("desktop");
    QTest::addColumn<bool>("skin");
    QTest::addColumn<bool>("light"); // the desktop's own colours read on white
    const Desktop light{"Fusion", "#efefef", "#000000", "#ffffff", "#000000", "#efefef", "#000000"};
    const Desktop darkFusion{"Fusion",  "#353535", "#ffffff", "#2a2a2a",
                             "#ffffff", "#353535", "#ffffff"};
    // Light grey text, as a dark GTK theme gives it.
    const Desktop darkStyle{"Windows", "#353535", "#eeeeec", "#2d2d2d",
                            "#eeeeec", "#373737", "#eeeeec"};
    const Desktop highContrast{"Windows", "#000000", "#ffffff", "#000000",
                               "#ffff00", "#000000", "#ffff00"};
    QTest::newRow("light") << light << false << true;
    QTest::newRow("dark Fusion") << darkFusion << false << false;
    QTest::newRow("dark style") << darkStyle << false << false;
    QTest::newRow("high contrast") << highContrast << false << false;
    QTest::newRow("sample skin, light") << light << true << true;
    QTest::newRow("sample skin, dark") << darkFusion << true << false;
    QTest::newRow("sample skin, high contrast") << highContrast << true << false;
}

void TestContrast::everyCaptionReads()
{
    QFETCH(Desktop, desktop);
    QFETCH(bool, skin);
    QFETCH(bool, light);
    const QString styleBefore = QApplication::style()->name();
    const auto restore = qScopeGuard([&] {
        QApplication::setStyle(styleBefore);
        QApplication::setPalette(QApplication::style()->standardPalette());
    });
    QApplication::setStyle(desktop.style);
    const QPalette palette = paletteOf(desktop);
    QApplication::setPalette(palette);

    WindowFixture fixture;
    if (skin) {
        QDir().mkpath(fixture.programDir.filePath("x"));
        QVERIFY(QFile::copy(QStringLiteral(QUILLON_SAMPLE_SKIN),
                            fixture.programDir.filePath("x/o.cjs")));
    }
    Form1 window;
    window.Form_Load();
    for (AddressList* list : {&window.list1(), &window.list2(), &window.list3()})
        list->Append(QStringLiteral("anna@example.com"));
    window.console().appendText(QStringLiteral("Server:  resolver.example\r\n"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage shown = window.grab().toImage();

    QList<std::pair<QString, QRect>> captions;
    for (QPushButton* push : window.findChildren<QPushButton*>())
        captions.append({push->objectName(), centredText(push, &window)});
    for (QGroupBox* frame : window.findChildren<QGroupBox*>())
        captions.append({frame->objectName(), frameCaption(frame, &window)});
    for (AddressListView* view : window.findChildren<AddressListView*>()) {
        const QString caption = view->list()->caption();
        const int section = view->header()->sectionViewportPosition(0);
        const QRect header = textArea(
            view->header()->viewport(), &window,
            {section + 4, (view->header()->height() - view->header()->fontMetrics().height()) / 2},
            caption);
        captions.append({view->objectName() + " header", header});
        const QRect cell = view->visualRect(view->list()->index(0));
        captions.append({view->objectName() + " item",
                         textArea(view->viewport(), &window, cell.topLeft() + QPoint(2, 0),
                                  "anna@example.com")});
    }
    captions.append({"Text1", textArea(&window.waitBox(), &window, {4, 3}, "22")});
    captions.append({"RichTextBox1", textArea(window.console().viewport(), &window, {2, 1},
                                              "Server:  resolver.example")});
    QStringList unreadable;
    const auto measure = [&](const QString& name, const QImage& image, const QRect& area) {
        QVERIFY2(area.width() > 8 && area.height() > 8, qPrintable(name));
        const double contrast = captionContrast(image, area);
        if (contrast < kReadableContrast)
            unreadable << QStringLiteral("%1 %2:1").arg(name).arg(contrast, 0, 'f', 2);
    };
    for (const auto& [name, area] : captions)
        measure(name, shown, area);
    // The splash's check box, on the splash's white.
    Splash& splash = window.splash();
    measure("Check1", splash.grab().toImage(), checkCaption(splash.check(), &splash));
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(", ")));

    // Where the desktop's own colours read on white, they stay.
    if (light && !skin) {
        QCOMPARE(button(window, "PushButton4")->palette().color(QPalette::ButtonText),
                 desktop.buttonText);
        QCOMPARE(window.palette().color(QPalette::WindowText), desktop.windowText);
    }
}

QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
