#pragma once

// A plain QFrame (the window's panels, a dividing line) is read by screen readers as a panel or a
// separator. Qt gives it the role of a frame, which they take for a window of its own that is not
// the active one, and then say nothing of the focus inside it. Once, after the application object.
void InstallPanelAccessibility();
