#include "PanelAccessibility.h"

#include <QAccessibleWidget>
#include <QFrame>

namespace {
QAccessibleInterface* PanelInterface(const QString& className, QObject* object)
{
    // Only the class itself: Qt's own interfaces of its subclasses (labels, lists) come first.
    if (className != QLatin1String("QFrame") || !object || !object->isWidgetType())
        return nullptr;
    auto* frame = static_cast<QFrame*>(object);
    const bool line = frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine;
    return new QAccessibleWidget(frame, line ? QAccessible::Separator : QAccessible::Pane);
}
}

void InstallPanelAccessibility()
{
    QAccessible::installFactory(PanelInterface);
}
