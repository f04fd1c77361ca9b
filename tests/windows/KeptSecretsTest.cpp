#include "WindowsProgram.h"
#include "fakes/TestFiles.h"
#include "platform/SingleInstance.h"
#include "support/IniFile.h"

#include <QDirIterator>
#include <gtest/gtest.h>

namespace {
const QString Token = "access-1";

// The files below the folder that hold the text.
QStringList FilesHolding(const QString& folder, const QByteArray& text)
{
    QStringList holding;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (ReadTestFile(file).contains(text))
            holding << file;
    }
    return holding;
}

bool RefreshedAsTheAccount(const QProcess& running)
{
    return TWindowsProgram::VisibleCaptions(running.processId()).contains("2 пользователя онлайн");
}

void Exit(QProcess& running)
{
    ASSERT_TRUE(TSingleInstance::Send("exit"));
    ASSERT_TRUE(running.waitForFinished(20000));
}
}

// An account's token of an earlier build, in the portable UserData, goes to the Credential
// Manager; the program refreshes with it from there after a restart. The fake service takes only
// that token for today's API, and the files then hold none.
TEST(WindowsKeptSecrets, AnEarlierBuildsTokenMovesIntoTheCredentialManagerAndServesAfterARestart)
{
    const QString service = qEnvironmentVariable("PEERGLOW_FAKE_VK");
    const QString authority = qEnvironmentVariable("PEERGLOW_FAKE_VK_CA");
    if (service.isEmpty() || authority.isEmpty())
        GTEST_SKIP() << "no fake VK service given (PEERGLOW_FAKE_VK, PEERGLOW_FAKE_VK_CA)";
    ASSERT_TRUE(TrustAuthority(authority));
    ForgetStoredSecrets();

    TWindowsProgram program;
    program.WriteSettings(QuietSettings + "[Service]\nApiVersion=5.199\n[Deployment]\nApiHost=" + service.toUtf8() + "\n");
    for (int uid : {1, 2, 3})
        ASSERT_TRUE(WriteTestFile(program.PersonPath(uid), QString("[User]\nProfileID=%1\nPageID=id%1\n").arg(uid).toUtf8()));
    const QString auth = program.Root() + "/UserData/Auth.ini";
    ASSERT_TRUE(WriteTestFile(auth, "[0]\r\nProfileID=5\r\nPageID=id5\r\nName=Владелец\r\nToken=" + Token.toUtf8() + "\r\nSecret=\r\n"));

    QProcess& first = program.Start();
    EXPECT_TRUE(WaitFor([&] { return RefreshedAsTheAccount(first); }, 30000));
    EXPECT_TRUE(WaitFor([&] { return TIniFile::FromFile(auth).ReadString("0", "Token", "(none)").isEmpty(); }, 10000));
    EXPECT_EQ(StoredSecret("Token"), Token.toUtf8());
    Exit(first);
    EXPECT_EQ(FilesHolding(program.Root() + "/UserData", Token.toUtf8()), QStringList());
    EXPECT_EQ(TIniFile::FromFile(auth).ReadInteger("0", "ProfileID", 0), 5);

    QProcess& second = program.Start();
    EXPECT_TRUE(WaitFor([&] { return RefreshedAsTheAccount(second); }, 30000))
        << TWindowsProgram::VisibleCaptions(second.processId()).join(" | ").toStdString();
    Exit(second);
    EXPECT_EQ(FilesHolding(program.Root() + "/UserData", Token.toUtf8()), QStringList());
    ForgetStoredSecrets();
}
