#pragma once

#include "base/PointerSetting.h"

#include <QCursor>
#include <QWidget>
#include <memory>
#include <optional>

class AddressList;
class AddressListView;
class ConsoleView;
class QGroupBox;
class QLineEdit;
class QPushButton;
class Splash;
class TaskbarProgress;
class ValidationRun;

// The main window: the three lists, the command buttons, the wait box and
// the console pane. Its handlers hand the work to the commands of the
// checking and lists code. Closing it ends the program at once.
class Form1 : public QWidget, public PointerSetting
{
    Q_OBJECT
public:
    static constexpr int kClientWidthTwips = 8040;
    static constexpr int kClientHeightTwips = 9870;
    static inline const QString kHelpExample = QStringLiteral("anna@example.com");
    static inline const QString kContactPage =
        QStringLiteral("https://www.tarnwick.example/contact");

    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // The start-up sequence; the window is shown when it returns.
    void Form_Load();

    Mode pointer() const override { return m_pointer; }
    void setPointer(Mode mode) override;
    bool hasCustomPointer() const { return m_customPointer.has_value(); }

    AddressList& list1() const { return *m_list1; }
    AddressList& list2() const { return *m_list2; }
    AddressList& list3() const { return *m_list3; }
    ConsoleView& console() const { return *m_console; }
    QLineEdit& waitBox() const { return *m_text1; }
    Splash& splash() const { return *m_splash; }
    TaskbarProgress& progress() const { return *m_progress; }

    static QString helpText();

    // The command buttons' handlers.
    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void PushButton5_Click();
    void PushButton6_Click();
    void PushButton7_Click();
    void PushButton8_Click();
    void PushButton9_Click();
    void PushButton11_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QPushButton* addButton(const char* name, const QString& caption, QRect twips);
    AddressListView* addList(const char* name, AddressList* list, QRect twips);
    void trackPointer(QWidget* widget, Mode mode);
    void Text1_Change(const QString& text);
    void Text1_LostFocus();
    void clearList(const QString& handler, AddressList& list);

    AddressList* m_list1;
    AddressList* m_list2;
    AddressList* m_list3;
    AddressListView* m_view1 = nullptr;
    AddressListView* m_view2 = nullptr;
    AddressListView* m_view3 = nullptr;
    ConsoleView* m_console = nullptr;
    QLineEdit* m_text1 = nullptr;
    QGroupBox* m_frame1 = nullptr;
    QGroupBox* m_frame2 = nullptr;
    std::unique_ptr<Splash> m_splash;
    std::unique_ptr<TaskbarProgress> m_progress;
    std::unique_ptr<ValidationRun> m_run;

    Mode m_pointer = Default;
    std::optional<QCursor> m_customPointer;
    QHash<QObject*, Mode> m_pointerAreas; // what moving over a control sets
    bool m_checkingWaitBox = false;
};
