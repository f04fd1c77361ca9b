/*
 * Parses users.get XML answers with pugixml into TUserInfo values. A field stays unset when its
 * element is absent; an element that is present but empty gives an empty string. Both entry points
 * share Parse and raise error_msg when the root is an error element. They differ in what they
 * return: one gives only the first element child, the other gives every element child. They also
 * differ in what they raise for unreadable text: one uses a fixed message, the other the parser's
 * description.
 */
#include "XmlUsersAnswer.h"

#include "base/Exception.h"

#include <QCoreApplication>
#include <pugixml.hpp>

#include <algorithm>

namespace {
QString NotAUserPage()
{
    return QCoreApplication::translate("UsersAnswer",
                                       "Это не страница пользователя ВКонтакте либо сайт дает неверный ответ");
}

// Keeps absent apart from empty; callers rely on this, for example a missing LastName means no
// such person.
std::optional<QString> ChildValue(const pugi::xml_node& node, const char* name)
{
    const pugi::xml_node child = node.child(name);
    if (!child)
        return std::nullopt;
    return QString::fromUtf8(child.child_value());
}

TUserInfo ReadPerson(const pugi::xml_node& node)
{
    TUserInfo info;
    info.Uid = ChildValue(node, "uid");
    info.FirstName = ChildValue(node, "first_name");
    info.LastName = ChildValue(node, "last_name");
    info.ScreenName = ChildValue(node, "screen_name");
    info.Photo = ChildValue(node, "photo_50");
    info.Online = ChildValue(node, "online");
    info.OnlineMobile = ChildValue(node, "online_mobile");
    // Only the presence of hidden counts; its content is ignored.
    info.Hidden = bool(node.child("hidden"));
    info.Deactivated = ChildValue(node, "deactivated");
    // Without last_seen, node.child returns a null node, whose child is null too, so LastSeenTime
    // stays unset.
    info.LastSeenTime = ChildValue(node.child("last_seen"), "time");
    return info;
}

// Parses the answer; returns an empty optional with the parser's message when it fails.
std::optional<pugi::xml_document> Parse(const QString& xml, QString& failure)
{
    // The text is converted to UTF-8 and parsed with that encoding stated, so pugixml does no
    // encoding detection.
    std::optional<pugi::xml_document> document(std::in_place);
    const QByteArray bytes = xml.toUtf8();
    const pugi::xml_parse_result result =
        document->load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        failure = QString::fromUtf8(result.description());
        return std::nullopt;
    }
    return document;
}

QString ErrorMessage(const pugi::xml_node& root)
{
    return QString::fromUtf8(root.child("error_msg").child_value());
}
}

TUserInfo ParseOneUserAnswer(const QString& xml)
{
    QString failure;
    const auto document = Parse(xml, failure);
    // The parser's message is dropped here in favour of a fixed text.
    if (!document)
        throw Exception(NotAUserPage());
    const pugi::xml_node root = document->document_element();
    // One error code gets its own text; every other error raises the answer's error_msg.
    if (QLatin1String(root.name()) == QLatin1String("error")) {
        if (QLatin1String(root.child("error_code").child_value()) == QLatin1String("113"))
            throw Exception(QCoreApplication::translate("UsersAnswer", "Неправильный адрес пользователя"));
        throw Exception(ErrorMessage(root));
    }
    // Takes the first element child, skipping text and comment nodes.
    const pugi::xml_node person = root.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    // No person at all: nothing to fill, and not a success either.
    if (!person)
        throw Exception(QCoreApplication::translate("UsersAnswer", "Сайт не прислал данных о пользователе"));
    return ReadPerson(person);
}

std::vector<TUserInfo> ParseUsersAnswer(const QString& xml)
{
    QString failure;
    const auto document = Parse(xml, failure);
    if (!document)
        throw Exception(failure);
    const pugi::xml_node root = document->document_element();
    if (QLatin1String(root.name()) == QLatin1String("error"))
        throw Exception(ErrorMessage(root));
    const auto isPerson = [](const pugi::xml_node& child) { return child.type() == pugi::node_element; };
    std::vector<TUserInfo> people;
    // The persons are counted first, so the vector is allocated once.
    people.reserve(size_t(std::count_if(root.begin(), root.end(), isPerson)));
    for (const pugi::xml_node& child : root.children())
        if (isPerson(child))
            people.push_back(ReadPerson(child));
    return people;
}
