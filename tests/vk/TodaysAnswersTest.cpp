/*
 * Replays answers shaped like today's users.get of API 5.199 through the fake service. It checks
 * page states, the pictures saved in the avatar folder, where a full list's parameters go, and how
 * pictures follow changes of address and screen density. Served points every picture host in a
 * recorded answer at the fake, and FApi.SetPicture serves bytes at each path. A refresh therefore
 * fetches both the answer and its pictures from the fake.
 */
#include "LiveApiFixture.h"

#include "fakes/TestPictures.h"
#include "net/HttpErrors.h"
#include "net/VKHttp.h"
#include "support/StdAvatars.h"
#include "vk/UserListStore.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {
// users.get of API 5.199 as the service documents and sends it: an open page online from the
// phone app with a 64-bit id, a hidden last visit, a closed page, a deleted and a banned one, and
// an open page offline. Picture addresses carry their query; the default one is camera_50.png.
const char* const TodaysAnswer = R"({"response":[
{"id":2200000001,"first_name":"Алина","last_name":"Морозова","can_access_closed":true,"is_closed":false,
 "screen_name":"alina.morozova.2001","online":1,"online_mobile":1,"online_app":2274003,
 "online_info":{"visible":true,"last_seen":1785934990,"is_online":true,"is_mobile":true,"app_id":2274003},
 "last_seen":{"platform":2,"time":1785934990},
 "photo_50":"https://sun1-18.userapi.com/s/v1/if1/AbCd-Ef.jpg?size=50x50&quality=96&crop=457,8,1685,1685&ava=1"},
{"id":1401,"first_name":"Кирилл","last_name":"Белов","can_access_closed":true,"is_closed":false,
 "screen_name":"id1401","online":0,
 "online_info":{"visible":false,"is_online":false,"is_mobile":false,"status":"recently"},
 "photo_50":"https://vk.com/images/camera_50.png"},
{"id":1402,"first_name":"Ольга","last_name":"Серова","can_access_closed":false,"is_closed":true,
 "screen_name":"olga_serova","online":0,
 "online_info":{"visible":true,"last_seen":1785900000,"is_online":false,"is_mobile":false},
 "last_seen":{"platform":7,"time":1785900000},
 "photo_50":"https://sun9-33.userapi.com/s/v1/ig2/Zx9.jpg?size=50x50&quality=95&crop=0,0,400,400&ava=1"},
{"id":1403,"first_name":"DELETED","last_name":"","deactivated":"deleted","can_access_closed":true,"is_closed":false,
 "online":0,"photo_50":"https://vk.com/images/deactivated_50.png"},
{"id":1404,"first_name":"Пётр","last_name":"Ковалёв","deactivated":"banned","can_access_closed":true,"is_closed":false,
 "online":0,"photo_50":"https://vk.com/images/deactivated_50.png"},
{"id":1405,"first_name":"Мария","last_name":"Лебедева","can_access_closed":true,"is_closed":false,
 "screen_name":"m.lebedeva","online":0,
 "online_info":{"visible":true,"last_seen":1785931200,"is_online":false,"is_mobile":false},
 "last_seen":{"platform":7,"time":1785931200},
 "photo_50":"https://sun9-74.userapi.com/impg/c857/v857/1a2b/XyZ.jpg?size=50x50&quality=96&sign=0f1e.2d&type=album"}
]})";

// Encodes a picture of a single colour as JPEG bytes.
QByteArray Jpeg(QColor colour)
{
    return QByteArray::fromStdString(PictureBytes(colour, "JPEG"));
}

QColor Face(const QImage& image)
{
    // Pictures are compared by the colour of this one pixel.
    return image.pixelColor(5, 5);
}

class TodaysAnswersTest : public LiveApiFixture {
protected:
    QStringList CachedPictures() const
    {
        // File names only, sorted, so a test can compare them with a fixed list.
        QStringList names = QDir(PeopleFolders().Avatars).entryList(QDir::Files);
        names.sort();
        return names;
    }
    // The answer with every picture host pointed at the fake service.
    QByteArray Served(QByteArray json) const
    {
        const QString host = QStringLiteral("https://") + FApi.HostPort();
        return QString::fromUtf8(json).replace(QRegularExpression("https://[a-z0-9.-]+"), host).toUtf8();
    }
    void SetPicture(qint64 uid, const QString& photo)
    {
        // Replaces FApi's people with one person carrying this id and picture address.
        TFakePerson person = TFakePerson::Named(1);
        person.Uid = uid;
        person.Photo50 = photo;
        FApi.SetPeople({person});
    }
};
}

