#include "Form1.h"

#include "AddressListView.h"
#include "ConsoleView.h"
#include "CursorFile.h"
#include "Main.h"
#include "PaintPacing.h"
#include "Splash.h"
#include "TaskbarProgress.h"
#include "base/Dialogs.h"
#include "base/EventPump.h"
#include "base/GuardedHandler.h"
#include "base/Settings.h"
#include "base/Twips.h"
#include "checking/ValidationRun.h"
#include "checking/WaitValue.h"
#include "lists/AddressList.h"
#include "lists/ListCommands.h"
#include "lists/ListDrop.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <functional>

namespace
{

QFont arialBold(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

const QString kToCheckTip = QStringLiteral(
    "Double-click item to remove it. Move bar to right and out of window to reveal full names.");

// The desktop's text colour, which goes with the control's own background.
void keepDesktopText(QWidget* control)
{
    QPalette own = control->palette();
    own.setColor(QPalette::Text, QGuiApplication::palette().color(QPalette::Text));
    control->setPalette(own);
}

// A frame's caption stands on the window's white, drawn in the window-text
// colour or, in some styles, the text colour; the control inside keeps the
// desktop's.
void inkFrame(QGroupBox* frame, const QColor& ink, QWidget* inside)
{
    QPalette caption = frame->palette();
    caption.setColor(QPalette::WindowText, ink);
    caption.setColor(QPalette::Text, ink);
    frame->setPalette(caption);
    keepDesktopText(inside);
}

// Runs `follow` whenever the desktop's colours change while the program runs
// (Qt tells the application, not each window).
class DesktopColours : public QObject
{
public:
    DesktopColours(QObject* parent, std::function<void()> follow)
        : QObject(parent), m_follow(std::move(follow))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
            m_follow();
        return false;
    }

private:
    std::function<void()> m_follow;
};

// What a screen reader says of a control beyond its caption: three buttons
// read "Clear List" and two "Save List", and clearing asks nothing first.
void describe(QWidget* widget, const QString& name, const QString& description)
{
    if (!name.isEmpty())
        widget->setAccessibleName(name);
    widget->setAccessibleDescription(description);
}

#ifdef Q_OS_WIN
const QString kWindowIcon = QStringLiteral(":/icons/quillon.ico"); // no SVG support there
#else
const QString kWindowIcon = QStringLiteral(":/icons/quillon.svg");
#endif

// What a control starts: at once, or, while a lookup is in progress, once
// it has ended (EventPump::afterChild), whatever started it: the mouse,
// the keyboard or a screen reader's action. Nothing starts inside a lookup.
template <typename Object> auto command(Object* object, void (Object::*handler)())
{
    return [object = QPointer<Object>(object), handler] {
        EventPump::afterChild([object, handler] {
            if (object)
                (object.data()->*handler)();
        });
    };
}

} // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_list1(new AddressList(QStringLiteral("Email(s)"), this)),
      m_list2(new AddressList(QStringLiteral(" Valid Email(s)"), this)),
      m_list3(new AddressList(QStringLiteral("Invalid Email(s)"), this)),
      // A window of its own, not a child: the skin given to this window and
      // its children must not reach the splash.
      m_splash(std::make_unique<Splash>())
{
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, readableOnWhite(white.color(QPalette::WindowText)));
    setPalette(white);
    setFont(arialBold(9));
    setMouseTracking(true);
    buildControls();
    m_progress = std::make_unique<TaskbarProgress>(this);
    m_run = std::make_unique<ValidationRun>(
        ValidationRun::Window{*m_list1, *m_list2, *m_list3, *m_console, *this,
                              [this] { return m_text1->text(); }, *m_progress});
}

Form1::~Form1() = default;

QPushButton* Form1::addButton(const char* name, const QString& caption, QRect twips)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(name));
    button->setFont(arialBold(11.25));
    button->setGeometry(
        twipsRect(twips.x(), twips.y(), twips.width(), twips.height(), logicalDpiX()));
    // White, with the desktop's button-text colour unless that is too light
    // to read on white.
    QPalette face = button->palette();
    face.setColor(QPalette::Button, Qt::white);
    face.setColor(QPalette::ButtonText, readableOnWhite(face.color(QPalette::ButtonText)));
    button->setPalette(face);
    trackPointer(button, Custom);
    return button;
}

