/*
 * Starts an X server of its own (Xvfb) and, on request, an openbox window manager on it as child
 * processes, and works the pointer and keyboard through xdotool. The constructor reads the display
 * name from the server's output. An empty name means the server never came up, and Running() then
 * reports false. Each action is one xdotool run with DISPLAY set to that name. Window searches
 * match the whole title or class and take the first id found. The destructor ends the window
 * manager before the server.
 */
#include "VirtualDisplay.h"

#include "ChildProcess.h"

#include <QThread>

TVirtualDisplay::TVirtualDisplay()
{
    // The server picks a free display number and writes it to its standard output. It must not
    // reset when its last client goes: a program connecting meanwhile would be refused.
    EndWithTheTest(FServer);
    // With -displayfd 1 the server chooses a free display number itself and prints it on file
    // descriptor 1, which is the standard output this QProcess reads.
    FServer.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                           QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                           QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                           QStringLiteral("-noreset")});
    // If the server fails to start, FName stays empty, so Running() is false.
    if (!FServer.waitForStarted(5000))
        return;
    // The condition does all the work. It waits until a whole line has arrived, or until 10 s pass
    // with no new output.
    while (!FServer.canReadLine() && FServer.waitForReadyRead(10000)) {
    }
    // A line "99\n" gives the name ":99". On timeout the line is empty and the name stays unset.
    const QByteArray number = FServer.readLine().trimmed();
    if (!number.isEmpty())
        FName = QStringLiteral(":") + QString::fromLatin1(number);
}

TVirtualDisplay::~TVirtualDisplay()
{
    // The window manager is a client of the server, so it is ended first. Each process gets up to
    // 5 s.
    FWindowManager.terminate();
    FWindowManager.waitForFinished(5000);
    FServer.terminate();
    FServer.waitForFinished(5000);
}

// Waits up to 10 s and returns the tool's standard output. A failed start or a timeout gives
// whatever was printed, which may be nothing.
QString TVirtualDisplay::Run(const QStringList& arguments) const
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), FName);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(10000);
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

qulonglong TVirtualDisplay::FindWindow(const QString& title) const
{
    return Search({}, title);
}

qulonglong TVirtualDisplay::FindShownWindow(const QString& title) const
{
    return Search({QStringLiteral("--onlyvisible")}, title);
}

qulonglong TVirtualDisplay::FindShownWindowOfClass(const QString& windowClass) const
{
    return Search({QStringLiteral("--onlyvisible")}, windowClass, QStringLiteral("--class"));
}

qulonglong TVirtualDisplay::Search(const QStringList& options, const QString& title, const QString& field) const
{
    // The pattern is anchored with ^ and $, so the title "Main" does not match "Main window". The
    // title is passed as given, regex characters included.
    const QString found = Run(QStringList {QStringLiteral("search")} + options
                              + QStringList {field, QStringLiteral("^") + title + QStringLiteral("$")});
    // xdotool prints one id per line, and the first is kept. Empty output becomes "", which
    // converts to 0, the "none" value.
    return found.split(QLatin1Char('\n')).value(0).toULongLong();
}

void TVirtualDisplay::Click(qulonglong window, int x, int y) const
{
    // One run moves the pointer to (x, y) in the window's own coordinates and then presses and
    // releases button 1 there.
    Run({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window), QString::number(x),
         QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
}

void TVirtualDisplay::Key(qulonglong window, const QString& key) const
{
    // The pointer goes to (10, 10) inside the window, so the key reaches it without a window
    // manager moving the focus.
    Run({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window), QStringLiteral("10"),
         QStringLiteral("10"), QStringLiteral("key"), key});
}

// HOME and XDG_CONFIG_HOME point openbox at the given folder for its settings. The same
// environment is kept for the probe below.
bool TVirtualDisplay::StartWindowManager(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), FName);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    FWindowManager.setProcessEnvironment(environment);
    EndWithTheTest(FWindowManager);
    FWindowManager.start(QStringLiteral("openbox"), {});
    if (!FWindowManager.waitForStarted(5000))
        return false;
    // It runs once it owns the screen's manager selection.
    for (int i = 0; i < 100; ++i) {
        // Up to 100 tries, 100 ms apart. The root property names a window id only once the manager
        // has set it, and until then xprop prints no "window id".
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        probe.waitForFinished(5000);
        if (probe.readAllStandardOutput().contains("window id"))
            return true;
        QThread::msleep(100);
    }
    return false;
}

// Active is not yet focused: keys go where the X focus is, which the manager moves after.
void TVirtualDisplay::Activate(qulonglong window) const
{
    // Even after --sync, the X focus may not have followed yet. So getwindowfocus is polled up to
    // 50 times, 100 ms apart. If the focus never arrives, the method returns anyway.
    Run({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
    for (int i = 0; i < 50 && Run({QStringLiteral("getwindowfocus")}).trimmed().toULongLong() != window; ++i)
        QThread::msleep(100);
    QThread::msleep(300); // and the program has taken its focus event
}

void TVirtualDisplay::Press(const QString& keys) const
{
    // "shift+Tab Return" becomes two key names, pressed 100 ms apart. Repeated spaces give no
    // empty names.
    Run(QStringList {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100")}
        + keys.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}
