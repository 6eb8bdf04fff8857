// The real boxes and file dialogs, answered the way a user answers them:
// clicks and keys given while the box is open.
#include "TestEnvironment.h"
#include "lists/AddressList.h"
#include "lists/ListCommands.h"
#include "shell/QtDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace
{

// Runs `act` on the modal box once it is open, and again every 20 ms until
// `act` answers true. A box left open after ten seconds is closed, so that a
// test fails instead of hanging.
void whileOpen(std::function<bool(QWidget*)> act)
{
    // The timer is parented to qApp and deletes itself later, because it has to outlive this
    // function while the modal box blocks the caller.
    auto* poll = new QTimer(qApp);
    // The counter is shared through a pointer, because the lambda is copied into the connection
    // and must keep counting across timeouts.
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, act] {
        // The timer fires inside the box's own event loop, so the active modal widget is the box
        // the test is waiting for.
        QWidget* box = QApplication::activeModalWidget();
        if (box && box->isVisible() && act(box)) {
            poll->deleteLater();
        } else if (++*tries > 500) {
            if (box)
                box->close();
            poll->deleteLater();
        }
    });
    poll->start(20);
}

// The names the file dialog lists in its folder, in order.
QStringList listedNames(QFileDialog* dialog)
{
    // "listView" is the object name of the folder view inside Qt's own file dialog. A native
    // dialog has no such child, and an empty list results.
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    if (!view || !view->model())
        return names;
    // The root index is the folder the dialog shows, so only its entries are counted.
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
        names << view->model()->index(row, 0, root).data().toString();
    // Sorting removes any dependence on the order in which the model loads rows.
    names.sort();
    return names;
}

} // namespace

class TestQtDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void messageAnswersTheButtonPressed_data();
    void messageAnswersTheButtonPressed();
    void pastedLinesBecomeOneItemEach();
    void fileFiltersShowWhatTheySay_data();
    void fileFiltersShowWhatTheySay();

private:
    // Gives each run a fresh settings store, so a state remembered by the dialogs cannot leak
    // between runs.
    TempSettings m_settings; // the file dialogs remember their state there
    QTemporaryDir m_folder;
    // The real dialogs under test. They are used directly or installed as the active Dialogs.
    QtDialogs m_dialogs;
};

void TestQtDialogs::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // ".hidden" must never be listed, and "valid" has no dot, which "All Files (*.*)" must still
    // list.
    for (const char* name : {"list.txt", "other.csv", "valid", ".hidden"}) {
        QFile file(m_folder.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("a@x.com\r\n");
    }
    // The dialogs open in the current folder when given none.
    QVERIFY(QDir::setCurrent(m_folder.path()));
}

void TestQtDialogs::messageAnswersTheButtonPressed_data()
{
    QTest::addColumn<Dialogs::Buttons>("buttons");
    QTest::addColumn<Dialogs::Icon>("icon");
    QTest::addColumn<QString>("press"); // a button, or a key
    QTest::addColumn<Dialogs::Answer>("answer");
    QTest::addColumn<QMessageBox::Icon>("shownIcon");
    const auto yesNo = Dialogs::Buttons::YesNo;
    const auto ok = Dialogs::Buttons::Ok;
    QTest::newRow("click Yes") << yesNo << Dialogs::Icon::None << "Yes" << Dialogs::Answer::Yes
                               << QMessageBox::NoIcon;
    QTest::newRow("click No") << yesNo << Dialogs::Icon::None << "No" << Dialogs::Answer::No
                              << QMessageBox::NoIcon;
    QTest::newRow("Enter takes Yes")
        << yesNo << Dialogs::Icon::None << "Enter" << Dialogs::Answer::Yes << QMessageBox::NoIcon;
    QTest::newRow("Escape takes No")
        << yesNo << Dialogs::Icon::None << "Escape" << Dialogs::Answer::No << QMessageBox::NoIcon;
    QTest::newRow("click OK, exclamation")
        << ok << Dialogs::Icon::Exclamation << "OK" << Dialogs::Answer::Ok << QMessageBox::Warning;
    // A box offering only OK still answers Ok when Escape is pressed.
    QTest::newRow("Escape on OK, critical") << ok << Dialogs::Icon::Critical << "Escape"
                                            << Dialogs::Answer::Ok << QMessageBox::Critical;
}