TEST_F(TodaysAnswersTest, EveryKindOfPageAsTheServiceSendsIt)
{
    FApi.SetLiveAnswer(Served(TodaysAnswer));
    const QByteArray faces[] = {Jpeg(Qt::red), QByteArray::fromStdString(PngBytes(Qt::gray)), Jpeg(Qt::blue)};
    // Pictures are registered by path alone, while the answer's addresses also carry a query.
    FApi.SetPicture("/s/v1/if1/AbCd-Ef.jpg", faces[0]);
    FApi.SetPicture("/images/camera_50.png", faces[1]);
    FApi.SetPicture("/impg/c857/v857/1a2b/XyZ.jpg", faces[2]);
    // The default image list is set only while Listed builds the people, then cleared.
    TVKUser::SetDefaultImageList(LoadStdAvatars());
    const TVKUsers list = Listed({2200000001, 1401, 1402, 1403, 1404, 1405});
    TVKUser::SetDefaultImageList({});
    EXPECT_EQ(Refresh(list), "");

    struct Row { bool online; bool mobile; TProfileState state; QString seen; int platform; QByteArray face; };
    const Row rows[] = {
        {true, true, psNormal, "", 2, faces[0]},   {false, false, psNormal, "recently", 0, faces[1]},
        {false, false, psHidden, "", 7, {}},       {false, false, psDeleted, "", 0, {}},
        {false, false, psBanned, "", 0, {}},       {false, false, psNormal, "", 7, faces[2]},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const TVKStoredUser& person = At(list, i);
        EXPECT_EQ(person.Online(), rows[i].online);
        EXPECT_EQ(person.OnlineMobile(), rows[i].mobile);
        EXPECT_EQ(person.ProfileState(), rows[i].state);
        EXPECT_EQ(person.SeenStatus(), rows[i].seen);
        EXPECT_EQ(person.Platform(), rows[i].platform);
        if (!rows[i].face.isEmpty()) {
            EXPECT_EQ(Face(person.Avatar().Picture().Image()), Face(QImage::fromData(rows[i].face)));
        }
    }
    EXPECT_EQ(At(list, 0).ProfileID(), 2200000001);
    EXPECT_EQ(At(list, 0).PageID(), "alina.morozova.2001");
    EXPECT_EQ(At(list, 5).LastOnline(), QDateTime::fromSecsSinceEpoch(1785931200));
    // Files are named by profile id with the extension of the picture's format, so the default PNG
    // gives 1401.png; the closed, deleted and banned pages leave none.
    EXPECT_EQ(CachedPictures(), QStringList({"1401.png", "1405.jpg", "2200000001.jpg"}));
}

// The front servers refuse a request line over 8 KB; the list goes in the body instead.
TEST_F(TodaysAnswersTest, AFullListOfLongPageNamesIsRefreshed)
{
    std::vector<TFakePerson> people;
    TVKUsers list;
    // Every third person is online, and page names such as "user.name.00001x", with up to five
    // extra x's, make the list long.
    for (int uid = 1; uid <= MaxListedUsers; ++uid) {
        TFakePerson person = TFakePerson::Named(uid, uid % 3 == 0);
        person.ScreenName = QString("user.name.%1").arg(uid, 5, 10, QLatin1Char('0')) + QString(uid % 6, 'x');
        auto user = Person(uid);
        user->SetPageID(person.ScreenName);
        list.Add(user);
        people.push_back(person);
    }
    FApi.SetPeople(people);
    // A second round checks that a refresh after the first one still succeeds.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(Refresh(list), "");
        int online = 0;
        for (const auto& user : list)
            online += user->Online() ? 1 : 0;
        EXPECT_EQ(online, MaxListedUsers / 3);
    }
    for (const TFakeRequest& request : FApi.Requests())
        EXPECT_EQ(request.Target, "/method/users.get");

    // The same parameters in the address are what the service refuses.
    const QString query = QString::fromStdString(FApi.Requests().at(0).Body);
    try {
        // The same parameters sent as a GET query must be refused with status 414.
        TVKHttp(CurrentHttpOptions()).Get(FApi.Url("/method/users.get?") + query);
        ADD_FAILURE() << "a long request line was answered";
    } catch (const EHttpStatusError& error) {
        EXPECT_EQ(error.ErrorCode(), 414);
    }
}