AddressListView* Form1::addList(const char* name, AddressList* list, QRect twips)
{
    auto* view = new AddressListView(list, this);
    view->setObjectName(QLatin1String(name));
    view->setGeometry(
        twipsRect(twips.x(), twips.y(), twips.width(), twips.height(), logicalDpiX()));
    trackPointer(view, Default);
    trackPointer(view->viewport(), Default);
    trackPointer(view->header(), Default);
    // The header is a view of its own: the moves over it reach its viewport.
    trackPointer(view->header()->viewport(), Default);
    return view;
}

void Form1::buildControls()
{
    const double dpi = logicalDpiX();
    m_view1 = addList("ListView1", m_list1, {120, 630, 7800, 1575});
    m_view2 = addList("ListView2", m_list2, {120, 4680, 3840, 1935});
    m_view3 = addList("ListView3", m_list3, {4065, 4680, 3840, 1935});
    m_view1->setToolTip(kToCheckTip);
    // Qt's list accessibility passes no tooltip on: the description carries it.
    describe(m_view1, QStringLiteral("Addresses to check"), kToCheckTip);
    describe(m_view2, QStringLiteral("Valid addresses"),
             QStringLiteral("The addresses whose domain has a mail exchanger. "
                            "Double-click item to remove it."));
    describe(m_view3, QStringLiteral("Invalid addresses"),
             QStringLiteral("The addresses whose domain has no mail exchanger. "
                            "Click item to remove it."));

    m_frame1 = new QGroupBox(QStringLiteral("Console Window"), this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setGeometry(twipsRect(120, 7680, 7800, 2085, dpi));
    m_console = new ConsoleView(m_frame1);
    m_console->setObjectName(QStringLiteral("RichTextBox1"));
    m_console->setGeometry(twipsRect(135, 270, 7530, 1680, dpi));
    describe(m_console, QStringLiteral("Console Window"),
             QStringLiteral("What each lookup printed"));
    trackPointer(m_frame1, Default);

    auto* b5 = addButton("PushButton5", QStringLiteral("Add One Email"), {120, 2280, 3840, 405});
    auto* b3 = addButton("PushButton3", QStringLiteral("Load Emails From Text File"),
                         {4080, 2280, 3840, 405});
    auto* b11 = addButton("PushButton11", QStringLiteral("Clear List"), {120, 2790, 3840, 405});
    auto* b6 = addButton("PushButton6", QStringLiteral("Save List"), {120, 6705, 3840, 405});
    auto* b9 = addButton("PushButton9", QStringLiteral("Clear List"), {120, 7215, 3840, 405});
    auto* b1 = addButton("PushButton1", QStringLiteral("Save List"), {4080, 6705, 3840, 405});
    auto* b2 = addButton("PushButton2", QStringLiteral("Clear List"), {4080, 7215, 3840, 405});
    auto* b4 = addButton("PushButton4", QStringLiteral("Start Validating"), {120, 4185, 7800, 405});
    describe(b11, {}, QStringLiteral("Empties the list of addresses to check"));
    describe(b6, {}, QStringLiteral("Saves the list of valid addresses to a file"));
    describe(b9, {}, QStringLiteral("Empties the list of valid addresses"));
    describe(b1, {}, QStringLiteral("Saves the list of invalid addresses to a file"));
    describe(b2, {}, QStringLiteral("Empties the list of invalid addresses"));

    m_frame2 = new QGroupBox(QStringLiteral("Wait n seconds between each address:"), this);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    m_frame2->setGeometry(twipsRect(120, 3270, 7800, 800, dpi));
    m_text1 = new QLineEdit(m_frame2);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setGeometry(twipsRect(240, 300, 7290, 345, dpi));
    m_text1->installEventFilter(this);
    trackPointer(m_frame2, Default);

    auto* b7 = addButton("PushButton7", QStringLiteral("Load Sample/Example Emails"),
                         {4080, 2790, 3840, 405});
    auto* b8 = addButton("PushButton8", QStringLiteral("Help"), {120, 120, 7800, 405});
    const QColor ink = palette().color(QPalette::WindowText);
    inkFrame(m_frame1, ink, m_console);
    inkFrame(m_frame2, ink, m_text1);
    // The captions on white read under any colours; the wait box and the
    // console pane follow the desktop's.
    new DesktopColours(this, [this] {
        keepDesktopText(m_text1);
        keepDesktopText(m_console);
    });

    // Focus moves from the lists down through the console pane, then the
    // buttons by what they act on, the wait box, and the Help button last.
    const QList<QWidget*> order{m_view1, m_view2, m_view3, m_console, b5,      b3, b11, b6,
                                b9,      b1,      b2,      b4,        m_text1, b7, b8};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(b1, &QPushButton::clicked, this, command(this, &Form1::PushButton1_Click));
    connect(b2, &QPushButton::clicked, this, command(this, &Form1::PushButton2_Click));
    connect(b3, &QPushButton::clicked, this, command(this, &Form1::PushButton3_Click));
    connect(b4, &QPushButton::clicked, this, command(this, &Form1::PushButton4_Click));
    connect(b5, &QPushButton::clicked, this, command(this, &Form1::PushButton5_Click));
    connect(b6, &QPushButton::clicked, this, command(this, &Form1::PushButton6_Click));
    connect(b7, &QPushButton::clicked, this, command(this, &Form1::PushButton7_Click));
    connect(b8, &QPushButton::clicked, this, command(this, &Form1::PushButton8_Click));
    connect(b9, &QPushButton::clicked, this, command(this, &Form1::PushButton9_Click));
    connect(b11, &QPushButton::clicked, this, command(this, &Form1::PushButton11_Click));
    connect(m_text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);
    // F1 is the desktop's key for help, wherever the focus is in the window.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, command(this, &Form1::PushButton8_Click));

    // Removing single items: double-click on the to-check and valid lists,
    // a single click on the invalid list, Delete on all three.
    const auto remove = [](AddressListView* view) {
        return command(view, &AddressListView::removeSelected);
    };
    connect(m_view1, &QAbstractItemView::doubleClicked, m_view1, remove(m_view1));
    connect(m_view2, &QAbstractItemView::doubleClicked, m_view2, remove(m_view2));
    connect(m_view3, &QAbstractItemView::clicked, m_view3, remove(m_view3));
    for (AddressListView* view : {m_view1, m_view2, m_view3})
        connect(view, &AddressListView::deletePressed, view, remove(view));

    // Files and text dropped on the to-check list; during a lookup the drop
    // waits with the clicks and keys.
    m_view1->setAcceptDrops(true);
    m_view1->viewport()->setAcceptDrops(true);
    connect(m_view1, &AddressListView::dropped, this, [this](const ListDrop& drop) {
        EventPump::afterChild([window = QPointer<Form1>(this), drop] {
            if (window)
                ListCommands::ListView1_Drop(*window->m_list1, *window, drop);
        });
    });

    setFixedSize(twipsToPixels(kClientWidthTwips, dpi), twipsToPixels(kClientHeightTwips, dpi));
    trackPointer(this, Default);
}

void Form1::Form_Load()
{
    ApplySkin(this);
    CenterForm(this);
    const QString cursorFile = programFolder() + QStringLiteral("/HAND-M.CUR");
    if (FileExists(cursorFile))
        m_customPointer = loadCursorFile(cursorFile);
    OpenHomePageAtRandom();
    m_splash->SplashShow();
    setWindowTitle(Dialogs::kProgramTitle);
    setWindowIcon(QIcon(kWindowIcon));
    m_view1->setColumnWidthTwips(7000);
    m_view2->setColumnWidthTwips(3500);
    m_view3->setColumnWidthTwips(3500);
    m_text1->setText(GetSetting(kSettingsApp, kSettingsSection, kWaitKey, QStringLiteral("2")));
    m_view1->setFocus();
}

void Form1::setPointer(Mode mode)
{
    m_pointer = mode;
    if (mode == Busy)
        setCursor(Qt::WaitCursor);
    else if (mode == Custom && m_customPointer)
        setCursor(*m_customPointer);
    else
        unsetCursor();
}

void Form1::trackPointer(QWidget* widget, Mode mode)
{
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    m_pointerAreas.insert(widget, mode);
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && m_pointer != Busy) {
        // A move that a child passed up to its parent was over the child,
        // which has had its say (or, like the wait box, none).
        const auto* widget = static_cast<QWidget*>(watched);
        const auto* move = static_cast<QMouseEvent*>(event);
        const auto area = m_pointerAreas.constFind(watched);
        if (area != m_pointerAreas.constEnd() && !widget->childAt(move->position().toPoint()))
            setPointer(*area);
    }
    if (watched == m_text1 && event->type() == QEvent::FocusOut) {
        // Only a move to another control of this window counts, not a box
        // or another window taking the focus.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            EventPump::afterChild([window = QPointer<Form1>(this)] {
                if (window)
                    window->Text1_LostFocus();
            });
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::Text1_Change(const QString& text)
{
    SaveSetting(kSettingsApp, kSettingsSection, kWaitKey, text);
}

