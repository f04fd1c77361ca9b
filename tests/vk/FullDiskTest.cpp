/*
 * With a TDiskFull in scope, file writes fail for lack of space. The tests check each stored kind
 * of file: settings, a person, the account and an avatar. A failing write must raise, keep the old
 * content and leave no stray file, and a list refresh on a full disk must report an error, change
 * nothing and succeed once there is room.
 */
#include "ApiFixture.h"

#include "fakes/DiskFull.h"
#include "fakes/FakeHttpsServer.h"
#include "fakes/TestPictures.h"
#include "support/IniFile.h"
#include "support/ProgramSettings.h"
#include "vk/AvatarDownload.h"
#include "vk/UpdateUsersThread.h"


namespace {
class FullDiskTest : public ApiFixture {};
}

// Each kind of file: written whole once, then a write that fails for want of space raises and
// leaves the earlier file exactly as it was.
TEST_F(FullDiskTest, FailedWriteRaisesAndKeepsThePreviousFile)
{
    TFakeHttpsServer pictures;
    pictures.On("/new.png", Answer(200, PngBytes(Qt::green)));
    struct Case { const char* kind; QString path; std::function<void()> write; };
    const auto person = Person(5);
    person->SetName("Имя Фамилия");
    // Targets Avatars/5.png under the test folder; the picture is served by the local HTTPS fake.
    TAvatarRequest picture {pictures.Url("/new.png"), FDir + "/Avatars/5.png", true, {}, {}};
    const Case cases[] = {
        {"settings", Settings->AvatarsPath() + "../Settings.ini", [] { Settings->Save(); }},
        {"person", person->FilePath(), [&] { person->Save(person->FilePath()); }},
        {"account", FDir + "/Auth.ini", [this] { AuthInfo->Save(FDir + "/Auth.ini", "0"); }},
        {"avatar", picture.Filename, [&] {
             // FetchAvatar reports failure in its result, so the error is rethrown for
             // EXPECT_THROW to see.
             const TAvatarResult result = FetchAvatar(picture, CurrentHttpOptions());
             if (result.Error)
                 std::rethrow_exception(result.Error);
         }},
    };
    // Long values make each fresh write differ from the placeholder, so a successful rewrite can
    // be told apart.
    AuthInfo->SetToken(QString(300, QLatin1Char('t')));
    for (const Case& c : cases) {
        const QByteArray before = "[Before]\nkept=1\n";
        QDir().mkpath(QFileInfo(c.path).path());
        // A placeholder stands in as the previous file, and the folder's file list is taken, so
        // both content and leftovers can be compared after the failure.
        WriteFile(c.path, before);
        Settings->SetProgramID(QString(300, QLatin1Char('x')));
        person->SetCustomName(QString(300, QLatin1Char('c')));
        const QStringList files = QDir(QFileInfo(c.path).path()).entryList(QDir::Files);
        {
            TDiskFull full;
            EXPECT_THROW(c.write(), Exception) << c.kind;
        }
        EXPECT_EQ(ReadFile(c.path), before) << c.kind;
        EXPECT_EQ(QDir(QFileInfo(c.path).path()).entryList(QDir::Files), files) << c.kind << ": a temporary file was left";
        c.write();
        EXPECT_NE(ReadFile(c.path), before) << c.kind;
    }
}

// A refresh that cannot write its people's files reports the error and changes no file; the next
// one, with room again, writes them.
TEST_F(FullDiskTest, RefreshOnAFullDiskKeepsEveryPersonFile)
{
    FApi.SetPeople({FakePerson(1, true), FakePerson(2, true)});
    TVKUsers list;
    for (int id : {1, 2}) {
        auto user = Person(id);
        user->SetPageID("id" + QString::number(id));
        user->SetCustomName(QString(300, QLatin1Char('c')));
        user->Save(user->FilePath());
        list.Add(user);
    }
    const QByteArray before = ReadFile(UsersDir() + "1.ini");
    QStringList events;
    TUpdateUsersThread refresh(list, CurrentApiAccess());
    refresh.OnUpdated = [&](const TVKUsers&) { events << "updated"; };
    refresh.OnError = [&](const TVKUsers&) { events << "error"; };
    {
        TDiskFull full;
        refresh.Start();
        ASSERT_TRUE(WaitForWorkers());
    }
    // The full-disk refresh reports "error" and still reports "updated" afterwards, in that order.
    EXPECT_EQ(events, QStringList({"error", "updated"}));
    EXPECT_EQ(ReadFile(UsersDir() + "1.ini"), before);
    // Still exactly the two person files: no temporary file was left.
    EXPECT_EQ(QDir(UsersDir()).entryList(QDir::Files).size(), 2);

    events.clear();
    refresh.Start();
    ASSERT_TRUE(WaitForWorkers());
    // With room again, only "updated" is reported, and the stored name now comes from the fake
    // API.
    EXPECT_EQ(events, QStringList({"updated"}));
    EXPECT_TRUE(TIniFile(ReadFile(UsersDir() + "1.ini")).ReadString("User", "Name", "").startsWith("Имя1"));
}
