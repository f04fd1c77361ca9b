#include "WindowsProgram.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
QString FromEnvironment(const char* name)
{
    return QDir::fromNativeSeparators(qEnvironmentVariable(name));
}
}

// The installer the test command built: installed silently for this user, the program started
// from its Start-menu entry, then uninstalled silently with the user's data kept.
TEST(WindowsInstaller, InstallsStartsFromTheStartMenuAndUninstallsKeepingTheData)
{
    const QString installer = qEnvironmentVariable("PEERGLOW_INSTALLER");
    if (installer.isEmpty())
        GTEST_SKIP() << "no installer given (PEERGLOW_INSTALLER)";
    const QString folder = FromEnvironment("LOCALAPPDATA") + "/Programs/Peerglow";
    const QString shortcut = FromEnvironment("APPDATA") + "/Microsoft/Windows/Start Menu/Programs/Peerglow/Peerglow.lnk";

    QProcess setup;
    setup.start(installer, {"/S"});
    ASSERT_TRUE(setup.waitForFinished(120000));
    EXPECT_EQ(setup.exitCode(), 0);
    for (const char* file : {"bin/peerglow.exe", "bin/Qt6Core.dll", "bin/platforms/qwindows.dll", "bin/peerglow-sound.dll",
                             "bin/audio/online.mp3", "uninstall.exe"})
        EXPECT_TRUE(QFile::exists(folder + "/" + file)) << file;
    const QString target = QFileInfo(shortcut).symLinkTarget();
    EXPECT_EQ(target.toLower(), (folder + "/bin/peerglow.exe").toLower());

    QProcess program;
    program.setProcessEnvironment(TWindowsProgram::Environment());
    program.start(target, {"-hidden"});
    ASSERT_TRUE(TWindowsProgram::WaitUntilListening());
    ASSERT_TRUE(TSingleInstance::Send("exit"));
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_TRUE(QFile::exists(folder + "/UserData/Settings.ini")); // the portable layout, beside bin/

    // The uninstaller runs from a copy of itself and returns at once: its work is waited for.
    QProcess uninstall;
    uninstall.start(folder + "/uninstall.exe", {"/S"});
    ASSERT_TRUE(uninstall.waitForFinished(60000));
    EXPECT_TRUE(WaitFor([&] { return !QFile::exists(shortcut) && !QFile::exists(folder + "/uninstall.exe"); }, 60000));
    EXPECT_FALSE(QFile::exists(folder + "/bin"));
    EXPECT_TRUE(QFile::exists(folder + "/UserData/Settings.ini"));
}
