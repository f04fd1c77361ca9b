/*
 * Tests TUpdateUsersThread and TVKUser::UpdateInfo against the signed users.get.xml call. It
 * covers the order of person and list events and how requests are signed. It also covers what an
 * omitted person, an empty or unreadable answer, an unreachable host or a throwing handler
 * delivers, and how a lookup is cancelled or killed. The fixture writes every event as a line in
 * FEvents, so each test compares the exact sequence a refresh produced.
 */
#include "ApiFixture.h"

#include "support/TextUtils.h"
#include "vk/UpdateUsersThread.h"

#include <QElapsedTimer>

namespace {
class RefreshWorkerTest : public ApiFixture {
protected:
    // Listed people whose events are written into FEvents.
    TVKUsers Listed(std::initializer_list<int> ids)
    {
        TVKUsers list;
        for (int id : ids) {
            auto user = Person(id);
            user->SetPageID("id" + QString::number(id));
            user->OnUpdated = [this](TVKUser& u) { FEvents.push_back("updated " + u.PageID()); };
            user->OnError = [this](TVKUser& u) { FEvents.push_back("error " + u.PageID() + ": " + u.ErrorText()); };
            list.Add(user);
        }
        return list;
    }
    void Refresh(const TVKUsers& list)
    {
        // The thread's list handlers log "list updated N" or "list error N", N being the list's
        // size; the test fails if the workers do not finish.
        TUpdateUsersThread refresh(list, CurrentApiAccess());
        refresh.OnUpdated = [this](const TVKUsers& users) { FEvents.push_back(QString("list updated %1").arg(users.Count())); };
        refresh.OnError = [this](const TVKUsers& users) { FEvents.push_back(QString("list error %1").arg(users.Count())); };
        refresh.Start();
        ASSERT_TRUE(WaitForWorkers());
    }
    static TVKStoredUser& At(const TVKUsers& list, int index)
    {
        // Person builds TVKStoredUser objects, so the downcast holds for lists made by Listed.
        return static_cast<TVKStoredUser&>(*list.GetUser(index));
    }

    QStringList FEvents;
};
}

TEST_F(RefreshWorkerTest, SeveralPeopleAreFilledAndDeliveredInOrder)
{
    TFakePerson mobile = FakePerson(2, true);
    mobile.OnlineMobile = true;
    mobile.ScreenName = "two";
    FApi.SetPeople({FakePerson(1), mobile, FakePerson(3, true)});
    const TVKUsers list = Listed({1, 2, 3});
    Refresh(list);
    // Person events come in list order before the list event; person 2's page id is already
    // replaced by its screen name "two" when its event fires.
    EXPECT_EQ(FEvents, QStringList({"updated id1", "updated two", "updated id3", "list updated 3"}));
    EXPECT_FALSE(At(list, 0).Online());
    EXPECT_TRUE(At(list, 1).Online());
    EXPECT_TRUE(At(list, 1).OnlineMobile());
    EXPECT_EQ(At(list, 1).Name(), "Имя2 Фамилия");
    EXPECT_TRUE(At(list, 2).HasBeenUpdated());
    EXPECT_TRUE(At(list, 2).StateChanged());
    const std::vector<TFakeRequest> requests = FApi.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The token and signature vary, so only the part before &access_token= is compared.
    EXPECT_EQ(requests[0].Target.substr(0, requests[0].Target.find("&access_token=")),
              "/method/users.get.xml?uids=id1,id2,id3&fields=online,photo_50,screen_name,last_seen,online_mobile");
}

