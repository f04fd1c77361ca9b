#include "WindowsProgram.h"
#include "fakes/TestFiles.h"
#include "platform/SingleInstance.h"
#include "support/IniFile.h"

#include <QDir>
#include <QDirIterator>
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

namespace {
// The signed update the test command offers (PEERGLOW_FAKE_OFFER), and the key it is signed with.
QString Offer()
{
    return qEnvironmentVariable("PEERGLOW_FAKE_OFFER");
}
QByteArray WithUpdateKey(const QByteArray& settings)
{
    return settings + "[Deployment]\nUpdatePublicKey=" + qgetenv("PEERGLOW_UPDATE_KEY") + "\n";
}
// Copies the offer under Updates/ as a download leaves it, signatures but those that are named.
void StageOffer(const TWindowsProgram& program, const QStringList& without = {})
{
    QDirIterator files(Offer(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString relative = QDir(Offer()).relativeFilePath(files.next());
        if (!without.contains(relative)) {
            ASSERT_TRUE(WriteTestFile(program.Root() + "/Updates/" + relative, ReadTestFile(files.filePath())));
        }
    }
}
}

// Windows lets a running program's file be renamed, not replaced: it goes to peerglow.exe.old,
// the new one takes its name and is started with "-afterupdate".
TEST(WindowsProgramProcess, AStagedUpdateReplacesTheRunningProgramAndTheNewOneTakesOver)
{
    if (Offer().isEmpty() || qEnvironmentVariableIsEmpty("PEERGLOW_UPDATE_KEY"))
        GTEST_SKIP() << "no signed offer given (PEERGLOW_FAKE_OFFER, PEERGLOW_UPDATE_KEY)";
    TWindowsProgram program;
    StageOffer(program);
    program.WriteSettings(WithUpdateKey(QuietSettings + "[State]\nUpdateOnNextLoad=1\n"));
    program.ExpectInstalledAtTheNextStart(ReadTestFile(Offer() + "/peerglow.exe"));
}

// Checked again at the start: an update without its signatures, or changed since it was signed,
// is not installed; it is deleted and the program starts as it is.
TEST(WindowsProgramProcess, AStagedUpdateUnsignedOrChangedIsDeletedAndNotInstalled)
{
    if (Offer().isEmpty() || qEnvironmentVariableIsEmpty("PEERGLOW_UPDATE_KEY"))
        GTEST_SKIP() << "no signed offer given (PEERGLOW_FAKE_OFFER, PEERGLOW_UPDATE_KEY)";
    const struct {
        const char* name;
        QStringList without;
        QByteArray sound;
    } cases[] = {
        {"unsigned", {"peerglow.exe.minisig", "audio/new.mp3.minisig"}, {}},
        {"a file changed", {}, "another sound"},
    };
    for (const auto& c : cases) {
        TWindowsProgram program;
        const QByteArray built = ReadTestFile(program.Root() + "/bin/peerglow.exe");
        StageOffer(program, c.without);
        if (!c.sound.isEmpty()) {
            ASSERT_TRUE(WriteTestFile(program.Root() + "/Updates/audio/new.mp3", c.sound));
        }
        program.WriteSettings(WithUpdateKey(QuietSettings + "[State]\nUpdateOnNextLoad=1\n"));
        program.Start({"-hidden"});
        ASSERT_TRUE(TWindowsProgram::WaitUntilListening()) << c.name;
        EXPECT_EQ(ReadTestFile(program.Root() + "/bin/peerglow.exe"), built) << c.name;
        EXPECT_FALSE(QFile::exists(program.Root() + "/bin/audio/new.mp3")) << c.name;
        EXPECT_TRUE(QDir(program.Root() + "/Updates").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            << c.name;
        EXPECT_FALSE(TIniFile(program.ReadSettings()).ReadBool("State", "UpdateOnNextLoad", true)) << c.name;
        ASSERT_TRUE(TSingleInstance::Send("exit"));
        ASSERT_TRUE(WaitFor([] { return !TWindowsProgram::AnyRunning(); }, 30000)) << c.name;
    }
}

namespace {
// Started with automatic checks against the service, the program checks every 12 s until it keeps
// an offer, which must be the signed one, as it was offered, signatures and all.
void ExpectTheSignedOfferKept(TWindowsProgram& program, const QString& service, int timeoutMs)
{
    ASSERT_TRUE(TrustAuthority(qEnvironmentVariable("PEERGLOW_FAKE_VK_CA")));
    program.WriteSettings(
        WithUpdateKey(QByteArray(QuietSettings).replace("DisableUpdates=1", "DisableUpdates=0\nUpdateUrl=" + service.toUtf8())));
    QProcess& running = program.Start({"-hidden"});
    ASSERT_TRUE(TWindowsProgram::WaitUntilListening());
    EXPECT_TRUE(WaitFor([&] { return TIniFile(program.ReadSettings()).ReadBool("State", "UpdateOnNextLoad", false); },
                        timeoutMs));
    const QString updates = program.Root() + "/Updates";
    EXPECT_EQ(FilesBelow(updates), FilesBelow(Offer()));
    for (const QString& file : FilesBelow(Offer()))
        EXPECT_EQ(ReadTestFile(updates + "/" + file), ReadTestFile(Offer() + "/" + file)) << file.toStdString();
    ASSERT_TRUE(TSingleInstance::Send("exit"));
    ASSERT_TRUE(running.waitForFinished(20000));
}
}

// The whole way of an update, against the fake update service that the test command runs: the
// automatic check finds the offer and downloads it, and the next start installs it.
TEST(WindowsProgramProcess, AnOfferedUpdateIsDownloadedAndInstalledAtTheNextStart)
{
    const QString service = qEnvironmentVariable("PEERGLOW_FAKE_UPDATES");
    if (service.isEmpty() || Offer().isEmpty() || qEnvironmentVariableIsEmpty("PEERGLOW_UPDATE_KEY"))
        GTEST_SKIP() << "no fake update service given (PEERGLOW_FAKE_UPDATES, PEERGLOW_FAKE_OFFER, PEERGLOW_UPDATE_KEY)";
    TWindowsProgram program;
    // The first automatic check comes 12 s after the start.
    ASSERT_NO_FATAL_FAILURE(ExpectTheSignedOfferKept(program, service, 60000));
    program.ExpectInstalledAtTheNextStart(ReadTestFile(Offer() + "/peerglow.exe"));
}

// The second fake update service offers, one a check, an update without signatures, one changed
// since it was signed, one signed by another key, one with its signatures swapped, one of the
// running version, an older one and one mixing two versions, then the signed one. Each bad one is
// refused whole and leaves the flag clear, so the program checks again at its next tick.
TEST(WindowsProgramProcess, BadOffersAreRefusedUntilTheSignedOneComes)
{
    const QString service = qEnvironmentVariable("PEERGLOW_FAKE_BAD_UPDATES");
    if (service.isEmpty() || Offer().isEmpty() || qEnvironmentVariableIsEmpty("PEERGLOW_UPDATE_KEY"))
        GTEST_SKIP() << "no fake update service given (PEERGLOW_FAKE_BAD_UPDATES, PEERGLOW_FAKE_OFFER, PEERGLOW_UPDATE_KEY)";
    TWindowsProgram program;
    // The eighth check is offered the signed one.
    ExpectTheSignedOfferKept(program, service, 240000);
}
