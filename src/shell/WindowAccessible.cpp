#include "WindowAccessible.h"

#include <QFocusFrame>
#include <QMenu>

namespace
{

const char* const kDecoration = "quillonDecoration";

QAccessibleInterface* windowFactory(const QString& className, QObject* object)
{
    // Only for the class itself (the factory is asked once per base class
    // too), and only for our own windows: Qt's windows and boxes have theirs.
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->isWindow() ||
        className != QLatin1String(object->metaObject()->className()) ||
        object->metaObject()->superClass() != &QWidget::staticMetaObject)
        return nullptr;
    return new WindowAccessible(widget);
}

} // namespace

WindowAccessible::WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window)
{
}

void WindowAccessible::markDecoration(QWidget* widget)
{
    widget->setProperty(kDecoration, true);
}

void WindowAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(windowFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QList<QWidget*> WindowAccessible::readableChildren() const
{
    // What Qt lists for any widget, less the decoration.
    QList<QWidget*> children;
    for (QObject* object : widget()->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && !qobject_cast<QFocusFrame*>(child) &&
            !qobject_cast<QMenu*>(child) && !child->property(kDecoration).toBool())
            children << child;
    }
    return children;
}

int WindowAccessible::childCount() const
{
    return int(readableChildren().size());
}

QAccessibleInterface* WindowAccessible::child(int index) const
{
    const QList<QWidget*> children = readableChildren();
    if (index < 0 || index >= children.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(children.at(index));
}

int WindowAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    return int(readableChildren().indexOf(qobject_cast<QWidget*>(child->object())));
}