TEST_F(RefreshWorkerTest, RequestIsSignedWithTheAccount)
{
    struct Case { QString token, secret; };
    // Runs once with no token or secret and once with both, so signing is also checked with an
    // empty secret.
    for (const Case& c : {Case {"", ""}, Case {"t0k3n", "s3cr3t"}}) {
        AuthInfo->SetToken(c.token);
        AuthInfo->SetSecret(c.secret);
        FApi.SetPeople({FakePerson(1), FakePerson(2)});
        Refresh(Listed({1, 2}));
        const QString target = QString::fromStdString(FApi.Requests().back().Target);
        const qsizetype sig = target.indexOf("&sig=");
        ASSERT_GT(sig, 0);
        const QString signedPart = target.left(sig);
        EXPECT_TRUE(signedPart.endsWith("&access_token=" + c.token));
        // The signature is the MD5 of everything before &sig= with the secret appended, as 32 hex
        // digits; in the second case that is MD5 of "…&access_token=t0k3n" followed by "s3cr3t".
        EXPECT_EQ(target.mid(sig + 5), MD5Hex(signedPart + c.secret, true));
        EXPECT_EQ(target.mid(sig + 5).size(), 32);
    }
}

TEST_F(RefreshWorkerTest, PersonOmittedFromTheAnswerKeepsItsStateAndIsStillUpdated)
{
    FApi.SetPeople({FakePerson(1, true)});
    const TVKUsers list = Listed({1, 2});
    // Person 2 is missing from the answer: the online flag set here must survive, and it still
    // gets an update event.
    At(list, 1).SetOnline(true);
    Refresh(list);
    EXPECT_TRUE(At(list, 1).Online());
    EXPECT_EQ(FEvents, QStringList({"updated id1", "updated id2", "list updated 2"}));
}

TEST_F(RefreshWorkerTest, FailuresBeforeParsingDeliverOnlyTheError)
{
    FApi.SetMode(TFakeVkApi::TMode::Empty);
    const TVKUsers list = Listed({1, 2});
    // Person 1 was online; an empty answer clears that, leaves HasBeenUpdated false and delivers
    // only error events.
    At(list, 0).SetOnline(true);
    Refresh(list);
    EXPECT_EQ(FEvents, QStringList({"error id1: Empty response", "error id2: Empty response", "list error 2"}));
    EXPECT_FALSE(At(list, 0).Online());
    EXPECT_FALSE(At(list, 0).HasBeenUpdated());

    FEvents.clear();
    TDeploymentValues deployment = Deployment();
    // A host in the reserved .invalid domain never resolves, so every person gets the
    // connection-failure text.
    deployment.ApiHost = "api.nonexistent.invalid";
    Settings->SetDeployment(deployment);
    Refresh(list);
    const QString text = "Не удалось подключиться к сайту. Проверьте подключение к интернету или попробуйте позже";
    EXPECT_EQ(FEvents, QStringList({"error id1: " + text, "error id2: " + text, "list error 2"}));
}

TEST_F(RefreshWorkerTest, AnswerThatFailsToParseDeliversTheErrorThenTheUpdate)
{
    FApi.SetMode(TFakeVkApi::TMode::Garbage);
    const TVKUsers list = Listed({1, 2});
    Refresh(list);
    // Six events: two person errors, the list error, then both person updates and the list update;
    // the first error's own text is left unchecked.
    ASSERT_EQ(FEvents.size(), 6);
    EXPECT_TRUE(FEvents[0].startsWith("error id1: "));
    EXPECT_EQ(FEvents[2], "list error 2");
    EXPECT_EQ(FEvents.mid(3), QStringList({"updated id1", "updated id2", "list updated 2"}));
}

TEST_F(RefreshWorkerTest, OnePersonListIsReadAsAOnePersonAnswer)
{
    FApi.SetPeople({FakePerson(9, true)});
    const TVKUsers list = Listed({9});
    Refresh(list);
    EXPECT_EQ(FEvents, QStringList({"updated id9", "list updated 1"}));
    EXPECT_TRUE(At(list, 0).Online());

    FEvents.clear();
    // With no people in the fake, the one-person answer fails with the wrong-address text, yet
    // updates for the person and the list still follow the errors.
    FApi.SetPeople({});
    Refresh(list);
    EXPECT_EQ(FEvents, QStringList({"error id9: Неправильный адрес пользователя", "list error 1", "updated id9",
                                    "list updated 1"}));
}

