#pragma once

#include "app/ProgramObjects.h"
#include "base/FileWriter.h"
#include "base/ManagedThreads.h"
#include "fakes/FakeVkApi.h"
#include "fakes/RecordingTrayPlatform.h"
#include "fakes/TestFiles.h"
#include "fakes/TestKeyring.h"
#include "fakes/TestCertificates.h"
#include "platform/SecretStore.h"
#include "support/Directories.h"
#include "support/ProgramSettings.h"
#include "support/SecretKeeper.h"
#include "vk/VKStoredUser.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

// The program's objects over a user-data folder of the test's own, whose settings ask the fake VK
// API, on a desktop with a notification area.
class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTrayPlatformMaker(RecordingTrayMaker(true));
        FOldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", (FDir.path() + "/config").toLocal8Bit());
        OverrideUserDataDir(FDir.path());
        FObjects = std::make_unique<TProgramObjects>();
    }
    void TearDown() override
    {
        Secrets = nullptr;
        FKeeper.reset();
        // The store's thread ends before its bus does.
        FStore.reset();
        FKeyring.reset();
        SetTrayPlatformMaker({});
        FObjects.reset();
        OverrideUserDataDir({});
        if (FOldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", FOldConfig);
    }
    void Store(int uid, const QString& pageId = {}, const QString& customName = {})
    {
        TVKStoredUser user(PeopleFolders());
        user.SetProfileID(uid);
        user.SetPageID(pageId.isEmpty() ? "id" + QString::number(uid) : pageId);
        user.SetName("Имя" + QString::number(uid) + " Фамилия");
        user.SetCustomName(customName);
        user.Save(UsersDir() + user.GetFilename());
    }
    QString UserFile(int uid) const { return UsersDir() + QString::number(uid) + ".ini"; }
    // What the program asked to be written is on the disk first.
    static QByteArray ReadFile(const QString& path)
    {
        FinishFileWrites();
        return ReadTestFile(path);
    }
    // The settings as the program starts with them: quiet, an hour between refreshes.
    void WriteSettings(const QString& generalSettings = "", const QString& deployment = "")
    {
        QFile settings(FDir.path() + "/Settings.ini");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(("[General]\nAutoLoad=0\nUpdateInterval=3600\n" + generalSettings + "[Deployment]\nApiHost="
                        + FApi.HostPort() + "\nCAFile=" + TTestCertificates::Shared().CAFile() + "\n" + deployment)
                           .toUtf8());
        settings.close();
        Settings->Load();
        TakeSecrets();
    }
    // A new installation's settings: nothing but what a deployer leaves (the fake services), and
    // the maker's application when the build has one.
    void WriteFreshSettings(const QString& deployment = "", const TVkIdApplication& builtInApp = {})
    {
        ASSERT_TRUE(WriteTestFile(FDir.path() + "/Settings.ini",
                                  ("[Deployment]\nApiHost=" + FApi.HostPort() + "\nCAFile="
                                   + TTestCertificates::Shared().CAFile() + "\n" + deployment)
                                      .toUtf8()));
        Settings->Load();
        Settings->SetBuiltInApp(builtInApp);
        TakeSecrets();
    }
    // The live API's requests for people: whether each went as today's API asks.
    bool OnlyTodaysApiAsked(const QString& bearer) const
    {
        for (const TFakeRequest& request : FApi.Requests()) {
            const bool live = request.Path == "/method/users.get"
                && QString::fromStdString(request.Body).split('&').contains("v=5.199")
                && QString::fromStdString(request.Header("Authorization")) == "Bearer " + bearer;
            if (!live)
                return false;
        }
        return true;
    }
    // From the next start on, the secrets are the session's password store's, as in the program,
    // on a session of the test's own whose store runs or is absent.
    TTestKeyring& UsePasswordStore(TTestKeyring::TStore store)
    {
        FKeyring = std::make_unique<TTestKeyring>(store);
        FStore = std::make_unique<TSecretStore>();
        return *FKeyring;
    }
    static constexpr const char* Installation = "test-install";
    static QString EntryKey(const QString& name) { return QString("Peerglow/%1/%2").arg(Installation, name); }
    // The program-wide objects made anew over the same files, as at the next start.
    void RenewObjects()
    {
        FObjects.reset();
        FObjects = std::make_unique<TProgramObjects>();
        Settings->Load();
        TakeSecrets();
    }
    // As the program's start does, with a keeper of its own.
    void TakeSecrets()
    {
        if (!FStore)
            return;
        FKeeper = std::make_unique<TSecretKeeper>(*FStore, Installation, FStoreAnswerMs);
        Secrets = FKeeper.get();
        Settings->TakeSecrets(FKeeper.get());
    }
    static TFakePerson Person(int uid, bool online) { return TFakePerson::Named(uid, online); }
    static bool WaitUntil(const std::function<bool()>& done, int ms = 20000)
    {
        const QDeadlineTimer deadline(ms);
        QCoreApplication::processEvents();
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
        return done();
    }
    // Work cut off by its owner's end frees its people on its own thread: let it finish before
    // the program-wide objects go.
    static void WaitForWorkers() { EXPECT_TRUE(WaitUntil([] { return ThreadManager->Count() == 0; })); }

    QTemporaryDir FDir;
    QByteArray FOldConfig;
    TFakeVkApi FApi;
    std::unique_ptr<TProgramObjects> FObjects;
    std::unique_ptr<TTestKeyring> FKeyring;
    std::unique_ptr<TSecretStore> FStore;
    std::unique_ptr<TSecretKeeper> FKeeper;
    // How long the program waits for the store's answer; a test of a store that never answers
    // waits less.
    int FStoreAnswerMs = TSecretKeeper::AnswerTimeoutMs;
};
