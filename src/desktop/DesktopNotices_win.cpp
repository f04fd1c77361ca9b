#include "DesktopNotices.h"

// Windows has no desktop notification service of this kind: the notices go to the tray icon's
// balloons, as they do on a Linux session without one.
bool TDesktopNotices::Available()
{
    return false;
}

TDesktopNotices::TDesktopNotices(QObject* parent) : QObject(parent) {}

void TDesktopNotices::Show(const QString&, const QString&, const QImage&, int, std::function<void()>) {}

void TDesktopNotices::ActionInvoked(uint, const QString&) {}
