/*
 * Gives top-level windows a window role and filters their children for screen readers.
 * readableChildren rebuilds the list on each query, and childCount, child and indexOfChild all
 * index into that list. This keeps the three consistent while widgets are added or marked.
 */
#include "WindowAccessible.h"

#include <QFocusFrame>
#include <QMenu>

namespace
{

const char* const kDecoration = "quillonDecoration";

} // namespace

WindowAccessible::WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window)
{
}

void WindowAccessible::markDecoration(QWidget* widget)
{
    // A dynamic property, so any widget can be marked without subclassing; readableChildren reads
    // it back.
    widget->setProperty(kDecoration, true);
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
    // An index outside the filtered list gives null.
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
