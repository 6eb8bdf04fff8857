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

// The caption's contrast in `shown`: its background is the commonest colour
// in `area`, its ink the colour that stands out most from that.
double captionContrast(const QImage& shown, const QRect& area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[shown.pixel(x, y)];
    const QColor background(
        std::max_element(counts.keyValueBegin(), counts.keyValueEnd(), [](auto a, auto b) {
            return a.second < b.second;
        })->first);
    double best = 1;
    for (auto it = counts.keyBegin(); it != counts.keyEnd(); ++it)
        best = std::max(best, contrastRatio(QColor(*it), background));
    return best;
}

// `area` of `widget` in the coordinates of `top`.
QRect within(const QWidget* widget, const QWidget* top, const QRect& area)
{
    return QRect(widget->mapTo(top, area.topLeft()), area.size());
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
    QTest::addColumn<QString>("skin");  // none, the sample, or an empty sheet
    QTest::addColumn<bool>("light");    // the desktop's own colours read on white
    QTest::addColumn<bool>("switched"); // to these colours once the window is up
    const Desktop light{"Fusion", "#efefef", "#000000", "#ffffff", "#000000", "#efefef", "#000000"};
    const Desktop darkFusion{"Fusion",  "#353535", "#ffffff", "#2a2a2a",
                             "#ffffff", "#353535", "#ffffff"};
    // Light grey text, as a dark GTK theme gives it.
    const Desktop darkStyle{"Windows", "#353535", "#eeeeec", "#2d2d2d",
                            "#eeeeec", "#373737", "#eeeeec"};
    const Desktop highContrast{"Windows", "#000000", "#ffffff", "#000000",
                               "#ffff00", "#000000", "#ffff00"};
    QTest::newRow("light") << light << "" << true << false;
    QTest::newRow("dark Fusion") << darkFusion << "" << false << false;
    QTest::newRow("dark style") << darkStyle << "" << false << false;
    QTest::newRow("high contrast") << highContrast << "" << false << false;
    QTest::newRow("sample skin, light") << light << "sample" << true << false;
    QTest::newRow("sample skin, dark") << darkFusion << "sample" << false << false;
    QTest::newRow("sample skin, high contrast") << highContrast << "sample" << false << false;
    // Window text of its own colour: the lists keep it under the skin.
    const Desktop blueText{"Fusion",  "#efefef", "#000000", "#ffffff",
                           "#00007f", "#efefef", "#000000"};
    QTest::newRow("empty skin, blue window text") << blueText << "empty" << true << false;
    QTest::newRow("dark after the start") << darkFusion << "" << false << true;
}

void TestContrast::everyCaptionReads()
{
    QFETCH(Desktop, desktop);
    QFETCH(QString, skin);
    QFETCH(bool, light);
    QFETCH(bool, switched);
    const QString styleBefore = QApplication::style()->name();
    const auto restore = qScopeGuard([&] {
        QApplication::setStyle(styleBefore);
        QApplication::setPalette(QApplication::style()->standardPalette());
    });
    QApplication::setStyle(desktop.style);
    QPalette palette(desktop.button, desktop.window);
    palette.setColor(QPalette::WindowText, desktop.windowText);
    palette.setColor(QPalette::Base, desktop.base);
    palette.setColor(QPalette::Text, desktop.text);
    palette.setColor(QPalette::ButtonText, desktop.buttonText);
    if (!switched)
        QApplication::setPalette(palette);

    WindowFixture fixture;
    if (!skin.isEmpty()) {
        QDir().mkpath(fixture.programDir.filePath("x"));
        QFile sheet(fixture.programDir.filePath("x/o.cjs"));
        QVERIFY(skin == "sample"
                    ? QFile::copy(QStringLiteral(QUILLON_SAMPLE_SKIN), sheet.fileName())
                    : sheet.open(QIODevice::WriteOnly));
    }
    Form1 window;
    window.Form_Load();
    for (AddressList* list : {&window.list1(), &window.list2(), &window.list3()})
        list->Append(QStringLiteral("anna@example.com"));
    window.console().appendText(QStringLiteral("Server:  resolver.example\r\n"));
    if (switched)
        QApplication::setPalette(palette);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage shown = window.grab().toImage();

    // Inside each button's bevel, each frame's caption, the list items,
    // the wait box's frame and the console pane.
    QList<std::pair<QString, QRect>> captions;
    for (QPushButton* push : window.findChildren<QPushButton*>())
        captions.append(
            {push->objectName(), within(push, &window, push->rect() - QMargins(4, 4, 4, 4))});
    for (QGroupBox* frame : window.findChildren<QGroupBox*>()) {
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect label = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, frame);
        captions.append({frame->objectName(), within(frame, &window, label)});
    }
    for (AddressListView* view : window.findChildren<AddressListView*>())
        captions.append({view->objectName(), within(view->viewport(), &window,
                                                    view->visualRect(view->list()->index(0)))});
    captions.append({"Text1", within(&window.waitBox(), &window,
                                     window.waitBox().rect() - QMargins(3, 3, 3, 3))});
    captions.append({"RichTextBox1", within(window.console().viewport(), &window,
                                            window.console().viewport()->rect())});
    QStringList unreadable;
    const auto measure = [&](const QString& name, const QImage& image, const QRect& area) {
        const double contrast = captionContrast(image, area);
        if (contrast < kReadableContrast)
            unreadable << QStringLiteral("%1 %2:1").arg(name).arg(contrast, 0, 'f', 2);
    };
    for (const auto& [name, area] : captions)
        measure(name, shown, area);
    // The splash's check box, on the splash's white.
    Splash& splash = window.splash();
    QStyleOptionButton option;
    option.initFrom(splash.check());
    option.text = splash.check()->text();
    const QRect check =
        splash.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, splash.check());
    measure("Check1", splash.grab().toImage(), within(splash.check(), &splash, check));
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(", ")));

    // The list items are in the system's window text, unless the skin's
    // sheet gives them a colour of its own.
    if (skin != "sample")
        for (AddressListView* view : window.findChildren<AddressListView*>())
            QCOMPARE(view->palette().color(QPalette::Text), desktop.text);
    // Where the desktop's own colours read on white, they stay.
    if (light && skin.isEmpty()) {
        QCOMPARE(button(window, "PushButton4")->palette().color(QPalette::ButtonText),
                 desktop.buttonText);
        QCOMPARE(window.palette().color(QPalette::WindowText), desktop.windowText);
    }
}

QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
