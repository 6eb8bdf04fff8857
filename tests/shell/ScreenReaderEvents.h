#pragma once

#include <QAccessible>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <functional>

// Hears what the program tells screen readers. Qt's accessibility is switched
// on as a screen reader switches it on, and each event comes here instead of
// going to the platform's bridge, as in Qt's own tests.
class ScreenReaderEvents
{
public:
    explicit ScreenReaderEvents(std::function<void(QAccessibleEvent*)> hear)
        : m_hear(std::move(hear))
    {
        s_current = this;
        m_previous = QAccessible::installUpdateHandler(&ScreenReaderEvents::deliver);
        platform()->setActive(true);
    }
    ~ScreenReaderEvents()
    {
        platform()->setActive(false);
        QAccessible::installUpdateHandler(m_previous);
        s_current = nullptr;
    }

private:
    static QPlatformAccessibility* platform()
    {
        return QGuiApplicationPrivate::platformIntegration()->accessibility();
    }
    static void deliver(QAccessibleEvent* event)
    {
        if (s_current)
            s_current->m_hear(event);
    }

    static inline ScreenReaderEvents* s_current = nullptr;
    std::function<void(QAccessibleEvent*)> m_hear;
    QAccessible::UpdateHandler m_previous = nullptr;
};