TEST_F(RefreshWorkerTest, HandlerErrorBecomesTheRefreshError)
{
    FApi.SetPeople({FakePerson(1), FakePerson(2)});
    const TVKUsers list = Listed({1, 2});
    TUpdateUsersThread refresh(list, CurrentApiAccess());
    // An exception from the list's OnUpdated comes after the person updates and is delivered as
    // each person's error, then as the list error.
    refresh.OnUpdated = [](const TVKUsers&) { throw Exception("handler failed"); };
    refresh.OnError = [this](const TVKUsers&) { FEvents.push_back("list error"); };
    refresh.Start();
    ASSERT_TRUE(WaitForWorkers());
    EXPECT_EQ(FEvents, QStringList({"updated id1", "updated id2", "error id1: handler failed",
                                    "error id2: handler failed", "list error"}));
}

TEST_F(RefreshWorkerTest, SingleLookupResolvesAPageOnce)
{
    TFakePerson person = FakePerson(12345);
    person.ScreenName = "some.page";
    FApi.SetPeople({person});
    auto user = std::make_shared<TVKUser>();
    int updates = 0;
    int errors = 0;
    user->OnUpdated = [&](TVKUser&) { ++updates; };
    user->OnError = [&](TVKUser&) { ++errors; };
    user->UpdateInfo("id12345", CurrentApiAccess());
    // UpdateInfo runs in the background, so Loading is already true when it returns.
    EXPECT_TRUE(user->Loading());
    ASSERT_TRUE(WaitForWorkers());
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(errors, 0);
    EXPECT_FALSE(user->Loading());
    // The lookup replaces the page id with the answer's screen name and takes the profile id from
    // it.
    EXPECT_EQ(user->PageID(), "some.page");
    EXPECT_EQ(user->ProfileID(), 12345);

    user->UpdateInfo("nobody", CurrentApiAccess());
    ASSERT_TRUE(WaitForWorkers());
    EXPECT_EQ(updates, 1); // the error ends the lookup: no update follows
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(user->ErrorText(), "Неправильный адрес пользователя");
}

TEST_F(RefreshWorkerTest, CancelledLookupFiresNothingAndASecondDoesNotStart)
{
    FApi.SetPeople({FakePerson(5)});
    // The 300 ms delay keeps the first lookup running while the second is asked for.
    FApi.SetDelay(300);
    auto user = std::make_shared<TVKUser>();
    int events = 0;
    user->OnUpdated = [&](TVKUser&) { ++events; };
    user->OnError = [&](TVKUser&) { ++events; };
    user->UpdateInfo("id5", CurrentApiAccess());
    user->UpdateInfo("other", CurrentApiAccess());
    // The second UpdateInfo starts no worker and leaves the page id as the first call set it.
    EXPECT_EQ(ThreadManager->Count(), 1);
    EXPECT_EQ(user->PageID(), "id5");
    user->StopLoading();
    EXPECT_FALSE(user->Loading());
    ASSERT_TRUE(WaitForWorkers());
    EXPECT_EQ(events, 0);
    EXPECT_LE(FApi.Requests().size(), 1u); // a cancelled transfer is abandoned as soon as seen
}

TEST_F(RefreshWorkerTest, KillingAllWhileARefreshWaitsReturnsAtOnce)
{
    FApi.SetPeople({FakePerson(1, true), FakePerson(2, true)});
    FApi.SetDelay(3000);
    const TVKUsers list = Listed({1, 2});
    TUpdateUsersThread refresh(list, CurrentApiAccess());
    refresh.OnUpdated = [this](const TVKUsers&) { FEvents.push_back("list updated"); };
    refresh.Start();
    // Gives the worker time to send its request before it is killed.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    QElapsedTimer timer;
    timer.start();
    ThreadManager->TerminateAll();
    // Neither call may wait for the 3 s answer.
    ThreadManager->KillAll(0);
    EXPECT_LT(timer.elapsed(), 1500); // well short of the answer's 3 s
    EXPECT_EQ(ThreadManager->Count(), 0);
    // The worker ends on its own, quickly, and delivers nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // Runs any queued deliveries, so an event the worker posted after being killed would reach
    // FEvents.
    QCoreApplication::processEvents();
    EXPECT_TRUE(FEvents.isEmpty());
    EXPECT_FALSE(At(list, 0).Online());
    EXPECT_EQ(At(list, 0).Name(), "");
}
