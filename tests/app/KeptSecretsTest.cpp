#include "ProgramProcess.h"

#include "fakes/FakeVkApi.h"
#include "fakes/TestCertificates.h"
#include "fakes/TestFiles.h"
#include "fakes/TestKeyring.h"
#include "fakes/VirtualDisplay.h"
#include "support/IniFile.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace {
const QString Installation = "install-1";
// The secrets an earlier build kept in its files, and their places there.
struct TFileSecret {
    const char* File;
    const char* Section;
    const char* Key;
    const char* Entry;
    const char* Value;
};
const TFileSecret FileSecrets[] = {
    {"Auth.ini", "0", "Token", "Token", "token-of-an-earlier-build"},
    {"Auth.ini", "0", "Secret", "Secret", "secret-of-an-earlier-build"},
    {"Settings.ini", "Proxy", "Password", "ProxyPassword", "proxy-password"},
    {"Settings.ini", "Service", "ServiceKey", "ServiceKey", "service-key"},
};

QString EntryKey(const char* entry)
{
    return QString("Peerglow/%1/%2").arg(Installation, entry);
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}
}

// The real program with the account and keys of an earlier build in its files, on a session
// whose password store runs, is absent, or refuses.
class KeptSecrets : public ::testing::Test {
protected:
    void SetUp() override
    {
        FApi.SetPeople({TFakePerson::Named(7, true)});
        ASSERT_TRUE(FInstall.StorePerson(7));
        WriteSettings("[Proxy]\nEnabled=0\nPassword=proxy-password\n[Service]\nServiceKey=service-key\n");
        WriteAuth("token-of-an-earlier-build", "secret-of-an-earlier-build");
    }
    // Quiet settings of this installation against the fake API, with these sections besides.
    void WriteSettings(const QString& sections) const
    {
        FInstall.WriteSettings(("[General]\nAutoLoad=0\nUpdateInterval=3\nAudioNotification=0\nDisableUpdates=1\n" + sections
                                + "[Info]\nProgramID=" + Installation + "\n[Deployment]\nApiHost=" + FApi.HostPort()
                                + "\nCAFile=" + TTestCertificates::Shared().CAFile() + "\n")
                                   .toUtf8());
    }
    QString DataFile(const char* name) const { return FInstall.Root() + "/UserData/" + name; }
    void WriteAuth(const QString& token, const QString& secret) const
    {
        QFile file(DataFile("Auth.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QString("[0]\nProfileID=5\nPageID=id5\nName=Владелец\nToken=%1\nSecret=%2\n").arg(token, secret).toUtf8());
    }
    QString FileValue(const TFileSecret& secret) const
    {
        return TIniFile::FromFile(DataFile(secret.File)).ReadString(secret.Section, secret.Key, "(none)");
    }
    // The users.get requests signed with this token so far.
    int RequestsWithToken(const QString& token) const
    {
        int count = 0;
        for (const TFakeRequest& request : FApi.Requests())
            count += request.Path.find("users.get") != std::string::npos
                && request.Target.find("access_token=" + token.toStdString()) != std::string::npos;
        return count;
    }
    // Every file under UserData that holds one of the secrets.
    QStringList FilesHoldingSecrets() const
    {
        QStringList holding;
        QDirIterator files(FInstall.Root() + "/UserData", QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            for (const TFileSecret& secret : FileSecrets)
                if (bytes.contains(secret.Value))
                    holding << file.fileName() + ": " + secret.Value;
        }
        return holding;
    }
    QProcess& StartAndWaitForARefresh(const QString& token)
    {
        const int before = RequestsWithToken(token);
        QProcess& program = FInstall.Start({"-hidden"});
        EXPECT_TRUE(WaitUntil([&] { return RequestsWithToken(token) > before; }))
            << "no refresh signed with " << token.toStdString();
        return program;
    }
    void Exit(QProcess& program)
    {
        EXPECT_TRUE(FInstall.SendMessage("exit"));
        EXPECT_TRUE(program.waitForFinished(10000));
    }

public: // read by the lambdas of the tables
    TFakeVkApi FApi;
    TProgramInstall FInstall;
};

TEST_F(KeptSecrets, AnEarlierBuildsKeysMoveIntoTheStoreAndServeAfterARestart)
{
    TTestKeyring keyring;
    ASSERT_TRUE(keyring.Running());
    QProcess& first = StartAndWaitForARefresh("token-of-an-earlier-build");
    ASSERT_TRUE(WaitUntil([&] { return FilesHoldingSecrets().isEmpty(); })) << FilesHoldingSecrets().join("\n").toStdString();
    for (const TFileSecret& secret : FileSecrets) {
        EXPECT_EQ(keyring.Lookup(EntryKey(secret.Entry)), secret.Value) << secret.Entry;
        EXPECT_EQ(FileValue(secret), "") << secret.Key;
    }
    EXPECT_EQ(TIniFile::FromFile(DataFile("Auth.ini")).ReadInteger("0", "ProfileID", 0), 5);
    Exit(first);
    EXPECT_EQ(FilesHoldingSecrets(), QStringList());

    // The files hold no token now: a refresh signed with it took it from the store.
    Exit(StartAndWaitForARefresh("token-of-an-earlier-build"));
    EXPECT_EQ(FilesHoldingSecrets(), QStringList());
}

// No store, and a store that takes nothing: the files keep every secret and the program works
// from them.
TEST_F(KeptSecrets, AStoreThatIsAbsentOrRefusesLeavesEveryKeyInItsFile)
{
    struct TCase {
        const char* name;
        TTestKeyring::TStore store;
        bool locked;
    };
    for (const TCase& c : {TCase {"absent", TTestKeyring::TStore::Absent, false},
                           TCase {"locked", TTestKeyring::TStore::Running, true}}) {
        SCOPED_TRACE(c.name);
        TTestKeyring keyring(c.store);
        if (c.locked) {
            ASSERT_TRUE(keyring.Lock());
        }
        Exit(StartAndWaitForARefresh("token-of-an-earlier-build"));
        for (const TFileSecret& secret : FileSecrets) {
            EXPECT_EQ(FileValue(secret), secret.Value) << secret.Key;
            EXPECT_EQ(keyring.Lookup(EntryKey(secret.Entry)), QString()) << secret.Entry;
        }
    }
}

// A store that cannot be read at the start is asked again at the next start, not before: nothing
// is deleted or disconnected meanwhile, and then the account's token serves. Today's API sends
// nothing without a token, so the first request with it is the proof.
TEST_F(KeptSecrets, AStoreThatFailsIsAskedAgainAtTheNextStartAndNothingIsLostMeanwhile)
{
    TTestKeyring keyring;
    ASSERT_TRUE(keyring.Store(EntryKey("Token"), "access-1"));
    keyring.Stop();
    FApi.SetLiveToken("access-1");
    WriteSettings("[Service]\nApiVersion=5.199\n");
    WriteAuth("", "");
    const QByteArray auth = ReadTestFile(DataFile("Auth.ini"));
    QProcess& program = FInstall.Start({"-hidden"});
    ASSERT_TRUE(FInstall.WaitUntilListening());
    QThread::msleep(4000); // a refresh's tick without the store
    keyring.Start();
    ASSERT_TRUE(keyring.Running());
    QThread::msleep(4000); // and one with it, which this run no longer asks
    EXPECT_TRUE(FApi.Requests().empty());
    Exit(program);
    EXPECT_EQ(ReadTestFile(DataFile("Auth.ini")), auth);

    QProcess& next = FInstall.Start({"-hidden"});
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<TFakeRequest> requests = FApi.Requests();
        return !requests.empty() && requests.back().Header("Authorization") == "Bearer access-1";
    }));
    Exit(next);
    EXPECT_EQ(ReadTestFile(DataFile("Auth.ini")), auth);
    EXPECT_EQ(keyring.Lookup(EntryKey("Token")), "access-1");
}

