/*
 * Tests GetSetting and SaveSetting against a fresh temporary store for each test. On Windows the
 * store is a registry key under a test root; elsewhere it is an INI file under the test's config
 * folder. The same binary, started with --child, acts as a second program, so values are checked
 * across processes. That includes a child that exits right after saving, without any clean-up.
 * storedValue reads the raw store directly, bypassing Settings, to confirm how values are written.
 * main decides between child mode and the test run.
 */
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

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace
{

// The test binary doubles as a second program using the store:
//   --child get KEY        prints the stored value as hex-encoded UTF-8
//   --child save KEY HEX   stores the value and ends at once, skipping all
//                          clean-up, as a program that is killed would
int runChild(int argc, char** argv)
{
    // The application must exist before arguments() can be read; args[1] is "--child" and args[2]
    // the command.
    QCoreApplication app(argc, argv);
#ifdef Q_OS_WIN
    // The registry root of the test that started us.
    ScopedOverride<QString> root(settingsRegistryRoot(),
                                 qEnvironmentVariable("QUILLON_TEST_SETTINGS_ROOT"));
#endif
    const QStringList args = app.arguments();
    // The value is printed as hex so blanks, line breaks and any Unicode pass through stdout
    // unchanged. "<absent>" marks a key that has no stored value.
    if (args.size() >= 4 && args[2] == "get") {
        const QString value = GetSetting(kSettingsApp, kSettingsSection, args[3], "<absent>");
        std::fputs(value.toUtf8().toHex().constData(), stdout);
        std::fflush(stdout);
        return 0;
    }
    if (args.size() >= 5 && args[2] == "save") {
        SaveSetting(kSettingsApp, kSettingsSection, args[3],
                    QString::fromUtf8(QByteArray::fromHex(args[4].toLatin1())));
        // _Exit skips destructors and atexit handlers, so the test sees the value only if
        // SaveSetting itself put it into the store.
        std::_Exit(0);
    }
    // An unknown command exits with 2, which child() turns into "<child failed>".
    return 2;
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private:
    // Recreated in init and destroyed in cleanup, so no test sees another's values.
    std::unique_ptr<TempSettings> m_store;

    QString storeFile() const { return settingsLocation(kSettingsApp); }

    // Runs the second program with its settings under our temporary folder.
    QString child(const QStringList& args)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // On Unix, QSettings derives its user config folder from XDG_CONFIG_HOME, which points the
        // child at our temporary store.
        env.insert("XDG_CONFIG_HOME", m_store->path());
#ifdef Q_OS_WIN
        env.insert("QUILLON_TEST_SETTINGS_ROOT", m_store->registryRoot());
#endif
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(), QStringList{"--child"} + args);
        // A timeout or non-zero exit gives a marker string that no expected value equals, so the
        // comparison fails visibly.
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return "<child failed>";
        // A save prints nothing, so a successful save yields an empty string.
        return QString::fromUtf8(QByteArray::fromHex(process.readAllStandardOutput()));
    }

#ifdef Q_OS_WIN
    // The program's key under the test's registry root, below HKCU.
    std::wstring registryKey() const
    {
        // section('\\', 1) drops the hive name: "HKEY_CURRENT_USER\\A\\B" becomes "A\\B", relative
        // to HKEY_CURRENT_USER.
        return (m_store->registryRoot().section('\\', 1) + "\\Tarnwick\\Quillon").toStdWString();
    }

    // The value as the system's own registry functions read it; only a
    // string value counts.
    QString storedValue(const QString& key) const
    {
        // The buffer holds 16384 wide characters, but size is counted in bytes, as RegGetValueW
        // expects.
        wchar_t data[16384];
        DWORD size = sizeof data;
        const LSTATUS status =
            RegGetValueW(HKEY_CURRENT_USER, registryKey().c_str(), key.toStdWString().c_str(),
                         RRF_RT_REG_SZ, nullptr, data, &size);
        if (status != ERROR_SUCCESS)
            return QStringLiteral("<no string value: %1>").arg(status);
        // The byte count includes the terminating null: "7.5" is 8 bytes, so 4 wide characters
        // minus 1 gives 3.
        return QString::fromWCharArray(data, int(size / sizeof(wchar_t)) - 1);
    }