// Today's picture addresses change their query on their own: the cache keeps one file a person.
TEST_F(TodaysAnswersTest, APictureWhoseAddressChangesKeepsOneCachedFile)
{
    constexpr qint64 uid = 2200000001;
    const TVKUsers list = Listed({uid});
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    // Each round changes only the crop in the query, so the address differs while the path stays.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QByteArray jpeg = Jpeg(colours[i]);
        FApi.SetPicture("/s/v1/if1/face.jpg", jpeg);
        SetPicture(uid, FApi.Url("/s/v1/if1/face.jpg?size=50x50&quality=96&crop=0,0,40" + std::to_string(i) + ",400&ava=1"));
        EXPECT_EQ(Refresh(list), "");
        EXPECT_EQ(CachedPictures(), QStringList("2200000001.jpg"));
        // The one cached file holds the newest picture's bytes.
        EXPECT_EQ(ReadFile(PeopleFolders().Avatars + "2200000001.jpg"), jpeg);
    }
    At(list, 0).Save(At(list, 0).FilePath());
    auto restarted = Person(0);
    // Loading from the saved file shows the last picture, the yellow one, taken from the cache.
    restarted->Load(At(list, 0).FilePath());
    EXPECT_EQ(Face(restarted->Avatar().Picture().Image()), Face(QImage::fromData(Jpeg(Qt::yellow))));

    // Another kind of picture replaces the file; a page that closes leaves none.
    FApi.SetPicture("/s/v1/if1/face.png", QByteArray::fromStdString(PngBytes(Qt::cyan)));
    SetPicture(uid, FApi.Url("/s/v1/if1/face.png?size=50x50"));
    EXPECT_EQ(Refresh(list), "");
    // A PNG replaces the JPEG file rather than adding a second one.
    EXPECT_EQ(CachedPictures(), QStringList("2200000001.png"));
    TFakePerson closed = TFakePerson::Named(1);
    closed.Uid = uid;
    closed.Hidden = true;
    FApi.SetPeople({closed});
    EXPECT_EQ(Refresh(list), "");
    // A closed page leaves no cached picture.
    EXPECT_EQ(CachedPictures(), QStringList());
}

// A screen of one and a half device pixels a point or more asks the pictures at 100 pixels: still
// one picture a person, whose change of size is a change of picture, both ways.
TEST_F(TodaysAnswersTest, PicturesAreAskedAtTheScreensDensity)
{
    constexpr qint64 uid = 2200000002;
    const TVKUsers list = Listed({uid});
    TFakePerson person = TFakePerson::Named(1);
    person.Uid = uid;
    person.Photo50 = FApi.Url("/s/v1/if1/small.png?size=50x50");
    person.Photo100 = FApi.Url("/s/v1/if1/large.png?size=100x100");
    FApi.SetPicture("/s/v1/if1/small.png", QByteArray::fromStdString(PngBytes(Qt::red, 50)));
    FApi.SetPicture("/s/v1/if1/large.png", QByteArray::fromStdString(PngBytes(Qt::blue, 100)));
    FApi.SetPeople({person});
    // Returns the fields parameter of the last users.get request FApi recorded.
    const auto askedFields = [this] {
        QString fields;
        for (const TFakeRequest& request : FApi.Requests())
            if (request.Path == "/method/users.get")
                fields = QUrlQuery(QString::fromStdString(request.Body)).queryItemValue("fields");
        return fields.split(',');
    };
    const struct {
        qreal Scale;
        const char* Field;
        int Size;
    } cases[] = {{1, "photo_50", 50}, {2, "photo_100", 100}, {1.25, "photo_50", 50}, {1.5, "photo_100", 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Scale);
        SetScreenScale(c.Scale);
        EXPECT_EQ(Refresh(list), "");
        const QStringList fields = askedFields();
        EXPECT_TRUE(fields.contains(c.Field)) << fields.join(',').toStdString();
        // Exactly one picture field is asked each time, and the one cached file per person has the
        // size that was asked.
        EXPECT_EQ(fields.filter("photo_").size(), 1);
        EXPECT_EQ(CachedPictures(), QStringList("2200000002.png"));
        EXPECT_EQ(At(list, 0).Avatar().Picture().Width(), c.Size);
    }
    // Puts the screen scale back to 1 after the cases.
    SetScreenScale(1);
}
