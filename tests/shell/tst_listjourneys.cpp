// Whole journeys through the window: fill the list from files, by hand and
// from the samples, validate, save both results and load them back.
#include "WindowTestHelpers.h"
#include "lists/AddressList.h"

#include <QFile>

namespace
{

// "zoë" as a list file holds it: in the ANSI code page on Windows, UTF-8 elsewhere.
#ifdef Q_OS_WIN
const QByteArray kZoe("zo\xeb");
#else
const QByteArray kZoe("zo\xc3\xab");
#endif

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestListJourneys : public QObject
{
    Q_OBJECT
private slots:
    void loadValidateSaveAndLoadBack();
    void samplesComeOutAsPromised();
};

void TestListJourneys::loadValidateSaveAndLoadBack()
{
    RunFixture f;
    Form1& window = f.window;
    QTemporaryDir files;
    const QString first = files.filePath("first.txt"), second = files.filePath("second list");
    writeAll(first, "anna@good.test\r\n  padded@good.test\r\n\r\nbad@bad.test\r\n");
    writeAll(second, kZoe + "@good.test\nno-at-sign\n");

    // Two files in the dialog's order, one of them missing in between.
    f.dialogs.openResults << QStringList{first, files.filePath("missing.txt"), second};
    click(window, "PushButton3");
    QCOMPARE(f.dialogs.messages(), QStringList{"File not found"});
    f.dialogs.inputs << "typed@good.test";
    click(window, "PushButton5");
    const QStringList expected{"anna@good.test",     "  padded@good.test", "", "bad@bad.test",
                               "zo\u00eb@good.test", "no-at-sign",         "", "typed@good.test"};
    QCOMPARE(window.list1().items(), expected);

    click(window, "PushButton4");
    QCOMPARE(window.list2().items(), QStringList({"anna@good.test", "  padded@good.test",
                                                  "zo\u00eb@good.test", "typed@good.test"}));
    QCOMPARE(window.list3().items(), QStringList({"", "bad@bad.test", "no-at-sign", ""}));

    // The valid list to a new name without extension: no question asked.
    const QString valid = files.filePath("valid");
    f.dialogs.saveResults << valid;
    click(window, "PushButton6");
    QCOMPARE(readAll(valid), "anna@good.test\r\n  padded@good.test\r\n" + kZoe +
                                 "@good.test\r\ntyped@good.test\r\n");
    // The invalid list over an existing file: asked first; No keeps it, Yes replaces it.
    const QString invalid = files.filePath("invalid.txt");
    writeAll(invalid, "keep me");
    f.dialogs.saveResults << invalid << invalid;
    f.dialogs.answers << Dialogs::Answer::No << Dialogs::Answer::Yes;
    click(window, "PushButton1");
    QCOMPARE(readAll(invalid), QByteArray("keep me"));
    click(window, "PushButton1");
    QCOMPARE(readAll(invalid), QByteArray("\r\nbad@bad.test\r\nno-at-sign\r\n\r\n"));
    const QString question = "Are you sure you wish to overwrite " + invalid + " ?";
    QCOMPARE(f.dialogs.messages(), QStringList({"File not found", "Done.", question, question}));
    QCOMPARE(f.dialogs.shown.last().buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(f.dialogs.shown.last().title, QStringLiteral("Quillon"));

    // Loading a saved list back gives the same items.
    click(window, "PushButton11");
    f.dialogs.openResults << QStringList{valid} << QStringList{invalid};
    click(window, "PushButton3");
    click(window, "PushButton3");
    QCOMPARE(window.list1().items(), window.list2().items() + window.list3().items());
    QCOMPARE(window.pointer(), PointerSetting::Default);
}

void TestListJourneys::samplesComeOutAsPromised()
{
    RunFixture f(QStringLiteral("GMAIL.COM"));
    Form1& window = f.window;
    click(window, "PushButton7");
    click(window, "PushButton7");
    QCOMPARE(window.list1().Count(), 6);
    QCOMPARE(window.list1().items().mid(0, 3), window.list1().items().mid(3));
    click(window, "PushButton4");
    QCOMPARE(window.list2().Count(), 4);
    QCOMPARE(window.list3().Count(), 2);
    QVERIFY(!window.list3().Text(1).section('@', 1).contains('.'));
    QCOMPARE(f.dialogs.messages(), QStringList{"Done."});
}

QTEST_MAIN(TestListJourneys)
#include "tst_listjourneys.moc"