void TestQtDialogs::messageAnswersTheButtonPressed()
{
    QFETCH(Dialogs::Buttons, buttons);
    QFETCH(Dialogs::Icon, icon);
    QFETCH(QString, press);
    QFETCH(Dialogs::Answer, answer);
    QFETCH(QMessageBox::Icon, shownIcon);
    QString title, text;
    QMessageBox::StandardButtons offered;
    QMessageBox::Icon iconShown = QMessageBox::NoIcon;
    // The poller is armed before message() because the call blocks until the box closes. The
    // answer is given from inside the box's loop.
    whileOpen([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box)
            return false;
        title = box->windowTitle();
        text = box->text();
        iconShown = box->icon();
        offered = box->standardButtons();
        if (press == "Enter" || press == "Escape") {
            QTest::keyClick(box, press == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
        } else {
            const auto which = press == "Yes"  ? QMessageBox::Yes
                               : press == "No" ? QMessageBox::No
                                               : QMessageBox::Ok;
            QTest::mouseClick(box->button(which), Qt::LeftButton);
        }
        return true;
    });
    const Dialogs::Answer got =
        m_dialogs.message(QStringLiteral("Are you sure?\rSecond line"), QString(), buttons, icon);
    QCOMPARE(got, answer);
    QCOMPARE(title, QStringLiteral("Quillon"));
    QCOMPARE(text, QStringLiteral("Are you sure?\rSecond line"));
    QCOMPARE(iconShown, shownIcon);
    QCOMPARE(offered, buttons == Dialogs::Buttons::YesNo
                          ? QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No)
                          : QMessageBox::StandardButtons(QMessageBox::Ok));
}

// Several addresses pasted into "Add One Email" give one item each.
void TestQtDialogs::pastedLinesBecomeOneItemEach()
{
    // Makes PushButton5_Click reach the real input box instead of a scripted one.
    ScopedOverride<Dialogs*> real(Dialogs::active(), &m_dialogs);
    AddressList list(QStringLiteral("Email(s)"));
    // Mixed "\n" and "\r\n" endings. The trailing ending must not produce an empty third item.
    QApplication::clipboard()->setText(QStringLiteral("a@x.com\nb@y.com\r\n"));
    QString prompt, title, pasted;
    whileOpen([&](QWidget* widget) {
        auto* box = qobject_cast<QInputDialog*>(widget);
        auto* field = box ? box->findChild<QLineEdit*>() : nullptr;
        if (!field)
            return false;
        title = box->windowTitle();
        prompt = box->labelText();
        // Pastes with Ctrl+V, as a user would, instead of setting the text directly.
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        pasted = field->text();
        QTest::keyClick(field, Qt::Key_Return);
        return true;
    });
    ListCommands::PushButton5_Click(list);
    QCOMPARE(title, QStringLiteral("Quillon"));
    QCOMPARE(prompt, QStringLiteral("Enter email address to add: "));
    QVERIFY(pasted.contains(QLatin1Char('\n'))); // the box keeps what was pasted
    QCOMPARE(list.items(), QStringList({"a@x.com", "b@y.com"}));
}

void TestQtDialogs::fileFiltersShowWhatTheySay_data()
{
    QTest::addColumn<bool>("save");
    // The filter's position in the combo box; the test reaches it by pressing Down that many
    // times.
    QTest::addColumn<int>("filter"); // its place in the list
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("chosen");
    // ".hidden" is absent from every expected list, so hidden files must stay unlisted under any
    // filter.
    const QStringList all{"list.txt", "other.csv", "valid"};
    QTest::newRow("load, text files") << false << 0 << QStringList{"list.txt"} << "list.txt";
    QTest::newRow("load, all files") << false << 1 << all << "valid";
    QTest::newRow("save, all files") << true << 1 << all << "valid";
}

// Each filter keeps its text; "All Files (*.*)" lists names without a dot
// too, such as a list saved as "valid".
void TestQtDialogs::fileFiltersShowWhatTheySay()
{
    QFETCH(bool, save);
    QFETCH(int, filter);
    QFETCH(QStringList, listed);
    QFETCH(QString, chosen);
    QStringList offered, seen;
    whileOpen([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        auto* types = dialog ? dialog->findChild<QComboBox*>("fileTypeCombo") : nullptr;
        if (!types)
            return false;
        // The filter list is read and the filter chosen only on the first visit. Later retries
        // would otherwise press Down again.
        if (offered.isEmpty()) {
            for (int i = 0; i < types->count(); ++i)
                offered << types->itemText(i);
            for (int i = 0; i < filter; ++i)
                QTest::keyClick(types, Qt::Key_Down);
        }
        seen = listedNames(dialog);
        // Returning false makes the poller retry in 20 ms while the folder model is still filling.
        if (seen != listed)
            return false; // the folder is still being read
        // "fileNameEdit" is the name field of Qt's own file dialog. Typing the name and pressing
        // Return accepts it.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        name->setFocus();
        name->clear();
        QTest::keyClicks(name, chosen);
        QTest::keyClick(name, Qt::Key_Return);
        return true;
    });
    const QString title = QStringLiteral("Pick");
    // saveFile returns a single path, which is wrapped so both modes compare the same way.
    const QStringList got = save ? QStringList{m_dialogs.saveFile(title, listFileFilters())}
                                 : m_dialogs.openFiles(title, listFileFilters());
    QCOMPARE(offered, QStringList({"Text Files (*.txt)", "All Files (*.*)"}));
    QCOMPARE(seen, listed);
    QCOMPARE(got, QStringList{m_folder.filePath(chosen)});
}

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
