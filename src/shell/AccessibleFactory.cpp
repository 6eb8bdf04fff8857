#include "AccessibleFactory.h"

#include "ConsoleAccessible.h"
#include "ConsoleView.h"
#include "WindowAccessible.h"

namespace
{

QAccessibleInterface* createAccessible(const QString& className, QObject* object)
{
    // Only for the class itself: Qt asks once per base class too. Qt's own
    // windows and boxes keep theirs.
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (auto* console = qobject_cast<ConsoleView*>(widget))
        return new ConsoleAccessible(console);
    if (widget->isWindow() && object->metaObject()->superClass() == &QWidget::staticMetaObject)
        return new WindowAccessible(widget);
    return nullptr;
}

} // namespace

void installAccessibleFactory()
{
    static const bool installed = (QAccessible::installFactory(createAccessible), true);
    Q_UNUSED(installed);
}