void Form1::Text1_LostFocus()
{
    if (m_checkingWaitBox || isNumericEntry(m_text1->text()))
        return;
    m_checkingWaitBox = true;
    showMessage(QStringLiteral("Must be numeric entry."), Dialogs::Icon::Exclamation);
    m_text1->setFocus();
    m_checkingWaitBox = false;
}

QString Form1::helpText()
{
    const QString local = kHelpExample.section(QLatin1Char('@'), 0, 0);
    const QString domain = kHelpExample.section(QLatin1Char('@'), 1);
    return QStringLiteral("This software will check the validity of the server but not the "
                          "local-part of the address. For example ") +
           kHelpExample + QStringLiteral(" - - ") + domain +
           QStringLiteral(" will be checked but ") + local + QStringLiteral(" cannot be checked.") +
           QStringLiteral("\r\n\r\n") +
           QStringLiteral("Questions? Please contact Team Tarnwick at ") + kContactPage;
}

void Form1::PushButton8_Click()
{
    GuardedHandler g(QStringLiteral("PushButton8_Click"));
    g.run(100, [] { showMessage(helpText()); });
}

void Form1::clearList(const QString& handler, AddressList& list)
{
    GuardedHandler g(handler);
    g.run(100, [&] { list.Clear(); });
}

void Form1::PushButton11_Click()
{
    clearList(QStringLiteral("PushButton11_Click"), *m_list1);
}
void Form1::PushButton9_Click()
{
    clearList(QStringLiteral("PushButton9_Click"), *m_list2);
}
void Form1::PushButton2_Click()
{
    clearList(QStringLiteral("PushButton2_Click"), *m_list3);
}

void Form1::PushButton4_Click()
{
    const PaintPacing pacing(this);
    m_run->PushButton4_Click();
}

void Form1::PushButton3_Click()
{
    ListCommands::PushButton3_Click(*m_list1, *this);
}
void Form1::PushButton5_Click()
{
    ListCommands::PushButton5_Click(*m_list1);
}
void Form1::PushButton7_Click()
{
    ListCommands::PushButton7_Click(*m_list1);
}
void Form1::PushButton6_Click()
{
    ListCommands::PushButton6_Click(*m_list2, *this);
}
void Form1::PushButton1_Click()
{
    ListCommands::PushButton1_Click(*m_list3, *this);
}

void Form1::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Tab and Ctrl+Shift+Tab, which no control here takes for itself,
    // move along the tab order like Tab and Shift+Tab.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    const auto modifiers = event->modifiers();
    if (tab && (modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier)) {
        const bool back = event->key() == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
        focusNextPrevChild(!back);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form1::closeEvent(QCloseEvent* event)
{
    // Whatever is in progress stops where it is; the splash goes too.
    EventPump::requestQuit();
    m_splash->close();
    event->accept();
    QCoreApplication::quit();
}