// A desktop with GNOME Keyring and no login keyring yet: moving the files' keys makes the keyring
// ask "Choose password for new keyring" on the screen. The window and the refreshes do not wait
// for that prompt; its Cancel ends the store's prompts for the run, and the files keep every key.
TEST_F(KeptSecrets, AnUnansweredPromptHoldsNothingUpAndOneCancelEndsThePromptsOfTheRun)
{
    TVirtualDisplay display;
    ASSERT_TRUE(display.Running());
    FInstall.UseDisplay(display.Name());
    // The bus starts the keyring and its prompter as a desktop's does, on the test's display.
    TPrivateSessionBus desktop(FInstall.Environment());
    const auto prompt = [&] { return display.FindShownWindowOfClass("gcr-prompter"); };
    QElapsedTimer started;
    started.start();
    QProcess& program = FInstall.Start();
    ASSERT_TRUE(WaitUntil([&] { return display.FindShownWindow("(Подключение...|1 пользователь онлайн)") != 0; }));
    EXPECT_LT(started.elapsed(), 2000);
    ASSERT_TRUE(WaitUntil([&] { return prompt() != 0; })) << "the keyring asked nothing";
    const int before = RequestsWithToken("token-of-an-earlier-build");
    EXPECT_TRUE(WaitUntil([&] { return RequestsWithToken("token-of-an-earlier-build") >= before + 2; }));
    const qulonglong window = prompt();
    ASSERT_NE(window, 0u) << "the prompt went before it was answered";

    display.Key(window, "Escape"); // the dialog's Cancel
    ASSERT_TRUE(WaitUntil([&] { return prompt() == 0; }));
    const int cancelled = RequestsWithToken("token-of-an-earlier-build");
    QDeadlineTimer watched(30000);
    while (!watched.hasExpired()) {
        ASSERT_EQ(prompt(), 0u) << "a second prompt after " << 30000 - watched.remainingTime() << " ms";
        QThread::msleep(250);
    }
    EXPECT_GE(RequestsWithToken("token-of-an-earlier-build"), cancelled + 5);
    Exit(program);
    for (const TFileSecret& secret : FileSecrets)
        EXPECT_EQ(FileValue(secret), secret.Value) << secret.Key;
}

// The store's keys of a session the files no longer have (Auth.ini lost, or replaced by one of no
// account) are leftovers: never sent, and removed.
TEST_F(KeptSecrets, KeysOfASessionTheFilesNoLongerHaveAreRemovedUnused)
{
    TTestKeyring keyring;
    ASSERT_TRUE(keyring.Store(EntryKey("Token"), "token-of-a-lost-file"));
    ASSERT_TRUE(QFile::remove(DataFile("Auth.ini")));
    const int before = FApi.Requests().size();
    QProcess& program = FInstall.Start({"-hidden"});
    ASSERT_TRUE(WaitUntil([&] { return int(FApi.Requests().size()) > before; }));
    Exit(program);
    EXPECT_EQ(keyring.Lookup(EntryKey("Token")), QString());
    EXPECT_EQ(RequestsWithToken("token-of-a-lost-file"), 0);
}
