#include "WindowsProgram.h"
#include "fakes/TestFiles.h"
#include "platform/SingleInstance.h"
#include "support/IniFile.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(WindowsProgramProcess, SecondStartBringsTheFirstToTheFrontAndEndsWithZero)
{
    TWindowsProgram program;
    program.WriteSettings(QuietSettings);
    QProcess& first = program.Start({"-hidden"});
    ASSERT_TRUE(TWindowsProgram::WaitUntilListening());
    EXPECT_TRUE(TWindowsProgram::VisibleCaptions(first.processId()).isEmpty());

    QProcess& second = program.Start();
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(WaitFor([&] { return !TWindowsProgram::VisibleCaptions(first.processId()).isEmpty(); }, 10000));
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST(WindowsProgramProcess, ExitMessageSavesTheSettingsAndEnds)
{
    TWindowsProgram program;
    program.WriteSettings(QuietSettings);
    QProcess& running = program.Start({"-hidden"});
    ASSERT_TRUE(TWindowsProgram::WaitUntilListening());
    ASSERT_TRUE(QFile::remove(program.SettingsPath()));

    ASSERT_TRUE(TSingleInstance::Send("exit"));
    ASSERT_TRUE(running.waitForFinished(20000));
    EXPECT_EQ(running.exitCode(), 0);
    // Saved on the way out, in the portable layout: the interval read as 3 is written back.
    const TIniFile ini(program.ReadSettings());
    EXPECT_EQ(ini.ReadInteger("General", "UpdateInterval", 0), 3);
    EXPECT_EQ(ini.ReadString("Info", "ProgramID", ""), "{KEEP}");
}

// Against the fake VK service that the test command runs on this machine's loopback.
TEST(WindowsProgramProcess, ARefreshListsThePeopleAndWritesTheirFiles)
{
    const QString service = qEnvironmentVariable("PEERGLOW_FAKE_VK");
    const QString authority = qEnvironmentVariable("PEERGLOW_FAKE_VK_CA");
    if (service.isEmpty() || authority.isEmpty())
        GTEST_SKIP() << "no fake VK service given (PEERGLOW_FAKE_VK, PEERGLOW_FAKE_VK_CA)";
    ASSERT_TRUE(TrustAuthority(authority));

    TWindowsProgram program;
    program.WriteSettings(QuietSettings + "[Deployment]\nApiHost=" + service.toUtf8() + "\n");
    for (int uid : {1, 2, 3})
        ASSERT_TRUE(WriteTestFile(program.PersonPath(uid),
                                  QString("[User]\nProfileID=%1\nPageID=id%1\nName=Старое Имя\n").arg(uid).toUtf8()));
    QProcess& running = program.Start();
    EXPECT_TRUE(WaitFor([&] { return TWindowsProgram::VisibleCaptions(running.processId()).contains("2 пользователя онлайн"); },
                        30000))
        << TWindowsProgram::VisibleCaptions(running.processId()).join(" | ").toStdString();
    EXPECT_TRUE(WaitFor([&] { return TIniFile::FromFile(program.PersonPath(1)).ReadString("User", "Name", "") == "Имя1 Фамилия"; },
                        10000));
    const TIniFile offline = TIniFile::FromFile(program.PersonPath(3));
    EXPECT_EQ(offline.ReadString("User", "Name", ""), "Имя3 Фамилия");
    EXPECT_TRUE(offline.ValueExists("User", "LastOnline"));
}

// Windows lets a running program's file be renamed, not replaced: it goes to peerglow.exe.old,
// the new one takes its name and is started with "-afterupdate".
TEST(WindowsProgramProcess, AStagedUpdateReplacesTheRunningProgramAndTheNewOneTakesOver)
{
    TWindowsProgram program;
    const QByteArray newProgram = ReadTestFile(program.Root() + "/bin/peerglow.exe") + "-- the new build";
    ASSERT_TRUE(WriteTestFile(program.Root() + "/Updates/peerglow.exe", newProgram));
    ASSERT_TRUE(WriteTestFile(program.Root() + "/Updates/audio/new.mp3", "sound"));
    program.WriteSettings(QuietSettings + "[State]\nUpdateOnNextLoad=1\n");
    program.ExpectInstalledAtTheNextStart(newProgram);
}

// The whole way of an update, against the fake update service that the test command runs: the
// automatic check finds the offer and downloads it, and the next start installs it.
TEST(WindowsProgramProcess, AnOfferedUpdateIsDownloadedAndInstalledAtTheNextStart)
{
    const QString service = qEnvironmentVariable("PEERGLOW_FAKE_UPDATES");
    const QString offer = qEnvironmentVariable("PEERGLOW_FAKE_OFFER");
    if (service.isEmpty() || offer.isEmpty())
        GTEST_SKIP() << "no fake update service given (PEERGLOW_FAKE_UPDATES, PEERGLOW_FAKE_OFFER)";
    ASSERT_TRUE(TrustAuthority(qEnvironmentVariable("PEERGLOW_FAKE_VK_CA")));

    TWindowsProgram program;
    program.WriteSettings(QByteArray(QuietSettings).replace("DisableUpdates=1", "DisableUpdates=0\nUpdateUrl=" + service.toUtf8()));
    QProcess& running = program.Start({"-hidden"});
    ASSERT_TRUE(TWindowsProgram::WaitUntilListening());
    // The first automatic check comes 12 s after the start.
    EXPECT_TRUE(WaitFor([&] { return TIniFile(program.ReadSettings()).ReadBool("State", "UpdateOnNextLoad", false); },
                        60000));
    const QByteArray newProgram = ReadTestFile(offer + "/peerglow.exe");
    EXPECT_EQ(ReadTestFile(program.Root() + "/Updates/peerglow.exe"), newProgram);
    EXPECT_EQ(ReadTestFile(program.Root() + "/Updates/audio/new.mp3"), ReadTestFile(offer + "/audio/new.mp3"));
    ASSERT_TRUE(TSingleInstance::Send("exit"));
    ASSERT_TRUE(running.waitForFinished(20000));

    program.ExpectInstalledAtTheNextStart(newProgram);
}
