#pragma once

// The count on the program's launcher, where docks and task managers show one (KDE Plasma, Dash
// to Dock, Plank): a desktop without a notification area shows it there. Nothing is sent when
// the session has no bus.
void PublishLauncherCount(int count);
