// Reading the wait box: the number of seconds to wait, and the numeric test
// made when the box is left.
#include "base/RuntimeError.h"
#include "checking/WaitValue.h"

#include <QTest>
#include <cmath>

// Table-driven checks of waitValue, its overflow error and isNumericEntry. Each _data function
// feeds the test function of the same name.
class WaitValueTest : public QObject
{
    Q_OBJECT

private slots:
    // QLocale::setDefault is process-wide, so the default goes back to C after every test
    // function. Without this, the German default set by the locale tests would leak into later
    // rows.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // The reading stops at the first character it cannot use and gives 0 when nothing was read.
    // Blanks, tabs and line feeds inside a number are skipped, so " 1 2 " reads as 12 and "1 .5"
    // as 1.5.
    void value_data()
    {
        // clang-format off
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("seconds");

        QTest::newRow("decimal point") << "1.5" << 1.5;
        QTest::newRow("whole number") << "2" << 2.0;
        QTest::newRow("letters after") << "2abc" << 2.0;
        QTest::newRow("words after a blank") << "2 seconds" << 2.0;
        QTest::newRow("letters only") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("blanks inside") << " 1 2 " << 12.0;
        QTest::newRow("tab and line feed inside") << "\t1\n5" << 15.0;
        QTest::newRow("blank before the fraction") << "1 .5" << 1.5;
        // A carriage return is not skipped like the other blanks: reading stops before the 1, so
        // the value is 0.
        QTest::newRow("carriage return stops") << "\r1" << 0.0;
        // The comma is never a separator for waitValue, so both "1,5" and "1,000" stop after the
        // 1.
        QTest::newRow("decimal comma") << "1,5" << 1.0;
        QTest::newRow("thousands comma") << "1,000" << 1.0;
        QTest::newRow("hexadecimal") << "&H10" << 16.0;
        QTest::newRow("hexadecimal, small h") << "&h1f" << 31.0;
        // Four hexadecimal digits come back as a signed 16-bit value, so FFFF is -1 and 7FFF the
        // largest positive. Longer text reads as 32 bits: 10000 gives 65536 and FFFFFFFF is -1
        // again.
        QTest::newRow("hexadecimal all ones") << "&HFFFF" << -1.0;
        QTest::newRow("hexadecimal largest") << "&H7FFF" << 32767.0;
        QTest::newRow("hexadecimal beyond 16 bits") << "&H10000" << 65536.0;
        QTest::newRow("hexadecimal 32 bits all ones") << "&HFFFFFFFF" << -1.0;
        QTest::newRow("hexadecimal stops at a non-digit") << "&H1G" << 1.0;
        QTest::newRow("octal") << "&O17" << 15.0;
        QTest::newRow("octal stops at 8") << "&O18" << 1.0;
        QTest::newRow("ampersand alone") << "&" << 0.0;
        QTest::newRow("ampersand, other letter") << "&X1" << 0.0;
        QTest::newRow("C notation") << "0x10" << 0.0;
        QTest::newRow("exponent E") << "1E2" << 100.0;
        QTest::newRow("exponent D") << "1D2" << 100.0;
        QTest::newRow("exponent small d, negative") << "1d-2" << 0.01;
        QTest::newRow("exponent with plus") << "2.5e+1" << 25.0;
        QTest::newRow("exponent without digits") << "1e" << 1.0;
        QTest::newRow("exponent sign only") << "1e+" << 1.0;
        QTest::newRow("negative fraction") << "-.5" << -0.5;
        QTest::newRow("plus sign") << "+3" << 3.0;
        // A blank between a sign and its digits is skipped, but a second sign is not read, so
        // "+-3" gives 0.
        QTest::newRow("sign apart") << "- 4" << -4.0;
        QTest::newRow("two signs") << "+-3" << 0.0;
        QTest::newRow("sign only") << "-" << 0.0;
        QTest::newRow("point only") << "." << 0.0;
        QTest::newRow("leading point") << ".25" << 0.25;
        QTest::newRow("two points") << "1.2.3" << 1.2;
        QTest::newRow("trailing point") << "5." << 5.0;
        QTest::newRow("trailing point, exponent") << "5.e1" << 50.0;
        QTest::newRow("other digits") << "\u0661" << 0.0;
        // 1.5E308 is still below the largest double, about 1.8E308, so it reads without error.
        // 1E-400 goes to 0 and does not raise the overflow.
        QTest::newRow("large but finite") << "1.5E308" << 1.5e308;
        QTest::newRow("too small") << "1E-400" << 0.0;
        // clang-format on
    }

    void value()
    {
        QFETCH(QString, text);
        QFETCH(double, seconds);
        // QCOMPARE on doubles compares fuzzily, so rows such as 0.01 or 1.2 match though they have
        // no exact binary value.
        QCOMPARE(waitValue(text), seconds);
    }

    // The reading is the same whatever the user's regional settings say.
    void valueIgnoresLocale()
    {
        // With a German default, where the comma is decimal and the point groups, waitValue still
        // takes the point as decimal and stops at the comma, so "1.000,5" reads as 1.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(waitValue(QStringLiteral("1,5")), 1.0);
        QCOMPARE(waitValue(QStringLiteral("1.5")), 1.5);
        QCOMPARE(waitValue(QStringLiteral("1.000,5")), 1.0);
    }