#else
    QString storedValue(const QString& key) const
    {
        // The INI file keeps the section as a group, so the key is read as "Quillon/<key>".
        return QSettings(storeFile(), QSettings::IniFormat).value("Quillon/" + key).toString();
    }
#endif

    void writeStoreFile(const QByteArray& contents)
    {
        // The folder may not exist yet in a fresh store, so it is created before the file is
        // opened.
        QDir().mkpath(QFileInfo(storeFile()).path());
        QFile file(storeFile());
        // QVERIFY returns only from this helper; the calling test goes on, and the failure is
        // still recorded.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

private slots:
    void init()
    {
        m_store = std::make_unique<TempSettings>();
    }
    void cleanup()
    {
        m_store.reset();
    }

    void cleanStoreGivesDefaultsAndStaysEmpty()
    {
        QCOMPARE(GetSetting(kSettingsApp, kSettingsSection, kWaitKey, "2"), QString("2"));
        QCOMPARE(GetSetting(kSettingsApp, kSettingsSection, kShowAgainKey, "0"), QString("0"));
        // An unknown app and section also give the default rather than failing.
        QCOMPARE(GetSetting("Nobody", "Nothing", kWaitKey, "2"), QString("2"));
        // Reading never creates anything.
        QVERIFY(QDir(m_store->path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    }

    void storeLivesAtTheUsualPlace()
    {
#ifdef Q_OS_WIN
        QCOMPARE(kSettingsRegistryRoot,
                 QString("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings"));
        // On Windows storeFile reports a registry path: a backslash, the test root, then the
        // program's key.
        QCOMPARE(storeFile(), "\\" + m_store->registryRoot() + "\\Tarnwick");
#else
        QCOMPARE(storeFile(), m_store->path() + "/Tarnwick/Quillon.conf");
#endif
        // A second program that knows only the platform's settings place
        // writes there, under the section Quillon, as text.
        QCOMPARE(child({"save", kWaitKey, QByteArray("7.5").toHex()}), QString());
        QCOMPARE(child({"save", kShowAgainKey, QByteArray("0").toHex()}), QString());
        QCOMPARE(storedValue(kWaitKey), QString("7.5"));
        QCOMPARE(storedValue(kShowAgainKey), QString("0"));
        QCOMPARE(GetSetting(kSettingsApp, kSettingsSection, kWaitKey, "2"), QString("7.5"));
    }

    void valuesKeptExactly_data()
    {
        QTest::addColumn<QString>("value");
        // A null QString must read back equal to itself, not as the default.
        QTest::newRow("empty") << QString();
        QTest::newRow("letters") << "abc";
        QTest::newRow("decimal comma") << "1,5";
        QTest::newRow("blanks around") << " 2 ";
        QTest::newRow("unicode") << QString::fromUtf8("Zeit: 2 Sekunden ✓ 秒 😀");
        QTest::newRow("ini punctuation") << "a;b#c=d [Quillon] \"q\" back\\slash";
        // QSettings' INI format treats "@Variant(" as a typed value, so this text must still come
        // back as plain text.
        QTest::newRow("looks like a typed value") << "@Variant(abc)";
        QTest::newRow("10000 characters") << QString(10000, 'x');
    }
    void valuesKeptExactly()
    {
        QFETCH(QString, value);
        // Writing "old" first makes the second save an overwrite rather than a first write.
        SaveSetting(kSettingsApp, kSettingsSection, kWaitKey, "old");
        SaveSetting(kSettingsApp, kSettingsSection, kWaitKey, value);
        QCOMPARE(GetSetting(kSettingsApp, kSettingsSection, kWaitKey, "2"), value);
        QCOMPARE(storedValue(kWaitKey), value);
        // A separate process must read the same exact value.
        QCOMPARE(child({"get", kWaitKey}), value);
    }

    void keysAreIndependent()
    {
        SaveSetting(kSettingsApp, kSettingsSection, kShowAgainKey, "1");
        QCOMPARE(GetSetting(kSettingsApp, kSettingsSection, kWaitKey, "2"), QString("2"));
        QCOMPARE(child({"get", kShowAgainKey}), QString("1"));
        // The child sees no value for a key that was never written, even though a sibling key
        // exists.
        QCOMPARE(child({"get", kWaitKey}), QString("<absent>"));
    }

#ifdef Q_OS_WIN
    // Values put in the registry by hand or by another program.
    void registryContentsRead_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("wait");
        // Converts UTF-8 to UTF-16 bytes plus a terminating null: "abc" becomes (3 + 1) * 2 = 8
        // bytes.
        auto text = [](const char* s) {
            const QString value = QString::fromUtf8(s);
            return QByteArray(reinterpret_cast<const char*>(value.utf16()), (value.size() + 1) * 2);
        };
        QTest::newRow("text") << "Quillon" << int(REG_SZ) << text("abc") << "abc";
        QTest::newRow("text with a comma") << "Quillon" << int(REG_SZ) << text("1,5") << "1,5";
        QTest::newRow("other section") << "Other" << int(REG_SZ) << text("9") << "2";
        // A non-string value is ignored, and the default "2" comes back.
        QTest::newRow("a number is not text")
            << "Quillon" << int(REG_DWORD) << QByteArray("\x07\0\0\0", 4) << "2";
        // Expandable text is returned unexpanded.
        QTest::newRow("expandable text")
            << "Quillon" << int(REG_EXPAND_SZ) << text("%TEMP%") << "%TEMP%";
    }
    void registryContentsRead()
    {
        QFETCH(QString, key);
        QFETCH(int, type);
        QFETCH(QByteArray, data);
        QFETCH(QString, wait);
        // The key is built under the test root, with the row's key playing the part of the
        // section.
        const std::wstring path =
            (m_store->registryRoot().section('\\', 1) + "\\Tarnwick\\" + key).toStdWString();
        QCOMPARE(RegSetKeyValueW(HKEY_CURRENT_USER, path.c_str(), L"Wait", DWORD(type),
                                 data.constData(), DWORD(data.size())),
                 ERROR_SUCCESS);
        QCOMPARE(GetSetting(kSettingsApp, kSettingsSection, kWaitKey, "2"), wait);
        // ShowAgain was never written, so it always gives its default.
        QCOMPARE(GetSetting(kSettingsApp, kSettingsSection, kShowAgainKey, "0"), QString("0"));
    }
#else
    void fileContentsRead_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("wait");
        QTest::addColumn<QString>("showAgain");
        QTest::newRow("empty file") << QByteArray() << "2"
                                    << "0";
        // Unparseable bytes give defaults rather than an error.
        QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe\x01[\x80\n\xff\xfe", 10) << "2"
                                        << "0";
        QTest::newRow("keys without values") << QByteArray("[Quillon]\nWait\nShowAgain\n") << "2"
                                             << "0";
        QTest::newRow("other section") << QByteArray("[Other]\nWait=9\nShowAgain=1\n") << "2"
                                       << "0";
        // Values edited by hand come back as raw text, with no number check.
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
        // A directory at the store file's path makes the save fail, so the read falls back to the
        // default.
        QVERIFY(QDir().mkpath(storeFile()));
        SaveSetting(kSettingsApp, kSettingsSection, kWaitKey, "5"); // refused, quietly
        QCOMPARE(GetSetting(kSettingsApp, kSettingsSection, kWaitKey, "2"), QString("2"));
    }

    void unreadableFileGivesDefaults()
    {
        // The path is fetched before the file exists, so the same path is used after writing.
        const QString path = storeFile(); // asked before the file is there
        writeStoreFile("[Quillon]\nWait=9\n");
        // With owner write permission only, reading should fail; a user who can read the file
        // anyway, such as root, skips the test.
        QFile(path).setPermissions(QFileDevice::WriteOwner);
        if (QFile(path).open(QIODevice::ReadOnly))
            QSKIP("this user can read any file");
        QCOMPARE(GetSetting(kSettingsApp, kSettingsSection, kWaitKey, "2"), QString("2"));
    }
#endif
};

int main(int argc, char** argv)
{
    // Child mode is chosen before a QCoreApplication exists, because runChild creates its own.
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings.moc"
