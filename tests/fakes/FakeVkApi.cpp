/*
 * Serves scripted users.get and messages.get answers on a fake HTTPS server. The constructor binds
 * three paths to handlers. Each handler takes FMutex, applies any scripted failure through
 * Override, then builds XML or JSON from FPeople and FMessages. The setters write the same fields
 * under FMutex, so a test can change people, mode, delay, error, status, tokens or the raw live
 * answer between requests while the server thread answers. Find matches requested ids against
 * people, PersonXml and PersonJson render each match, and LookedUp reads the server's request log
 * back for the ids asked for.
 */
#include "FakeVkApi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace {
// Puts the XML declaration before the body; with an empty body it gives only the declaration,
// which callers then extend with their own response element.
std::string Xml(const QString& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + body.toStdString();
}

// The value is escaped, so a first name "A&B" comes out as "A&amp;B"; the name is inserted as it
// stands and must already be a valid tag.
std::string Element(const char* name, const QString& value)
{
    const QByteArray text = value.toHtmlEscaped().toUtf8();
    return QByteArray("<").append(name).append('>').append(text).append("</").append(name).append('>').toStdString();
}

// A parameter from the query, or from a form body.
QString Param(const TFakeRequest& request, const char* name)
{
    // The signed cast turns npos (no '?') into a negative value; a target "/m?uids=1" gives
    // question 2 and the query "uids=1".
    const qsizetype question = qsizetype(request.Target.find('?'));
    std::string query = question < 0 ? std::string() : request.Target.substr(size_t(question) + 1);
    // Only an exact Content-Type adds the body. Query and body are joined with '&', and
    // queryItemValue returns the first occurrence, so a query value wins over a body field of the
    // same name.
    if (request.Header("Content-Type") == "application/x-www-form-urlencoded")
        query += "&" + request.Body;
    return QUrlQuery(QString::fromStdString(query)).queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
}

// nginx's default: a request line that does not fit in 8 KB is refused before anything reads it.
bool RequestLineTooLong(const TFakeRequest& request)
{
    // Measures the line as sent, with the protocol and CRLF: a GET adds 15 bytes, so a target of
    // 8177 bytes makes exactly 8192 and passes, and one byte more gets 414.
    return (request.Method + " " + request.Target + " HTTP/1.1\r\n").size() > 8192;
}

// A 200 carrying the scripted delay, typed so the client parses it as XML.
TFakeResponse XmlAnswer(const std::string& body, int delay)
{
    TFakeResponse response = Answer(200, body);
    response.ContentType = "text/xml; charset=utf-8";
    response.DelayMs = delay;
    return response;
}

// Same as XmlAnswer but typed as JSON, for the live users.get path.
TFakeResponse JsonAnswer(const std::string& body, int delay)
{
    TFakeResponse response = Answer(200, body);
    response.ContentType = "application/json; charset=utf-8";
    response.DelayMs = delay;
    return response;
}
}

// The JSON users.get is registered under the bare method name, and both XML methods under the
// names ending in ".xml".
TFakeVkApi::TFakeVkApi()
{
    FServer.On("/method/users.get.xml", [this](const TFakeRequest& r) { return UsersGet(r); });
    FServer.On("/method/users.get", [this](const TFakeRequest& r) { return LiveUsersGet(r); });
    FServer.On("/method/messages.get.xml", [this](const TFakeRequest& r) { return MessagesGet(r); });
}

// Registers a fixed response rather than a handler, so it needs no lock and every request to that
// path gets the same bytes.
void TFakeVkApi::SetPicture(const std::string& path, const QByteArray& png)
{
    TFakeResponse response = Answer(200, png.toStdString());
    response.ContentType = "image/png";
    FServer.On(path, response);
}

// Pointers from Find point into FPeople but live only within one handler call holding this lock,
// so a replacement never happens while they are in use.
void TFakeVkApi::SetPeople(std::vector<TFakePerson> people)
{
    std::lock_guard lock(FMutex);
    FPeople = std::move(people);
}

void TFakeVkApi::SetMessages(std::vector<TFakeMessage> messages)
{
    std::lock_guard lock(FMutex);
    FMessages = std::move(messages);
}

void TFakeVkApi::SetMode(TMode mode)
{
    std::lock_guard lock(FMutex);
    FMode = mode;
}

// Copied into every later answer, scripted failures and API errors included, but not into the 414
// refusal.
void TFakeVkApi::SetDelay(int ms)
{
    std::lock_guard lock(FMutex);
    FDelay = ms;
}

// Code 0 turns the error off; the message is stored either way.
void TFakeVkApi::SetError(int code, const QString& message)
{
    std::lock_guard lock(FMutex);
    FErrorCode = code;
    FErrorMessage = message;
}

void TFakeVkApi::SetStatus(int status)
{
    std::lock_guard lock(FMutex);
    FStatus = status;
}

