#pragma once

#include "FakeHttpsServer.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <mutex>
#include <vector>

struct TFakePerson {
    qint64 Uid = 0;
    QString FirstName;
    QString LastName;
    QString ScreenName; // empty: the page is "id" and the uid
    QString Photo50;
    QString Photo100; // the live API gives each picture only when its field is asked for
    bool Online = false;
    bool OnlineMobile = false;
    bool Hidden = false;
    QString Deactivated;
    qint64 LastSeen = 0; // Unix time; 0: no last_seen
    bool NotAPerson = false; // a page without a last name, as a community's
    // The live API only: hides the exact time behind this status ("recently", ...).
    QString SeenStatus;
    int Platform = 7;

    // "Имя<uid> Фамилия", on an ordinary page.
    static TFakePerson Named(int uid, bool online = false)
    {
        TFakePerson person;
        person.Uid = uid;
        person.FirstName = QStringLiteral("Имя") + QString::number(uid);
        person.LastName = QStringLiteral("Фамилия");
        person.Online = online;
        return person;
    }
};

struct TFakeMessage {
    int Uid = 0;
    QString Body;
    QString Title;
    qint64 Date = 0;
};

// The VK API's users.get and messages.get on a fake HTTPS server, answering from scripted people
// and messages in the service's own XML shape. It can also delay, fail, answer empty or garbage.
// users.get also answers today's JSON protocol, parameters in the query or a form body: it wants
// the version and the bearer token, and answers an error object without them. A request line
// over 8 KB is refused with 414, as the service's front servers do.
class TFakeVkApi {
public:
    enum class TMode { Normal, Empty, Garbage, Drop };

    TFakeVkApi();

    void SetPeople(std::vector<TFakePerson> people);
    void SetMessages(std::vector<TFakeMessage> messages);
    void SetMode(TMode mode);
    void SetDelay(int ms);
    // Every answer is this API error instead (0: none).
    void SetError(int code, const QString& message);
    // Every answer has this HTTP status instead (0: none).
    void SetStatus(int status);
    // The bearer tokens the JSON protocol accepts.
    void SetLiveToken(const QString& token) { SetLiveTokens({token}); }
    void SetLiveTokens(const QStringList& tokens);
    // The JSON protocol's users.get answers this body as it stands (empty: from the people).
    void SetLiveAnswer(const QByteArray& json);
    static constexpr const char* LiveVersion = "5.199";

    // A picture served at path (under /photos/), for the people's photo addresses.
    void SetPicture(const std::string& path, const QByteArray& png);
    QString Url(const std::string& path) const { return FServer.Url(path); }

    QString HostPort() const { return FServer.HostPort(); }
    std::vector<TFakeRequest> Requests() const { return FServer.Requests(); }
    // The uids (user_ids) parameter of every users.get request so far, in order.
    QStringList LookedUp() const;

    static QString ErrorXml(int code, const QString& message);
    static std::string ErrorJson(int code, const QString& message);

private:
    TFakeResponse UsersGet(const TFakeRequest& request);
    TFakeResponse LiveUsersGet(const TFakeRequest& request);
    TFakeResponse MessagesGet(const TFakeRequest& request);
    std::vector<const TFakePerson*> Find(const QStringList& ids) const;
    // The scripted failure, if any; an API error in JSON or in XML.
    std::optional<TFakeResponse> Override(bool json);
    static std::string PersonXml(const TFakePerson& person);
    static QJsonObject PersonJson(const TFakePerson& person, const QStringList& fields);

    std::mutex FMutex;
    std::vector<TFakePerson> FPeople;
    std::vector<TFakeMessage> FMessages;
    TMode FMode = TMode::Normal;
    int FDelay = 0;
    int FErrorCode = 0;
    QString FErrorMessage;
    int FStatus = 0;
    QStringList FLiveTokens;
    std::string FLiveAnswer;
    // Last, so that it is destroyed first: no request is served once what its handlers read is gone.
    TFakeHttpsServer FServer;
};
