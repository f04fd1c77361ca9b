#include "WindowsProgram.h"
#include "fakes/TestFiles.h"
#include "platform/SingleInstance.h"
#include "support/IniFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
QString FromEnvironment(const char* name)
{
    return QDir::fromNativeSeparators(qEnvironmentVariable(name));
}

const QString Folder = FromEnvironment("LOCALAPPDATA") + "/Programs/Peerglow";
const QString Shortcut = FromEnvironment("APPDATA") + "/Microsoft/Windows/Start Menu/Programs/Peerglow/Peerglow.lnk";

void Install(const QString& installer)
{
    QProcess setup;
    setup.start(installer, {"/S"});
    ASSERT_TRUE(setup.waitForFinished(120000));
    EXPECT_EQ(setup.exitCode(), 0);
}

// The uninstaller runs from a copy of itself and returns at once: its work is waited for.
void Uninstall(const QStringList& options)
{
    QProcess uninstall;
    uninstall.start(Folder + "/uninstall.exe", options);
    ASSERT_TRUE(uninstall.waitForFinished(60000));
    EXPECT_TRUE(WaitFor([] { return !QFile::exists(Shortcut) && !QFile::exists(Folder + "/uninstall.exe"); }, 60000));
    EXPECT_FALSE(QFile::exists(Folder + "/bin"));
}
}

// The installer the test command built, and the installed program's life: installed silently for
// this user; started from its Start-menu entry, it lists people from the fake VK service and
// downloads the update the fake update service offers; the next start installs it; uninstalled
// silently with the user's data kept, and once more with /REMOVEDATA.
TEST(WindowsInstaller, TheInstalledProgramRefreshesUpdatesItselfAndIsUninstalled)
{
    const QString installer = qEnvironmentVariable("PEERGLOW_INSTALLER");
    const QString api = qEnvironmentVariable("PEERGLOW_FAKE_VK");
    const QString updates = qEnvironmentVariable("PEERGLOW_FAKE_UPDATES");
    const QString offer = qEnvironmentVariable("PEERGLOW_FAKE_OFFER");
    const QByteArray updateKey = qgetenv("PEERGLOW_UPDATE_KEY");
    if (installer.isEmpty() || api.isEmpty() || updates.isEmpty() || offer.isEmpty() || updateKey.isEmpty())
        GTEST_SKIP() << "no installer or fake services given (PEERGLOW_INSTALLER, PEERGLOW_FAKE_VK, "
                        "PEERGLOW_FAKE_UPDATES, PEERGLOW_FAKE_OFFER, PEERGLOW_UPDATE_KEY)";
    ASSERT_TRUE(TrustAuthority(qEnvironmentVariable("PEERGLOW_FAKE_VK_CA")));

    Install(installer);
    for (const char* file : {"bin/peerglow.exe", "bin/Qt6Core.dll", "bin/platforms/qwindows.dll", "bin/peerglow-sound.dll",
                             "bin/audio/online.mp3", "uninstall.exe"})
        EXPECT_TRUE(QFile::exists(Folder + "/" + file)) << file;
    EXPECT_EQ(QFileInfo(Shortcut).symLinkTarget().toLower(), (Folder + "/bin/peerglow.exe").toLower());
    const QString portable = FromEnvironment("PEERGLOW_PORTABLE");
    if (!portable.isEmpty()) {
        EXPECT_EQ(FilesBelow(portable + "/bin"), FilesBelow(Folder + "/bin")); // the zip holds the same
    }

    // Started as its Start-menu entry starts it, with the user's data beside bin/.
    TWindowsProgram installed(Folder);
    installed.WriteSettings("[General]\nAutoLoad=0\nUpdateInterval=1\nUpdateUrl=" + updates.toUtf8()
                            + "\n[Info]\nProgramID={KEEP}\n[Deployment]\nApiHost=" + api.toUtf8()
                            + "\nUpdatePublicKey=" + updateKey + "\n");
    for (int uid : {1, 2, 3})
        ASSERT_TRUE(WriteTestFile(installed.PersonPath(uid), QString("[User]\nProfileID=%1\nPageID=id%1\n").arg(uid).toUtf8()));
    QProcess& running = installed.Start();
    EXPECT_TRUE(WaitFor([&] { return TWindowsProgram::VisibleCaptions(running.processId()).contains("2 пользователя онлайн"); },
                        30000))
        << TWindowsProgram::VisibleCaptions(running.processId()).join(" | ").toStdString();
    // The first automatic check comes 12 s after the start.
    EXPECT_TRUE(WaitFor([&] { return TIniFile(installed.ReadSettings()).ReadBool("State", "UpdateOnNextLoad", false); },
                        60000));
    // Its exit code is not judged: Wine 8 faults at the end of a process that has played a sound.
    ASSERT_TRUE(TSingleInstance::Send("exit"));
    EXPECT_TRUE(running.waitForFinished(20000));
    installed.ExpectInstalledAtTheNextStart(ReadTestFile(offer + "/peerglow.exe"));

    Uninstall({"/S"});
    EXPECT_TRUE(QFile::exists(Folder + "/UserData/Settings.ini"));
    EXPECT_TRUE(QFile::exists(Folder + "/UserData/Users/1.ini"));

    Install(installer);
    Uninstall({"/S", "/REMOVEDATA"});
    EXPECT_FALSE(QFile::exists(Folder));
}