// Only the message is escaped; the request_params block is fixed, so every error reports the same
// single oauth parameter whatever was asked.
QString TFakeVkApi::ErrorXml(int code, const QString& message)
{
    return QStringLiteral("<error><error_code>%1</error_code><error_msg>%2</error_msg>"
                          "<request_params list=\"true\"><param><key>oauth</key><value>1</value></param>"
                          "</request_params></error>")
        .arg(code)
        .arg(message.toHtmlEscaped());
}

void TFakeVkApi::SetLiveTokens(const QStringList& tokens)
{
    std::lock_guard lock(FMutex);
    FLiveTokens = tokens;
}

// An empty array clears the raw answer, since LiveUsersGet tests the stored string for emptiness.
void TFakeVkApi::SetLiveAnswer(const QByteArray& json)
{
    std::lock_guard lock(FMutex);
    FLiveAnswer = json.toStdString();
}

// Gives {"error":{"error_code":5,"error_msg":"..."}} in compact form, with QJsonDocument escaping
// the message.
std::string TFakeVkApi::ErrorJson(int code, const QString& message)
{
    const QJsonObject error {{"error_code", code}, {"error_msg", message}};
    return QJsonDocument(QJsonObject {{"error", error}}).toJson(QJsonDocument::Compact).toStdString();
}

// Called with FMutex held, since it reads the scripted fields without locking. Precedence: a
// nonzero status, then a mode other than Normal, then an error code; nullopt means the handler
// answers normally. Example: status 503 with mode Garbage gives a 503 with an empty body.
std::optional<TFakeResponse> TFakeVkApi::Override(bool json)
{
    TFakeResponse response = Answer(200, "");
    response.DelayMs = FDelay;
    if (FStatus) {
        response.Status = FStatus;
        return response;
    }
    switch (FMode) {
    case TMode::Empty:
        return response;
    case TMode::Garbage:
        // The same non-XML bytes go to both protocols, so the JSON path gets them too.
        response.Body = "<<<not xml at all>>> \x01\x02";
        return response;
    case TMode::Drop:
        response.Drop = true;
        return response;
    case TMode::Normal:
        break;
    }
    // The error follows the caller's protocol: a JSON error object for the live users.get, a
    // declaration plus error element for the XML paths.
    if (FErrorCode && json)
        return JsonAnswer(ErrorJson(FErrorCode, FErrorMessage), FDelay);
    if (FErrorCode)
        return XmlAnswer(Xml(ErrorXml(FErrorCode, FErrorMessage)), FDelay);
    return std::nullopt;
}

// Element order is fixed, and screen_name is always present, defaulting to "id" plus the uid: uid
// 5 without a screen name gives <screen_name>id5</screen_name>.
std::string TFakeVkApi::PersonXml(const TFakePerson& p)
{
    std::string xml = "<user>" + Element("uid", QString::number(p.Uid)) + Element("first_name", p.FirstName);
    if (!p.NotAPerson)
        xml += Element("last_name", p.LastName);
    if (p.Hidden)
        xml += Element("hidden", "1");
    if (!p.Deactivated.isEmpty())
        xml += Element("deactivated", p.Deactivated);
    xml += Element("screen_name", p.ScreenName.isEmpty() ? "id" + QString::number(p.Uid) : p.ScreenName);
    if (!p.Photo50.isEmpty())
        xml += Element("photo_50", p.Photo50);
    xml += Element("online", p.Online ? "1" : "0");
    // online_mobile appears only for an online person; OnlineMobile alone adds nothing.
    if (p.Online && p.OnlineMobile)
        xml += Element("online_mobile", "1");
    if (p.LastSeen)
        xml += "<last_seen>" + Element("time", QString::number(p.LastSeen)) + Element("platform", "7") + "</last_seen>";
    return xml + "</user>";
}

// is_closed and can_access_closed are always opposite values taken from Hidden.
QJsonObject TFakeVkApi::PersonJson(const TFakePerson& p, const QStringList& fields)
{
    QJsonObject person {{"id", p.Uid}, {"first_name", p.FirstName}, {"is_closed", p.Hidden},
                        {"can_access_closed", !p.Hidden}, {"online", p.Online ? 1 : 0}};
    if (!p.NotAPerson)
        person.insert("last_name", p.LastName);
    if (!p.Deactivated.isEmpty())
        person.insert("deactivated", p.Deactivated);
    person.insert("screen_name", p.ScreenName.isEmpty() ? "id" + QString::number(p.Uid) : p.ScreenName);
    // Unlike the XML, a picture appears only when its field was asked for: fields "photo_50" with
    // both photos set gives photo_50 alone.
    for (const auto& [field, photo] : {std::pair("photo_50", p.Photo50), std::pair("photo_100", p.Photo100)})
        if (!photo.isEmpty() && fields.contains(field))
            person.insert(field, photo);
    if (p.Online && p.OnlineMobile)
        person.insert("online_mobile", 1);
    // A SeenStatus replaces last_seen entirely, even when LastSeen is set, and online_info is
    // always marked not visible.
    if (!p.SeenStatus.isEmpty())
        person.insert("online_info", QJsonObject {{"visible", false}, {"status", p.SeenStatus}});
    else if (p.LastSeen)
        person.insert("last_seen", QJsonObject {{"time", p.LastSeen}, {"platform", p.Platform}});
    return person;
}

