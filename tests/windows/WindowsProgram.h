#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

// Settings for a program under test: not started with the system, refreshing every 3 s, never
// looking for updates by itself.
inline const QByteArray QuietSettings =
    "[General]\nAutoLoad=0\nUpdateInterval=1\nDisableUpdates=1\n[Info]\nProgramID={KEEP}\n";

// Checks the condition every 50 ms until it holds or time is up; whether it held.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs);

// The files below the folder, by their paths there, sorted.
QStringList FilesBelow(const QString& folder);

// Wine's TLS trusts only what its root store holds: a fake service's authority goes there.
bool TrustAuthority(const QString& pemFile);

// The Credential Manager's entry the program keeps a secret of that name in, for the
// installation QuietSettings gives ({KEEP}), as any program of the user reads it; null when there
// is none.
QByteArray StoredSecret(const QString& name);
// Removes every such entry: the prefix outlives a test.
void ForgetStoredSecrets();

// The Windows program with everything it loads (bin/, UserData/ beside it): a copy made from the
// folder these tests run in, or one installed at a folder; and its processes, which are killed
// when this goes away.
class TWindowsProgram {
public:
    TWindowsProgram();
    explicit TWindowsProgram(const QString& installedRoot);
    ~TWindowsProgram();

    QString Root() const { return FRoot; }
    QString SettingsPath() const { return Root() + "/UserData/Settings.ini"; }
    void WriteSettings(const QByteArray& bytes) const;
    QByteArray ReadSettings() const;
    QString PersonPath(int uid) const;

    QProcess& Start(const QStringList& arguments = {});
    // What the program is started with: real windows, for their captions.
    static QProcessEnvironment Environment();
    // A running instance takes messages (its message window exists).
    static bool Listening();
    // Some process of a file named peerglow.exe runs, wherever it is.
    static bool AnyRunning();
    static bool WaitUntilListening(int timeoutMs = 20000) { return WaitFor(Listening, timeoutMs); }
    // The captions of the process's visible top-level windows.
    static QStringList VisibleCaptions(qint64 processId);
    // The process's visible top-level window of that caption (an HWND), or null.
    static void* VisibleWindow(qint64 processId, const QString& caption);
    // Starts the program with a signed update waiting under Updates/: it installs it and hands over
    // to the new program, which must be newProgram with audio/new.mp3 beside it and, asked to end,
    // leave the pending flag cleared, as "-afterupdate" does.
    void ExpectInstalledAtTheNextStart(const QByteArray& newProgram);

private:
    std::unique_ptr<QTemporaryDir> FCopy;
    QString FRoot;
    std::vector<std::unique_ptr<QProcess>> FProcesses;
};