// A new installation, with nothing but a deployer's section in its settings, asks today's API
// from its first start (the fake takes the deployed key there) and keeps it in its new file.
TEST(WindowsInstaller, TheFirstStartSpeaksTodaysApi)
{
    const QString installer = qEnvironmentVariable("PEERGLOW_INSTALLER");
    const QString api = qEnvironmentVariable("PEERGLOW_FAKE_VK");
    if (installer.isEmpty() || api.isEmpty())
        GTEST_SKIP() << "no installer or fake service given (PEERGLOW_INSTALLER, PEERGLOW_FAKE_VK)";
    ASSERT_TRUE(TrustAuthority(qEnvironmentVariable("PEERGLOW_FAKE_VK_CA")));
    Install(installer);
    TWindowsProgram installed(Folder);
    installed.WriteSettings("[Deployment]\nApiHost=" + api.toUtf8() + "\nServiceKey=access-1\n");
    for (int uid : {1, 2, 3})
        ASSERT_TRUE(WriteTestFile(installed.PersonPath(uid), QString("[User]\nProfileID=%1\nPageID=id%1\n").arg(uid).toUtf8()));
    QProcess& running = installed.Start();
    EXPECT_TRUE(WaitFor([&] { return TWindowsProgram::VisibleCaptions(running.processId()).contains("2 пользователя онлайн"); },
                        30000))
        << TWindowsProgram::VisibleCaptions(running.processId()).join(" | ").toStdString();
    ASSERT_TRUE(TSingleInstance::Send("exit"));
    EXPECT_TRUE(running.waitForFinished(20000));
    EXPECT_EQ(TIniFile(installed.ReadSettings()).ReadString("Service", "ApiVersion", ""), "5.199");
    Uninstall({"/S", "/REMOVEDATA"});
}

// The portable zip, unpacked by the test command: the program runs from there and keeps its data
// beside its folder.
TEST(WindowsInstaller, ThePortableProgramRunsWhereItWasUnpacked)
{
    const QString portable = FromEnvironment("PEERGLOW_PORTABLE");
    if (portable.isEmpty())
        GTEST_SKIP() << "no unpacked portable zip given (PEERGLOW_PORTABLE)";
    TWindowsProgram unpacked(portable);
    QProcess& program = unpacked.Start({"-hidden"});
    ASSERT_TRUE(TWindowsProgram::WaitUntilListening());
    ASSERT_TRUE(TSingleInstance::Send("exit"));
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(unpacked.SettingsPath()));
}