QStringList TFakeVkApi::LookedUp() const
{
    QStringList ids;
    for (const TFakeRequest& request : FServer.Requests()) {
        if (request.Path == "/method/users.get.xml")
            ids << Param(request, "uids");
        else if (request.Path == "/method/users.get")
            ids << Param(request, "user_ids");
    }
    return ids;
}

// The result follows the order of ids, not of FPeople, and a repeated id yields the same person
// twice. An id matches by screen name, "id" plus uid or the bare uid, so "7" and "id7" both find
// uid 7. The first matching person wins, and unmatched ids are dropped.
std::vector<const TFakePerson*> TFakeVkApi::Find(const QStringList& ids) const
{
    std::vector<const TFakePerson*> found;
    for (const QString& id : ids) {
        for (const TFakePerson& person : FPeople) {
            const QString screen = person.ScreenName.isEmpty() ? "id" + QString::number(person.Uid) : person.ScreenName;
            if (id == screen || id == "id" + QString::number(person.Uid) || id == QString::number(person.Uid)) {
                found.push_back(&person);
                break;
            }
        }
    }
    return found;
}

// Checks run in order: line length, version, token, scripted failure, raw answer, then the people.
// So a wrong version is reported even when the token is also wrong, and scripted errors reach only
// requests that pass both checks.
TFakeResponse TFakeVkApi::LiveUsersGet(const TFakeRequest& request)
{
    std::lock_guard lock(FMutex);
    if (RequestLineTooLong(request)) {
        TFakeResponse response = Answer(414, "<html><center><h1>414 Request-URI Too Large</h1></center></html>");
        response.ContentType = "text/html";
        return response;
    }
    // The version must match exactly; a different or absent v gives error 8.
    if (Param(request, "v") != LiveVersion)
        return JsonAnswer(ErrorJson(8, "Invalid request: v is required"), FDelay);
    const QString authorization = QString::fromStdString(request.Header("Authorization"));
    // mid(7) drops "Bearer " (seven characters), and the rest must equal one listed token exactly.
    if (!authorization.startsWith("Bearer ") || !FLiveTokens.contains(authorization.mid(7)))
        return JsonAnswer(ErrorJson(5, "User authorization failed: invalid access_token (4)."), FDelay);
    if (auto response = Override(true))
        return *response;
    if (!FLiveAnswer.empty())
        return JsonAnswer(FLiveAnswer, FDelay);
    // SkipEmptyParts makes "1,,2" two ids and an absent parameter no ids at all.
    const QStringList ids = Param(request, "user_ids").split(QLatin1Char(','), Qt::SkipEmptyParts);
    QJsonArray people;
    const QStringList fields = Param(request, "fields").split(QLatin1Char(','));
    for (const TFakePerson* person : Find(ids))
        people.append(PersonJson(*person, fields));
    // A single unknown id gives error 113, but with two or more ids unknown ones are just left
    // out, and no ids gives an empty response array.
    if (people.isEmpty() && ids.size() == 1)
        return JsonAnswer(ErrorJson(113, "Invalid user id"), FDelay);
    return JsonAnswer(QJsonDocument(QJsonObject {{"response", people}}).toJson(QJsonDocument::Compact).toStdString(),
                      FDelay);
}

// Unlike the live path, there is no length, version or token check; scripted failures come first.
TFakeResponse TFakeVkApi::UsersGet(const TFakeRequest& request)
{
    std::lock_guard lock(FMutex);
    if (auto response = Override(false))
        return *response;
    const QStringList ids = Param(request, "uids").split(QLatin1Char(','), Qt::SkipEmptyParts);
    std::string people;
    for (const TFakePerson* person : Find(ids))
        people += PersonXml(*person);
    if (people.empty() && ids.size() == 1)
        return XmlAnswer(Xml(ErrorXml(113, "Invalid user id")), FDelay);
    // Xml("") supplies only the declaration, which goes before the response element.
    return XmlAnswer(Xml("") + "<response list=\"true\">" + people + "</response>", FDelay);
}

// Ignores the request's parameters. Every message gets mid 1, out 0 and read_state 0, and count is
// the number of scripted messages, so two messages give <count>2</count>.
TFakeResponse TFakeVkApi::MessagesGet(const TFakeRequest&)
{
    std::lock_guard lock(FMutex);
    if (auto response = Override(false))
        return *response;
    std::string xml = "<response list=\"true\">" + Element("count", QString::number(FMessages.size()));
    for (const TFakeMessage& m : FMessages)
        xml += "<message>" + Element("mid", "1") + Element("date", QString::number(m.Date)) + Element("out", "0")
            + Element("uid", QString::number(m.Uid)) + Element("read_state", "0") + Element("title", m.Title)
            + Element("body", m.Body) + "</message>";
    return XmlAnswer(Xml("") + xml + "</response>", FDelay);
}
