#include "LauncherCount.h"

// Windows always has the notification area, and the count is drawn on the tray icon there.
void PublishLauncherCount(int) {}
