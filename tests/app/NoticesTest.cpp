/*
 * Checks the text and image helpers behind the notices: joining names, Russian count phrases, the
 * tray hint, balloon text, and the tray icon with a drawn count. Each test builds user lists with
 * Named and compares the helper's output to a literal.
 */
#include "app/Notices.h"
#include "vk/VKUsers.h"

#include <gtest/gtest.h>

namespace {
// Gives each user only a name and an online flag, the same flag for all, so the helpers are tested
// on just those two properties.
TVKUsers Named(const QStringList& names, bool online = true)
{
    TVKUsers list;
    for (const QString& name : names) {
        auto user = std::make_shared<TVKUser>();
        user->SetName(name);
        user->SetOnline(online);
        list.Add(user);
    }
    return list;
}
}

TEST(Notices, JoinedNames)
{
    EXPECT_EQ(JoinUserNames(Named({})), "");
    EXPECT_EQ(JoinUserNames(Named({"Анна"})), "Анна");
    // Two names are joined by и alone; from three on, commas separate every name but the last
    // pair.
    EXPECT_EQ(JoinUserNames(Named({"Анна", "Борис"})), "Анна и Борис");
    EXPECT_EQ(JoinUserNames(Named({"Анна", "Борис", "Вера"})), "Анна, Борис и Вера");
    EXPECT_EQ(JoinUserNames(Named({"А", "Б", "В", "Г"})), "А, Б, В и Г");
}

TEST(Notices, CountPhrases)
{
    struct Case { int online; int listed; const char* phrase; };
    // The word form follows the last two digits: a final 1 takes the singular, a final 2 to 4 the
    // genitive singular, and 0, 5 to 9 and 11 to 14 the genitive plural. Zero online reads
    // differently depending on whether anyone is listed.
    const Case cases[] = {
        {0, 0, "В списке нет пользователей"}, {0, 3, "Онлайн никого нет"},
        {1, 3, "1 пользователь онлайн"},     {2, 3, "2 пользователя онлайн"},
        {5, 9, "5 пользователей онлайн"},    {11, 20, "11 пользователей онлайн"},
        {14, 20, "14 пользователей онлайн"}, {21, 30, "21 пользователь онлайн"},
        {24, 30, "24 пользователя онлайн"},  {25, 30, "25 пользователей онлайн"},
        {101, 200, "101 пользователь онлайн"},
        // The hundreds' teens too: "111 пользователь" is not Russian.
        {111, 200, "111 пользователей онлайн"}, {112, 200, "112 пользователей онлайн"},
        {122, 200, "122 пользователя онлайн"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OnlineCountPhrase(c.online, c.listed), QString::fromUtf8(c.phrase)) << c.online;
}

TEST(Notices, TrayHintListsEveryoneOnline)
{
    TVKUsers list = Named({"Анна", "Борис"});
    // Вера is added offline, so the hint counts and lists only Анна and Борис, after a blank line,
    // one name per CRLF line.
    list.Add(Named({"Вера"}, false).GetUser(0));
    EXPECT_EQ(OnlineTrayHint(list), "2 пользователя онлайн:\r\n\r\nАнна\r\nБорис");
}

TEST(Notices, BalloonText)
{
    const TVKUsers online = Named({"Анна", "Борис"});
    const TVKUsers offline = Named({"Вера"}, false);
    const TVKUsers none;
    struct Case { const TVKUsers& in; const TVKUsers& out; bool showOn; bool showOff; QString text; };
    const Case cases[] = {
        {online, none, true, false, "Анна и Борис теперь онлайн"},
        {online, offline, true, true, "Анна и Борис теперь онлайн\r\n\r\nВера больше не онлайн"},
        {online, offline, false, true, "Вера больше не онлайн"},
        {online, offline, false, false, ""},
        {none, none, true, true, ""},
    };
    // With both flags off or both lists empty, the text is empty; when both parts show, a blank
    // line separates them.
    for (const Case& c : cases)
        EXPECT_EQ(PresenceBalloonText(c.in, c.out, c.showOn, c.showOff), c.text) << c.text.toStdString();
}

TEST(Notices, TrayIconCarriesTheCount)
{
    QImage background(16, 16, QImage::Format_ARGB32);
    background.fill(QColor(0x4A, 0x76, 0xA8));
    // A count of zero draws nothing, so the result is just the background converted to
    // premultiplied ARGB.
    EXPECT_EQ(TrayIconWithCount(background, 0), background.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    for (int count : {7, 42, 150}) {
        for (int scale : {1, 2}) {
            const QImage icon = TrayIconWithCount(background, count, scale);
            ASSERT_EQ(icon.size(), QSize(16, 16) * scale);
            int white = 0;
            // Counts near-white pixels, gray above 200, as the drawn digits.
            for (int y = 0; y < icon.height(); ++y)
                for (int x = 0; x < icon.width(); ++x)
                    white += qGray(icon.pixel(x, y)) > 200;
            // Drawn at the size, not enlarged: four times the pixels of the count.
            EXPECT_GT(white, 3 * scale * scale) << count;
            EXPECT_EQ(icon.pixelColor(0, 0), QColor(0x4A, 0x76, 0xA8)) << count; // the frame stays clear
        }
    }
}
