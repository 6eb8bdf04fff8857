#include "TestEnvironment.h"
#include "base/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

// The test binary doubles as a second program using the store:
//   --child get KEY        prints the stored value as hex-encoded UTF-8
//   --child save KEY HEX   stores the value and ends at once, skipping all
//                          clean-up, as a program that is killed would
int runChild(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[2] == "get") {
        const QString value = GetSetting(kSettingsApp, kSettingsSection, args[3], "<absent>");
        std::fputs(value.toUtf8().toHex().constData(), stdout);
        std::fflush(stdout);
        return 0;
    }
    if (args.size() >= 5 && args[2] == "save") {
        SaveSetting(kSettingsApp, kSettingsSection, args[3],
                    QString::fromUtf8(QByteArray::fromHex(args[4].toLatin1())));
        std::_Exit(0);
    }
    return 2;
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempSettings> m_store;

    QString storeFile() const { return settingsLocation(kSettingsApp); }

    // Runs the second program with its settings under our temporary folder.
    QString child(const QStringList& args)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", m_store->path());
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(), QStringList{"--child"} + args);
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return "<child failed>";
        return QString::fromUtf8(QByteArray::fromHex(process.readAllStandardOutput()));
    }

    void writeStoreFile(const QByteArray& contents)
    {
        QDir().mkpath(QFileInfo(storeFile()).path());
        QFile file(storeFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

private slots:
    void init() { m_store = std::make_unique<TempSettings>(); }
    void cleanup() { m_store.reset(); }

    void cleanStoreGivesDefaultsAndStaysEmpty()
    {
        QCOMPARE(GetSetting(kSettingsApp, kSettingsSection, kWaitKey, "2"), QString("2"));
        QCOMPARE(GetSetting(kSettingsApp, kSettingsSection, kShowAgainKey, "0"), QString("0"));
        QCOMPARE(GetSetting("Nobody", "Nothing", kWaitKey, "2"), QString("2"));
        // Reading never creates anything.
        QVERIFY(QDir(m_store->path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    }

    void storeLivesAtTheUsualPlace()
    {
        QCOMPARE(storeFile(), m_store->path() + "/Tarnwick/Quillon.conf");
        // A second program that knows only the platform's settings folder
        // writes the same file, under the section Quillon.
        QCOMPARE(child({"save", kWaitKey, QByteArray("7.5").toHex()}), QString());
        QSettings raw(m_store->path() + "/Tarnwick/Quillon.conf", QSettings::IniFormat);
        QCOMPARE(raw.value("Quillon/Wait").toString(), QString("7.5"));
        QCOMPARE(GetSetting(kSettingsApp, kSettingsSection, kWaitKey, "2"), QString("7.5"));
    }

    void valuesKeptExactly_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << QString();
        QTest::newRow("letters") << "abc";
        QTest::newRow("decimal comma") << "1,5";
        QTest::newRow("blanks around") << " 2 ";
        QTest::newRow("unicode") << QString::fromUtf8("Zeit: 2 Sekunden ✓ 秒 😀");
        QTest::newRow("ini punctuation") << "a;b#c=d [Quillon] \"q\" back\\slash";
        QTest::newRow("looks like a typed value") << "@Variant(abc)";
        QTest::newRow("10000 characters") << QString(10000, 'x');
    }
    void valuesKeptExactly()
    {
        QFETCH(QString, value);
        SaveSetting(kSettingsApp, kSettingsSection, kWaitKey, "old");
        SaveSetting(kSettingsApp, kSettingsSection, kWaitKey, value);
        QCOMPARE(GetSetting(kSettingsApp, kSettingsSection, kWaitKey, "2"), value);
        QSettings fresh(storeFile(), QSettings::IniFormat);
        QCOMPARE(fresh.value("Quillon/Wait").toString(), value);
        QCOMPARE(child({"get", kWaitKey}), value);
    }

    void keysAreIndependent()
    {
        SaveSetting(kSettingsApp, kSettingsSection, kShowAgainKey, "1");
        QCOMPARE(GetSetting(kSettingsApp, kSettingsSection, kWaitKey, "2"), QString("2"));
        QCOMPARE(child({"get", kShowAgainKey}), QString("1"));
        QCOMPARE(child({"get", kWaitKey}), QString("<absent>"));
    }

    void fileContentsRead_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("wait");
        QTest::addColumn<QString>("showAgain");
        QTest::newRow("empty file") << QByteArray() << "2"
                                    << "0";
        QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe\x01[\x80\n\xff\xfe", 10) << "2"
                                        << "0";
        QTest::newRow("keys without values") << QByteArray("[Quillon]\nWait\nShowAgain\n") << "2"
                                             << "0";
        QTest::newRow("other section") << QByteArray("[Other]\nWait=9\nShowAgain=1\n") << "2"
                                       << "0";
        QTest::newRow("hand-edited") << QByteArray("[Quillon]\nWait=abc\nShowAgain=-1\n") << "abc"
                                     << "-1";
        QTest::newRow("hand-edited comma") << QByteArray("[Quillon]\nWait=1,5\n") << "1,5"
                                           << "0";
    }
    void fileContentsRead()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, wait);
        QFETCH(QString, showAgain);
        writeStoreFile(contents);
        QCOMPARE(GetSetting(kSettingsApp, kSettingsSection, kWaitKey, "2"), wait);
        QCOMPARE(GetSetting(kSettingsApp, kSettingsSection, kShowAgainKey, "0"), showAgain);
    }

    void folderInPlaceOfFileGivesDefaults()
    {
        QVERIFY(QDir().mkpath(storeFile()));
        SaveSetting(kSettingsApp, kSettingsSection, kWaitKey, "5"); // refused, quietly
        QCOMPARE(GetSetting(kSettingsApp, kSettingsSection, kWaitKey, "2"), QString("2"));
    }

    void unreadableFileGivesDefaults()
    {
        const QString path = storeFile(); // asked before the file is there
        writeStoreFile("[Quillon]\nWait=9\n");
        QFile(path).setPermissions(QFileDevice::WriteOwner);
        if (QFile(path).open(QIODevice::ReadOnly))
            QSKIP("this user can read any file");
        QCOMPARE(GetSetting(kSettingsApp, kSettingsSection, kWaitKey, "2"), QString("2"));
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings.moc"
