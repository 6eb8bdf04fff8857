// The sample skin and hand pointer that ship with the package, put beside
// the program the way the README tells: both must take effect, quietly.
#include "WindowTestHelpers.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>

namespace
{

// Qt's word on a sheet it could not read.
QStringList g_warnings;
QtMessageHandler g_previousHandler = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("stylesheet"), Qt::CaseInsensitive))
        g_warnings << message;
    g_previousHandler(type, context, message);
}

bool copySample(const QString& from, const QString& to)
{
    return QDir().mkpath(QFileInfo(to).absolutePath()) && QFile::copy(from, to);
}

// Within a little of the expected colour: the raster may round.
bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 8 && qAbs(a.green() - b.green()) < 8 &&
           qAbs(a.blue() - b.blue()) < 8;
}

} // namespace

class TestSamples : public QObject
{
    Q_OBJECT

private slots:
    void init() { g_warnings.clear(); }
    void samplesBesideTheProgramTakeEffect();
};

void TestSamples::samplesBesideTheProgramTakeEffect()
{
    WindowFixture fixture;
    const QDir folder(fixture.programDir.path());
    QVERIFY(copySample(QStringLiteral(QUILLON_SAMPLE_CURSOR), folder.filePath("HAND-M.CUR")));
    QVERIFY(copySample(QStringLiteral(QUILLON_SAMPLE_SKIN), folder.filePath("x/o.cjs")));

    g_previousHandler = qInstallMessageHandler(collectWarnings);
    Form1 window;
    window.Form_Load();
    window.show();
    const bool exposed = QTest::qWaitForWindowExposed(&window);
    QPushButton* start = button(window, "PushButton4");
    const QImage face = start->grab().toImage();
    qInstallMessageHandler(g_previousHandler);
    QVERIFY(exposed);

    // A sheet Qt cannot read is dropped with no more than a warning.
    QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join('\n')));
    QVERIFY(!window.styleSheet().isEmpty());
    // Left of the caption the button shows the skin's own colour.
    QVERIFY(near(face.pixelColor(8, face.height() / 2), QColor(0x2f, 0x5d, 0x8a)));

    // The pointer: a drawing with see-through surroundings, pointing with
    // its hot spot on the hand itself.
    QVERIFY(window.hasCustomPointer());
    window.setPointer(PointerSetting::Custom);
    const QCursor hand = window.cursor();
    QCOMPARE(hand.shape(), Qt::BitmapCursor);
    const QImage image = hand.pixmap().toImage();
    QCOMPARE(image.size(), QSize(32, 32));
    QVERIFY(image.rect().contains(hand.hotSpot()));
    QCOMPARE(image.pixelColor(hand.hotSpot()).alpha(), 255);
    QCOMPARE(image.pixelColor(31, 31).alpha(), 0);
    QCOMPARE(image.pixelColor(31, 0).alpha(), 0);
}

QTEST_MAIN(TestSamples)
#include "tst_samples.moc"