    // Each text must raise the overflow error rather than return a value. 1E400 and 400 nines
    // exceed the largest double, and &H100000000 is 2 to the 32nd, beyond 32 bits.
    void overflow_data()
    {
        // clang-format off
        QTest::addColumn<QString>("text");
        QTest::newRow("huge exponent") << "1E400";
        QTest::newRow("huge exponent, D") << "1D999";
        QTest::newRow("huge negative") << "-2E308";
        QTest::newRow("endless exponent") << "1E99999999999999999999";
        QTest::newRow("four hundred digits") << QString(400, QLatin1Char('9'));
        QTest::newRow("hexadecimal over 32 bits") << "&H100000000";
        QTest::newRow("octal over 32 bits") << "&O77777777777777";
        // clang-format on
    }

    void overflow()
    {
        QFETCH(QString, text);
        try {
            const double value = waitValue(text);
            // QFAIL records the failure and returns from the test function, so it is reached only
            // when waitValue returned normally. The value it returned goes into the message.
            QFAIL(qPrintable(QStringLiteral("no error, the value %1").arg(value)));
        } catch (const RuntimeError& error) {
            // The error must carry number 6 and the description "Overflow". Other exception types
            // are not caught here.
            QCOMPARE(error.number(), 6);
            QCOMPARE(error.description(), "Overflow");
        }
    }

    // Under C and en_US the comma only groups, so "1,5" and "-1,00,0.5e1" pass but a comma after
    // the point fails. Under de_DE the roles swap, and "1,5.0" fails.
    void numericEntry_data()
    {
        // clang-format off
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("numeric");

        // Thousands separators count wherever they stand before the decimal
        // separator; a separator alone is no number.
        for (const char* name : {"C", "en_US"}) {
            const QString locale = QString::fromLatin1(name);
            // addRow formats the row name, so each text gets one row per locale, e.g. "C: decimal
            // point" and "en_US: decimal point".
            QTest::addRow("%s: decimal point", name) << "1.5" << locale << true;
            QTest::addRow("%s: leading point", name) << ".5" << locale << true;
            QTest::addRow("%s: trailing point", name) << "5." << locale << true;
            QTest::addRow("%s: comma between digits", name) << "1,5" << locale << true;
            QTest::addRow("%s: thousands", name) << "1,000.5" << locale << true;
            QTest::addRow("%s: odd grouping", name) << "-1,00,0.5e1" << locale << true;
            QTest::addRow("%s: comma after the point", name) << "1.5,0" << locale << false;
            QTest::addRow("%s: two points", name) << "1.2.3" << locale << false;
            QTest::addRow("%s: point only", name) << "." << locale << false;
            QTest::addRow("%s: comma only", name) << "," << locale << false;
            QTest::addRow("%s: infinity", name) << "inf" << locale << false;
        }
        QTest::newRow("en_US: blanks around") << " 2 " << "en_US" << true;
        QTest::newRow("en_US: negative") << "-2" << "en_US" << true;
        QTest::newRow("en_US: plus") << "+2" << "en_US" << true;
        QTest::newRow("en_US: exponent") << "1e3" << "en_US" << true;
        QTest::newRow("en_US: hexadecimal") << "&H1F" << "en_US" << true;
        QTest::newRow("en_US: bad hexadecimal") << "&HZZ" << "en_US" << false;
        QTest::newRow("en_US: empty") << "" << "en_US" << false;
        QTest::newRow("en_US: blanks only") << "   " << "en_US" << false;
        QTest::newRow("en_US: letters") << "abc" << "en_US" << false;
        // waitValue reads "2abc" as 2 and "1 2" as 12, but this test rejects trailing letters and
        // blanks inside; blanks around the number are allowed.
        QTest::newRow("en_US: letters after") << "2abc" << "en_US" << false;
        QTest::newRow("en_US: blank inside") << "1 2" << "en_US" << false;
        QTest::newRow("de_DE: decimal comma") << "1,5" << "de_DE" << true;
        QTest::newRow("de_DE: thousands") << "1.000,5" << "de_DE" << true;
        QTest::newRow("de_DE: point between digits") << "1.5" << "de_DE" << true;
        QTest::newRow("de_DE: leading point") << ".5" << "de_DE" << true;
        QTest::newRow("de_DE: trailing point") << "5." << "de_DE" << true;
        QTest::newRow("de_DE: leading comma") << ",5" << "de_DE" << true;
        QTest::newRow("de_DE: point after the comma") << "1,5.0" << "de_DE" << false;
        QTest::newRow("de_DE: two commas") << "1,2,3" << "de_DE" << false;
        QTest::newRow("de_DE: point only") << "." << "de_DE" << false;
        QTest::newRow("de_DE: blanks around") << " 2 " << "de_DE" << true;
        QTest::newRow("de_DE: empty") << "" << "de_DE" << false;
        QTest::newRow("de_DE: letters") << "abc" << "de_DE" << false;
        // clang-format on
    }

    void numericEntry()
    {
        QFETCH(QString, text);
        QFETCH(QString, locale);
        QFETCH(bool, numeric);
        QCOMPARE(isNumericEntry(text, QLocale(locale)), numeric);
    }

    // Under a comma locale "1,5" passes the test but waits one second.
    void commaLocaleJourney()
    {
        // isNumericEntry gets no locale here, so it goes by the German default set above and
        // accepts the decimal comma. waitValue still stops at that comma and waits 1 second, not
        // 1.5.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(isNumericEntry(QStringLiteral("1,5")));
        QCOMPARE(waitValue(QStringLiteral("1,5")), 1.0);
    }
};

// QTEST_GUILESS_MAIN builds a QCoreApplication rather than a GUI application and runs each private
// slot of WaitValueTest.
QTEST_GUILESS_MAIN(WaitValueTest)
#include "tst_waitvalue.moc"
