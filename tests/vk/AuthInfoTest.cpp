/*
 * Tests TAuthInfo against the fake API. It covers request signing, reading message lists from XML
 * and failing on bad answers, and fetching messages since a moment. It also covers the Auth.ini
 * session file and its permissions, and Connect's lookup of the account's own page.
 */
#include "ApiFixture.h"

#include "support/IniFile.h"
#include "support/TextUtils.h"
#include "vk/SignApiUrl.h"

#include <QFileInfo>

using AuthInfoTest = ApiFixture;

namespace {
// Runs the call and returns the what() text of any std::exception as UTF-8, or an empty string
// when nothing was thrown.
QString ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// Wraps message elements in a response list whose count is always 2, whatever the inner content
// holds.
QString Messages(const QString& inner)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><response list=\"true\"><count>2</count>" + inner + "</response>";
}
}

TEST_F(AuthInfoTest, SigningWithoutAnAccount)
{
    const QString path = "/method/users.get.xml?uids=1";
    // sig is the MD5 hex of the path plus "&access_token=" plus token and secret. With both empty
    // the parameter is still added, empty.
    EXPECT_EQ(SignApiUrl(path, "", ""),
              path + "&access_token=&sig=" + MD5Hex(path + "&access_token=", true));
    EXPECT_EQ(SignApiUrl(path, "abc", "xyz"),
              path + "&access_token=abc&sig=" + MD5Hex(path + "&access_token=abcxyz", true));
}

TEST_F(AuthInfoTest, MessagesAreReadInOrder)
{
    AuthInfo->LoadMessagesFromXML(Messages("<message><uid>10</uid><body>Привет</body><title> ... </title>"
                                           "<date>1785938400</date></message>"
                                           "<message><uid>11</uid><date>1785938460</date></message>"));
    const auto& messages = AuthInfo->Messages();
    ASSERT_EQ(messages.size(), 2u);
    // Without names in the answer, each author's name is its uid as text.
    EXPECT_EQ(messages[0]->Author().Name(), "10");
    EXPECT_EQ(messages[0]->Body(), "Привет");
    EXPECT_EQ(messages[0]->Title(), " ... ");
    // The date is epoch seconds in UTC, converted to local time.
    EXPECT_EQ(messages[0]->Date(), QDateTime::fromSecsSinceEpoch(1785938400, Qt::UTC).toLocalTime());
    EXPECT_EQ(messages[1]->Author().Name(), "11");
    EXPECT_EQ(messages[1]->Body(), "");

    // A count of 0 with no messages clears the previously loaded list.
    AuthInfo->LoadMessagesFromXML("<response><count>0</count></response>");
    EXPECT_TRUE(AuthInfo->Messages().empty());
}

TEST_F(AuthInfoTest, BadMessageAnswersFail)
{
    struct Case { QString xml; QString error; size_t kept; };
    const Case cases[] = {
        {"<response><count>1", "Получен неверный формат списка сообщений", 1},
        {Messages("<message><uid>1</uid><date>soon</date></message>"), "'soon' is not a valid integer value", 0},
        {Messages("<message><uid>1</uid></message>"), "'' is not a valid integer value", 0},
        {Messages("<message><date>1</date></message><message><date>x</date></message>"),
         "'x' is not a valid integer value", 1},
        {"<error><error_code>5</error_code><error_msg>User authorization failed</error_msg></error>",
         "User authorization failed", 0},
    };
    for (const Case& c : cases) {
        // Each case starts from one loaded message, so "kept" shows what a failure leaves behind.
        AuthInfo->LoadMessagesFromXML(Messages("<message><date>1</date></message>"));
        EXPECT_EQ(ErrorOf([&] { AuthInfo->LoadMessagesFromXML(c.xml); }), c.error) << c.xml.toStdString();
        EXPECT_EQ(AuthInfo->Messages().size(), c.kept) << c.xml.toStdString();
    }
}

