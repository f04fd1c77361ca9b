/*
 * Turns a users.get JSON answer into the same TUserInfo values the XML reader gives. People parses
 * the document and raises on a parse failure, an error object or a missing response array;
 * ReadPerson then copies each person's fields through Text, which renders numbers and booleans the
 * way the XML answer writes them. The one-person entry point reports an unparsable body as not a
 * user page and turns error code InvalidUserId into the wrong-address text. The list entry point
 * keeps the parser's own message and skips entries that are not objects.
 */
#include "LiveUsersAnswer.h"

#include "ApiError.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <limits>

namespace {
QString NotAUserPage()
{
    return QCoreApplication::translate("UsersAnswer",
                                       "Это не страница пользователя ВКонтакте либо сайт дает неверный ответ");
}
QString WrongAddress()
{
    return QCoreApplication::translate("UsersAnswer", "Неправильный адрес пользователя");
}
constexpr int InvalidUserId = 113;

// A value as the XML answer would carry it: numbers as integers, true as "1"; absent, null,
// objects and arrays are no value.
std::optional<QString> Text(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Double: {
        // The lowest qint64 marks a failed toInteger, that is a double with a fraction or outside
        // the qint64 range: 12345.0 gives "12345", while 1.5 falls back to QString::number and
        // gives "1.5".
        constexpr qint64 notWhole = std::numeric_limits<qint64>::min();
        const qint64 whole = value.toInteger(notWhole);
        return whole != notWhole ? QString::number(whole) : QString::number(value.toDouble());
    }
    default: return std::nullopt;
    }
}

bool Flag(const QJsonObject& object, const char* key)
{
    return Text(object, key).value_or(QString()) == QStringLiteral("1");
}

TUserInfo ReadPerson(const QJsonObject& person, const char* photoField)
{
    TUserInfo info;
    info.Uid = Text(person, "id");
    info.FirstName = Text(person, "first_name");
    info.LastName = Text(person, "last_name");
    info.ScreenName = Text(person, "screen_name");
    info.Photo = Text(person, photoField);
    info.Online = Text(person, "online");
    info.OnlineMobile = Text(person, "online_mobile");
    // Hidden only for a closed profile that this access cannot see anyway; a missing
    // can_access_closed reads as not "1", so a closed profile without it counts as hidden.
    info.Hidden = Flag(person, "is_closed") && !Flag(person, "can_access_closed");
    info.Deactivated = Text(person, "deactivated");
    const QJsonObject lastSeen = person.value(QLatin1String("last_seen")).toObject();
    info.LastSeenTime = Text(lastSeen, "time");
    // A missing or non-numeric platform goes through toInt on an empty or bad text and becomes 0.
    info.Platform = Text(lastSeen, "platform").value_or(QString()).toInt();
    const QJsonObject onlineInfo = person.value(QLatin1String("online_info")).toObject();
    // SeenStatus is kept only when online_info says explicitly that the time is not visible. No
    // online_info (toObject gives an empty object), or one without visible, leaves it empty.
    if (onlineInfo.contains(QLatin1String("visible")) && !Flag(onlineInfo, "visible"))
        info.SeenStatus = Text(onlineInfo, "status");
    return info;
}

// The answer's people; raises its error object, or failure when it is not an answer at all.
QJsonArray People(const QByteArray& json, bool single)
{
    QJsonParseError parse {};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parse);
    // A one-person lookup shows unparsable input as "not a user page", while a list shows the
    // parser's message.
    if (parse.error != QJsonParseError::NoError)
        throw Exception(single ? NotAUserPage() : parse.errorString());
    const QJsonObject root = document.object();
    const QJsonValue error = root.value(QLatin1String("error"));
    if (error.isObject()) {
        const QJsonObject object = error.toObject();
        // A missing or non-numeric error_code reads as 0.
        const int code = Text(object, "error_code").value_or(QString()).toInt();
        const QString message = single && code == InvalidUserId ? WrongAddress() : Text(object, "error_msg").value_or(QString());
        throw EApiError(code, message);
    }
    const QJsonValue response = root.value(QLatin1String("response"));
    // A root that is not an object reads as an empty object, so it lands here too, as does an
    // answer with neither error nor a response array.
    if (!response.isArray())
        throw Exception(NotAUserPage());
    return response.toArray();
}
}

TUserInfo ParseLiveOneUserAnswer(const QByteArray& json, const char* photoField)
{
    const QJsonArray people = People(json, true);
    // An empty array, or one whose first entry is not an object, raises rather than giving an
    // empty person.
    if (people.isEmpty() || !people.first().isObject())
        throw Exception(QCoreApplication::translate("UsersAnswer", "Сайт не прислал данных о пользователе"));
    return ReadPerson(people.first().toObject(), photoField);
}

std::vector<TUserInfo> ParseLiveUsersAnswer(const QByteArray& json, const char* photoField)
{
    const QJsonArray people = People(json, false);
    std::vector<TUserInfo> result;
    result.reserve(size_t(people.size()));
    // Entries that are not objects are dropped, so the result may hold fewer people than the
    // array; reserve uses the array size as the upper bound.
    for (const QJsonValue& person : people)
        if (person.isObject())
            result.push_back(ReadPerson(person.toObject(), photoField));
    return result;
}
