/*
 * Tests the live users.get client against a fake service held in FApi: which state each kind of
 * page comes back in, how the request is built and authorized with a bearer token, how a failure
 * reaches each listed person, and that ids too big for a signed 32-bit int survive the stored
 * file. It also tests how ParseLiveUsersAnswer normalizes values and rejects answers that are not
 * a users list. Each test first scripts FApi's people, token, mode or error, then runs a refresh
 * or a lookup and inspects the people and the requests FApi recorded.
 */
#include "LiveApiFixture.h"

#include "net/VKHttp.h"
#include "support/DateTimeText.h"
#include "vk/ApiError.h"
#include "vk/LiveUsersAnswer.h"

namespace {
using LiveApiTest = LiveApiFixture;

// Starts from the person TFakePerson::Named builds for uid and lets the caller change any field,
// so each page in a table differs from the default in one respect.
TFakePerson With(int uid, const std::function<void(TFakePerson&)>& change)
{
    TFakePerson person = TFakePerson::Named(uid);
    change(person);
    return person;
}
}

TEST_F(LiveApiTest, FirstRefreshListsEveryKindOfPage)
{
    // Seven pages, one for each kind the client must tell apart; page 7 is offline with only a
    // last-seen time and platform 4 set.
    FApi.SetPeople({
        TFakePerson::Named(1, true),
        With(2, [](TFakePerson& p) { p.Online = p.OnlineMobile = true; }),
        With(3, [](TFakePerson& p) { p.SeenStatus = "last_week"; }),
        With(4, [](TFakePerson& p) { p.Deactivated = "deleted"; }),
        With(5, [](TFakePerson& p) { p.Deactivated = "banned"; }),
        With(6, [](TFakePerson& p) { p.Hidden = true; }),
        With(7, [](TFakePerson& p) { p.LastSeen = 1785934987; p.Platform = 4; }),
    });
    const TVKUsers list = Listed({1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(Refresh(list), "");
    struct Row { bool online; bool mobile; TProfileState state; QString seen; int platform; };
    // Expected state of page i+1 in order: only page 2 is on the phone, and a seen status or
    // platform is kept only where the fake sent one.
    const Row rows[] = {
        {true, false, psNormal, "", 0},  {true, true, psNormal, "", 0},    {false, false, psNormal, "last_week", 0},
        {false, false, psDeleted, "", 0}, {false, false, psBanned, "", 0}, {false, false, psHidden, "", 0},
        {false, false, psNormal, "", 4},
    };
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(At(list, i).Online(), rows[i].online);
        EXPECT_EQ(At(list, i).OnlineMobile(), rows[i].mobile);
        EXPECT_EQ(At(list, i).ProfileState(), rows[i].state);
        EXPECT_EQ(At(list, i).SeenStatus(), rows[i].seen);
        EXPECT_EQ(At(list, i).Platform(), rows[i].platform);
        // Names follow TFakePerson::Named's pattern, so page 3 reads "Имя3 Фамилия".
        EXPECT_EQ(At(list, i).Name(), QString("Имя%1 Фамилия").arg(i + 1));
    }
    // The last_seen time is read as seconds since the epoch.
    EXPECT_EQ(At(list, 6).LastOnline(), QDateTime::fromSecsSinceEpoch(1785934987));

    const std::vector<TFakeRequest> requests = FApi.Requests();
    // All seven ids go in one request, not one request a person.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Method, "POST");
    EXPECT_EQ(requests[0].Target, "/method/users.get");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    // The ids travel as the page ids Listed gave, "id" plus the number, in the form-encoded body
    // rather than in the address; with no account set up, the service key authorizes the call.
    EXPECT_EQ(requests[0].Body, "user_ids=id1,id2,id3,id4,id5,id6,id7&fields=online,online_mobile,"
                                "online_info,last_seen,photo_50,screen_name&v=5.199");
    EXPECT_EQ(requests[0].Header("Authorization"), "Bearer service-key");
}

TEST_F(LiveApiTest, TheConnectedAccountsTokenComesBeforeTheServiceKey)
{
    // With an account connected and its token the only one FApi accepts, the refresh succeeds only
    // if the account token was sent in place of the service key.
    AuthInfo->User()->SetProfileID(42);
    AuthInfo->SetToken("account-token");
    FApi.SetLiveToken("account-token");
    FApi.SetPeople({TFakePerson::Named(1, true)});
    const TVKUsers list = Listed({1});
    EXPECT_EQ(Refresh(list), "");
    EXPECT_TRUE(At(list, 0).Online());
    EXPECT_EQ(FApi.Requests().at(0).Header("Authorization"), "Bearer account-token");
}

TEST_F(LiveApiTest, FailuresReachEveryPersonAsTheirError)
{
    struct Case { const char* name; std::function<void(TFakeVkApi&)> script; QString error; };
    const Case cases[] = {
        {"garbage", [](TFakeVkApi& api) { api.SetMode(TFakeVkApi::TMode::Garbage); }, "illegal value"},
        {"error object", [](TFakeVkApi& api) { api.SetError(6, "Too many requests per second"); },
         "Too many requests per second"},
        {"token refused", [](TFakeVkApi& api) { api.SetLiveToken("another"); },
         "User authorization failed: invalid access_token (4)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // FApi keeps its script between loop passes, so each case first resets mode, error,
        // accepted token and people before applying its own change.
        FApi.SetMode(TFakeVkApi::TMode::Normal);
        FApi.SetError(0, "");
        FApi.SetLiveToken("service-key");
        FApi.SetPeople({TFakePerson::Named(1, true), TFakePerson::Named(2, true)});
        c.script(FApi);
        const TVKUsers list = Listed({1, 2});
        // Refresh returns the failure text, and that same text becomes each person's ErrorText.
        EXPECT_EQ(Refresh(list), c.error);
        // Person 1 is online in the fake yet stays offline here: a failed answer changes nobody's
        // state.
        EXPECT_FALSE(At(list, 0).Online());
        EXPECT_EQ(At(list, 1).ErrorText(), c.error);
    }
}

TEST_F(LiveApiTest, IdsBeyond32BitsAreKeptWhole)
{
    // 4000000001 is more than a signed 32-bit int holds (2147483647), so narrowing the id anywhere
    // would show here.
    constexpr qint64 big = 4000000001;
    TFakePerson person = TFakePerson::Named(1, true);
    person.Uid = big;
    person.ScreenName = "big";
    FApi.SetPeople({person});
    // The person starts with id 0 and only the page name "big"; the refresh must take the id from
    // the answer.
    auto user = Person(0);
    user->SetPageID("big");
    TVKUsers list;
    list.Add(user);
    EXPECT_EQ(Refresh(list), "");
    EXPECT_EQ(user->ProfileID(), big);
    // The file name is built from the full id, and a fresh object loaded from that file gets the
    // same id and name back.
    EXPECT_EQ(user->GetFilename(), "4000000001.ini");
    user->Save(user->FilePath());
    auto stored = Person(0);
    stored->Load(user->FilePath());
    EXPECT_EQ(stored->ProfileID(), big);
    EXPECT_EQ(stored->Name(), "Имя1 Фамилия");
}

TEST_F(LiveApiTest, OnePersonLookupTellsAWrongAddress)
{
    // Only person 1 exists, so looking up "nobody" must fail, and OnError receives the
    // wrong-address message.
    FApi.SetPeople({TFakePerson::Named(1)});
    auto user = Person(0);
    QString error;
    user->OnError = [&error](TVKUser& u) { error = u.ErrorText(); };
    user->UpdateInfo("nobody", CurrentApiAccess());
    ASSERT_TRUE(WaitForWorkers());
    EXPECT_EQ(error, "Неправильный адрес пользователя");
}

// The answer's odd shapes: values as the service may send them, and what is not an answer.
TEST(LiveUsersAnswer, ValuesAndShapes)
{
    // Wraps one person's JSON in a response array, parses it and returns the first parsed person.
    const auto one = [](const char* person) {
        return ParseLiveUsersAnswer(QByteArray("{\"response\":[") + person + "]}").at(0);
    };
    // Values come out as text whatever their JSON type: the string "17" stays, true becomes "1", a
    // large integer keeps all its digits and a fraction keeps its decimal form.
    EXPECT_EQ(one(R"({"id":"17","online":"1"})").Uid, "17");
    EXPECT_EQ(one(R"({"id":17,"online":true})").Online, "1");
    EXPECT_EQ(one(R"({"id":4000000000})").Uid, "4000000000");
    EXPECT_EQ(one(R"({"id":1.5})").Uid, "1.5");
    // A null field reads as absent, not as empty text.
    EXPECT_FALSE(one(R"({"id":1,"last_name":null})").LastName);
    // A page counts as hidden only when it is closed and access to closed pages is not granted.
    EXPECT_FALSE(one(R"({"is_closed":true,"can_access_closed":true})").Hidden);
    EXPECT_TRUE(one(R"({"is_closed":true})").Hidden);
    // A seen status is kept only when online_info says the visit is not visible.
    EXPECT_FALSE(one(R"({"online_info":{"visible":true,"status":"recently"}})").SeenStatus);
    EXPECT_EQ(one(R"({"online_info":{"visible":false,"status":"long_ago"}})").SeenStatus, "long_ago");
    // A platform that is not a number reads as 0.
    EXPECT_EQ(one(R"({"last_seen":{"time":5,"platform":"x"}})").Platform, 0);

    struct Bad { const char* json; QString error; };
    // Empty input fails with the JSON parser's message; a top-level array or a response that is an
    // object is rejected as not a user page; an error object throws with its error_msg.
    const Bad bad[] = {
        {"", "illegal value"},
        {"[1,2]", "Это не страница пользователя ВКонтакте либо сайт дает неверный ответ"},
        {R"({"response":{}})", "Это не страница пользователя ВКонтакте либо сайт дает неверный ответ"},
        {R"({"error":{"error_code":113,"error_msg":"Invalid user id"}})", "Invalid user id"},
    };
    for (const Bad& b : bad) {
        try {
            ParseLiveUsersAnswer(b.json);
            // Reached only when the parse did not throw.
            ADD_FAILURE() << b.json;
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), b.error) << b.json;
        }
    }
    try {
        // The one-person parser throws EApiError carrying the service's error code.
        ParseLiveOneUserAnswer(R"({"error":{"error_code":6,"error_msg":"Too many"}})");
        ADD_FAILURE();
    } catch (const EApiError& error) {
        EXPECT_EQ(error.Code(), 6);
    }
}
