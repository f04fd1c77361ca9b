#include "app/Notices.h"
#include "support/Clock.h"
#include "support/Duration.h"
#include "support/LastSeen.h"
#include "support/ProgramLanguage.h"
#include "vk/VKUsers.h"

#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>

#include <memory>

TEST(ProgramLanguageTest, TheSettingOrTheFirstLanguageSpokenChooses)
{
    struct Case { QString setting; QStringList system; QString chosen; };
    const Case cases[] = {
        {"", {"en-US"}, "en"},
        {"", {"ru-RU"}, "ru"},
        {"", {"uk-UA", "uk"}, "ru"},
        {"", {"be-BY"}, "ru"},
        {"", {"kk-KZ"}, "ru"},
        {"", {"C"}, "ru"},
        {"", {}, "ru"},
        {"", {"de-DE", "de"}, "en"},
        {"", {"de-DE", "ru-RU"}, "ru"},
        {"", {"fr-FR", "en-GB", "ru-RU"}, "en"},
        {"en", {"ru-RU"}, "en"},
        {"ru", {"en-US"}, "ru"},
        {"de", {"ru-RU"}, "ru"}, // a setting the program does not speak is the system's choice
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseLanguage(c.setting, c.system, {"ru", "en"}), c.chosen)
            << c.setting.toStdString() << " / " << c.system.join(',').toStdString();
}

// What it speaks is what is compiled in, each language named in itself.
TEST(ProgramLanguageTest, TheLanguagesSpokenAreRussianAndTheTranslations)
{
    const QStringList spoken = SpokenLanguages();
    EXPECT_EQ(spoken.value(0), "ru");
    EXPECT_TRUE(spoken.contains("en"));
    EXPECT_EQ(LanguageName("ru"), "Русский");
    EXPECT_EQ(LanguageName("en"), "English");
    EXPECT_EQ(ChooseLanguage("", {"uk-UA"}, {"ru", "en", "uk"}), "uk"); // a neighbour's own, once there
}

namespace {
class TranslatedTextsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetNowProvider({});
        InstallLanguage("ru", TQtOwnTexts::AsWritten);
    }
    static TVKUsers Named(const QStringList& names)
    {
        TVKUsers users;
        for (const QString& name : names) {
            auto user = std::make_shared<TVKUser>();
            user->SetName(name);
            users.Add(user);
        }
        return users;
    }
    static QString QtUndoText()
    {
        QLineEdit edit;
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        return menu->actions().first()->text();
    }
};
}

TEST_F(TranslatedTextsTest, EnglishSpeaksOfTimeAndPeopleInEnglish)
{
    InstallLanguage("en");
    const QDateTime now(QDate(2026, 8, 5), QTime(14, 30));
    SetNowProvider([now] { return now; });
    struct Case { QString text; QString expected; };
    const Case cases[] = {
        {FormatLastSeen(now.addSecs(-10)), "last seen just now"},
        {FormatLastSeen(now.addSecs(-60)), "last seen 1 minute ago"},
        {FormatLastSeen(now.addSecs(-5 * 60)), "last seen 5 minutes ago"},
        {FormatLastSeen(QDateTime(QDate(2026, 8, 4), QTime(21, 40))), "last seen yesterday at 21:40"},
        {FormatLastSeen(now.addSecs(-2 * 3600)), "last seen today at 12:30"},
        {SeenStatusText("recently"), "last seen recently"},
        {PlatformText(2), "Last visited from an iPhone"},
        {FormatDuration(3 * 3600 + 12 * 60), "3 h 12 min"},
        {OnlineCountPhrase(0, 0), "Nobody in the list"},
        {OnlineCountPhrase(0, 2), "Nobody is online"},
        {OnlineCountPhrase(1, 2), "1 person online"},
        {OnlineCountPhrase(21, 30), "21 people online"},
        {PresenceBalloonText(Named({"Anna"}), Named({}), true, true), "Anna is now online"},
        {PresenceBalloonText(Named({"Anna", "Boris", "Vera"}), Named({"Gleb"}), true, true),
         "Anna, Boris and Vera are now online\r\n\r\nGleb is no longer online"},
        {PresenceBalloonText(Named({}), Named({"Gleb", "Dina"}), true, true), "Gleb and Dina are no longer online"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.expected);
}

// A language installed over another replaces it, Qt's own texts too.
TEST_F(TranslatedTextsTest, AnotherLanguageReplacesTheTextsBefore)
{
    InstallLanguage("ru");
    const QString russianUndo = QtUndoText();
    InstallLanguage("en");
    EXPECT_EQ(OnlineCountPhrase(2, 3), "2 people online");
    EXPECT_TRUE(QtUndoText().startsWith("&Undo")) << QtUndoText().toStdString();
    InstallLanguage("ru");
    EXPECT_EQ(OnlineCountPhrase(2, 3), "2 пользователя онлайн");
    EXPECT_EQ(QtUndoText(), russianUndo);
    EXPECT_FALSE(russianUndo.startsWith("&Undo"));
}
