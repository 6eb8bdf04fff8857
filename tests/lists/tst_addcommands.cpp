/*
 * Tests the add commands and the address list's own guards. PushButton5_Click takes one input box
 * entry and adds it, PushButton7_Click adds the sample addresses, Text rejects positions outside
 * the list, and RemoveSelected declines when nothing is selected. ScriptedDialogs stands in for
 * every box: it answers from queued inputs and records each box in shown. Each test builds its own
 * AddressList, so the only state the tests share is the override that init sets and cleanup ends.
 */
#include "ScriptedDialogs.h"
#include "base/EventPump.h"
#include "base/RuntimeError.h"
#include "lists/AddressList.h"
#include "lists/ListCommands.h"

#include <QItemSelectionModel>
#include <QTest>
#include <optional>

using namespace ListCommands;

// Adding addresses by hand and the samples, and the list's own guards.
class TestAddCommands : public QObject
{
    Q_OBJECT
    std::optional<ScopedOverride<bool>> m_live; // each test starts with a live program
private slots:
    // Emplacing the ScopedOverride holds EventPump::quittingState() at false for one test, and
    // cleanup ends it by resetting the optional, so no test starts out quitting.
    void init() { m_live.emplace(EventPump::quittingState(), false); }
    void cleanup() { m_live.reset(); }
    void addOneTakesEachLineAsTyped_data();
    void addOneTakesEachLineAsTyped();
    void samplesAreAddedOnEveryPress();
    void positionOutsideTheListIsError9_data();
    void positionOutsideTheListIsError9();
    void removeWithNothingSelectedChangesNothing();
};

// Each row gives the text the input box returns and the whole list expected afterwards, after the
// "first" item already there. A null QString stands for both cancel and an empty answer, and adds
// nothing.
void TestAddCommands::addOneTakesEachLineAsTyped_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("cancel or empty") << QString() << QStringList{"first"};
    // Only a fully empty answer is refused: blanks, text with no at-sign, mixed case with spaces
    // and a duplicate of "first" are all kept exactly as typed.
    QTest::newRow("blanks only") << "   " << QStringList{"first", "   "};
    QTest::newRow("no at-sign") << "not an address" << QStringList{"first", "not an address"};
    QTest::newRow("kept as typed")
        << " Jo@Example.COM " << QStringList{"first", " Jo@Example.COM "};
    QTest::newRow("a duplicate") << "first" << QStringList{"first", "first"};
    // Pasted lines: one item each, never one holding a line break.
    QTest::newRow("pasted LF lines")
        << "a@x.com\nb@y.com" << QStringList{"first", "a@x.com", "b@y.com"};
    // CR LF counts as one break, so this entry adds two items; the final break adds no empty item,
    // and the spaces around the first address stay.
    QTest::newRow("pasted CR LF lines, blanks kept")
        << " a@x.com \r\nb@y.com\r\n"
        << QStringList{"first", " a@x.com ", "b@y.com"};
    // Empty lines from runs of CR and LF are dropped here, unlike a loaded file, where the file
    // format tests expect an empty line to become an empty item.
    QTest::newRow("pasted CR lines, empty ones dropped")
        << "\ra@x.com\r\r\n\nb@y.com\n\r" << QStringList{"first", "a@x.com", "b@y.com"};
    // A line of two spaces is not empty, so it becomes an item of its own.
    QTest::newRow("a line of blanks among them")
        << "a@x.com\n  \nb@y.com" << QStringList{"first", "a@x.com", "  ", "b@y.com"};
    QTest::newRow("line breaks only") << "\r\n\n\r" << QStringList{"first"};
}

void TestAddCommands::addOneTakesEachLineAsTyped()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, items);
    AddressList list(QStringLiteral("Email(s)"));
    list.Append("first");
    // ScriptedDialogs must exist before the click, because the command's input box is answered
    // from its inputs queue.
    ScriptedDialogs dialogs;
    dialogs.inputs.enqueue(entry);

    PushButton5_Click(list);

    QCOMPARE(list.items(), items);
    QCOMPARE(dialogs.shown.size(), 1); // the input box, nothing after it
    QCOMPARE(dialogs.shown[0].text, QStringLiteral("Enter email address to add: "));
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Quillon"));
}

// Each press appends the same three samples and shows no box, so two presses give six items with
// the last three equal to the first three.
void TestAddCommands::samplesAreAddedOnEveryPress()
{
    AddressList list(QStringLiteral("Email(s)"));
    ScriptedDialogs dialogs;
    PushButton7_Click(list);
    PushButton7_Click(list);

    QCOMPARE(list.Count(), 6);
    const QStringList items = list.items();
    QCOMPARE(items.mid(3), items.first(3));
    QCOMPARE(dialogs.shown.size(), 0);
    // One that comes out invalid (a one-word domain), then two at one dotted domain.
    const auto domain = [](const QString& address) { return address.section('@', 1); };
    QVERIFY(!domain(items[0]).isEmpty() && !domain(items[0]).contains('.'));
    QVERIFY(domain(items[1]).contains('.'));
    QCOMPARE(domain(items[2]), domain(items[1]));
    QVERIFY(items[1] != items[2]);
}

// Text is 1-based, as Text(3) returning the third item in the load tests shows, so only 1 to Count
// is valid. The rows probe an empty list, zero, one past the end and a negative position.
void TestAddCommands::positionOutsideTheListIsError9_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("position");
    QTest::newRow("empty list") << 0 << 1;
    QTest::newRow("zero") << 2 << 0;
    QTest::newRow("past the end") << 2 << 3;
    QTest::newRow("negative") << 2 << -1;
}

void TestAddCommands::positionOutsideTheListIsError9()
{
    QFETCH(int, count);
    QFETCH(int, position);
    AddressList list(QStringLiteral("Email(s)"));
    for (int i = 0; i < count; ++i)
        list.Append("a");
    // Text must throw a RuntimeError numbered 9; if it returns anything at all, QFAIL fails the
    // row.
    try {
        list.Text(position);
        QFAIL("no error raised");
    } catch (const RuntimeError& error) {
        QCOMPARE(error.number(), 9);
    }
}

// RemoveSelected must return false and leave the items alone both for a selection model with
// nothing selected and for a null model.
void TestAddCommands::removeWithNothingSelectedChangesNothing()
{
    AddressList list(QStringLiteral("Email(s)"));
    list.appendBatch({"a", "b"});
    QItemSelectionModel selection(&list);
    QVERIFY(!list.RemoveSelected(&selection));
    QVERIFY(!list.RemoveSelected(nullptr));
    QCOMPARE(list.items(), (QStringList{"a", "b"}));
}

QTEST_GUILESS_MAIN(TestAddCommands)
#include "tst_addcommands.moc"
