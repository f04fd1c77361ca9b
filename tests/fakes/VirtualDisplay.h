#pragma once

#include <QProcess>
#include <QString>

// An X server of the test's own (Xvfb), for the programs that need a real window, and the
// pointer and keyboard on it (xdotool).
class TVirtualDisplay {
public:
    TVirtualDisplay();
    ~TVirtualDisplay();

    bool Running() const { return !FName.isEmpty(); }
    QString Name() const { return FName; } // ":N"
    // The first window whose title is title; 0 when there is none.
    qulonglong FindWindow(const QString& title) const;
    // The same among the windows shown on the screen.
    qulonglong FindShownWindow(const QString& title) const;
    // The first shown window of that class (another program's dialog, which may have no title).
    qulonglong FindShownWindowOfClass(const QString& windowClass) const;
    // A left click at the point of the window (its own coordinates).
    void Click(qulonglong window, int x, int y) const;
    // A key pressed and released with the pointer over the window (the window under it has the keyboard).
    void Key(qulonglong window, const QString& key) const;

    // A real window manager (openbox) on the display, with its home in that folder: windows are
    // activated and the active one has the keyboard, as on a desktop.
    bool StartWindowManager(const QString& home);
    // Makes the window the active one and waits until it is.
    void Activate(qulonglong window) const;
    // Keys (xdotool's names, "shift+Tab") pressed for the active window.
    void Press(const QString& keys) const;

private:
    QString Run(const QStringList& arguments) const;
    qulonglong Search(const QStringList& options, const QString& title, const QString& field = QStringLiteral("--name")) const;

    QProcess FServer;
    QProcess FWindowManager;
    QString FName;
};