TEST_F(AuthInfoTest, MessagesAreFetchedSinceTheGivenMoment)
{
    AuthInfo->SetToken("tok");
    AuthInfo->SetSecret("sec");
    // time_offset is the seconds from the given moment to now: one day back gives 86400.
    EXPECT_TRUE(AuthInfo->GetMessagesUrl(FNow.addDays(-1), Deployment().ApiHost).contains("&time_offset=86400&access_token=tok&sig="));
    FApi.SetMessages({{7, "Здравствуй", "", 1785938400}});
    const TApiAccess access = CurrentApiAccess();
    AuthInfo->LoadMessagesFromXML(TAuthInfo::FetchMessages(AuthInfo->GetMessagesUrl(FNow.addDays(-1), access.ApiHost), access.Http));
    ASSERT_EQ(AuthInfo->Messages().size(), 1u);
    EXPECT_EQ(AuthInfo->Messages()[0]->Body(), "Здравствуй");
    EXPECT_EQ(FApi.Requests()[0].Target.rfind("/method/messages.get.xml?filters=1&fields=first_name&time_offset=86400", 0), 0u);
    FApi.SetMode(TFakeVkApi::TMode::Empty);
    // In Empty mode, FetchMessages itself raises "Empty response".
    EXPECT_EQ(ErrorOf([&] { TAuthInfo::FetchMessages(AuthInfo->GetMessagesUrl(FNow, access.ApiHost), access.Http); }), "Empty response");
}

TEST_F(AuthInfoTest, SessionFile)
{
    const QString path = FDir + "/Auth.ini";
    AuthInfo->User()->SetProfileID(5);
    AuthInfo->User()->SetPageID("me");
    AuthInfo->User()->SetName("Я Сам");
    AuthInfo->SetToken("token");
    AuthInfo->SetSecret("secret");
    AuthInfo->Save(path, "0");
    // Masking with 0x0FFF keeps only permission bits, which must be owner read and write alone.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0FFF, QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(ReadFile(path), "[0]\nProfileID=5\nPageID=me\nName=Я Сам\nToken=token\nSecret=secret\n");

    AuthInfo->Disconnect();
    EXPECT_FALSE(AuthInfo->Connected());
    AuthInfo->Save(path, "0");
    // Disconnect clears every field; the keys are still written, empty.
    EXPECT_EQ(ReadFile(path), "[0]\nProfileID=0\nPageID=\nName=\nToken=\nSecret=\n");

    WriteFile(path, "[0]\nProfileID=5\nToken=\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    TAuthInfo loaded;
    loaded.Load(path, "0");
    // A profile id with an empty token still counts as connected.
    EXPECT_TRUE(loaded.Connected());
    EXPECT_EQ(loaded.Token(), "");
    // Loading removes read access for others from the session file.
    EXPECT_FALSE(QFileInfo(path).permissions() & QFileDevice::ReadOther);
}

TEST_F(AuthInfoTest, ConnectLooksUpTheAccountsOwnPage)
{
    TFakePerson me = FakePerson(77);
    me.ScreenName = "its.me";
    FApi.SetPeople({me});
    AuthInfo->User()->SetProfileID(77);
    AuthInfo->SetToken("new-token");
    int updates = 0;
    AuthInfo->User()->OnUpdated = [&](TVKUser&) { ++updates; };
    // The lookup runs on a worker thread, hence the wait before checking the name, page id and
    // exactly one update.
    AuthInfo->Connect(CurrentApiAccess());
    ASSERT_TRUE(WaitForWorkers());
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(AuthInfo->User()->Name(), "Имя77 Фамилия");
    EXPECT_EQ(AuthInfo->User()->PageID(), "its.me");
    // The user is requested as "id" plus the profile id, signed with the new token.
    EXPECT_NE(FApi.Requests()[0].Target.find("uids=id77&"), std::string::npos);
    EXPECT_NE(FApi.Requests()[0].Target.find("&access_token=new-token&sig="), std::string::npos);
}
