/*
 * Runs the main window and every dialog in English and checks their texts, as well as that
 * TTextFits reports no text that does not fit. SetUp installs English after the fixture's own
 * setup, and TearDown installs Russian again with Qt's texts kept as written, so the tests that
 * follow see the usual language. StartWithOnePerson stores one person, sets the fake answer and
 * waits for the first refresh before a test looks at anything.
 */
#include "MainFormFixture.h"
#include "TextFits.h"

#include "support/ProgramLanguage.h"
#include "ui/AboutForm.h"
#include "ui/AddForm.h"
#include "ui/HistoryForm.h"
#include "ui/LoginPasteForm.h"
#include "ui/SettingsForm.h"
#include "ui/UserRowPainter.h"
#include "ui/VKUserListBox.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {
// The program in English, as on a system set to it.
class EnglishWindowsTest : public MainFormFixture {
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        InstallLanguage("en");
    }
    void TearDown() override
    {
        MainFormFixture::TearDown();
        InstallLanguage("ru", TQtOwnTexts::AsWritten);
    }
    // Someone offline was last seen an hour ago.
    void StartWithOnePerson(bool online, const QString& settings = "")
    {
        Store(1);
        TFakePerson person = Person(1, online);
        // An hour in the past makes the offline row read as last seen, and the test compares only
        // the start of that text.
        person.LastSeen = QDateTime::currentSecsSinceEpoch() - 3600;
        FApi.SetPeople({person});
        Start(settings);
        ASSERT_TRUE(WaitForRefresh());
    }
};
}

TEST_F(EnglishWindowsTest, TheWindowItsCaptionTrayHintRowsAndBalloonsSpeakEnglish)
{
    // AuthInfoPanelHidden=0 makes the panel with the "Hide" label visible.
    StartWithOnePerson(false, "AuthInfoPanelHidden=0\n");
    FForm->show();
    EXPECT_EQ(FForm->windowTitle(), "Nobody is online");
    // Only the first ten characters are compared, because the rest of the text depends on the
    // time.
    EXPECT_EQ(UserRowDescription(*FForm->UserList().GetUser(0)).left(10), "last seen ");
    EXPECT_EQ(Control<QLabel>(*FForm, "lblHideAuthInfo")->text(), "Hide");
    EXPECT_EQ(TTextFits::Problems(FForm.get()), "");

    FApi.SetPeople({Person(1, true)});
    Refresh();
    EXPECT_EQ(FForm->windowTitle(), "1 person online");
    // The tray hint puts the count line and the names on separate lines with "\r\n\r\n" between
    // them.
    EXPECT_EQ(FForm->TrayIcon().Hint(), "1 person online:\r\n\r\nИмя1 Фамилия");
    EXPECT_EQ(FForm->TrayIcon().BalloonHint(), "Имя1 Фамилия is now online");
    EXPECT_EQ(UserRowDescription(*FForm->UserList().GetUser(0)), "Online");
    EXPECT_EQ(Control<QPushButton>(*FForm, "btnAdd")->text(), "Add to list...");
    EXPECT_NE(Action("Quit"), nullptr);

    // The panel saying that today's API has no key.
    EndWindow();
    // EndWindow closes the first window so that Start can build a second one with API version
    // 5.199 set.
    Start("[Service]\nApiVersion=5.199\n");
    FForm->show();
    const QString panel = Control<QLabel>(*FForm, "lblConnectInfo")->text();
    EXPECT_TRUE(panel.startsWith("No access key")) << panel.toStdString();
    EXPECT_EQ(TTextFits::Problems(FForm.get()), "");
}

TEST_F(EnglishWindowsTest, EveryDialogSpeaksEnglishWithEveryTextWhole)
{
    StartWithOnePerson(true);
    {
        TSettingsForm dialog;
        for (const bool proxyAndApi : {true, false}) {
            // Each pass sets the proxy and the API version both on or both off, and checks the
            // dialog's texts in each of these states.
            Settings->SetProxyEnabled(proxyAndApi);
            Settings->SetApiVersion(proxyAndApi ? "5.199" : "");
            dialog.CopyFrom(*Settings);
            dialog.show();
            EXPECT_EQ(dialog.windowTitle(), "Settings");
            EXPECT_EQ(Control<QLabel>(dialog, "lblLanguageNote")->text(), "The language changes when the program next starts");
            EXPECT_EQ(TTextFits::Problems(&dialog), "") << proxyAndApi;
            dialog.hide();
        }
    }
    {
        TAddForm dialog(FForm->UserList(), FForm.get());
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Add a person");
        EXPECT_EQ(TTextFits::Problems(&dialog), "");
    }
    {
        TAboutForm dialog(FForm.get());
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "About");
        EXPECT_EQ(TTextFits::Problems(&dialog), "");
    }
    {
        TLoginPasteForm dialog("https://id.example.test/authorize", "https://peerglow.invalid/vkid", FForm.get());
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Connect account");
        EXPECT_EQ(TTextFits::Problems(&dialog), "");
    }
    {
        // The history dialog opens on a database file in the test's folder.
        THistoryForm dialog("Имя1 Фамилия", 1, FDir.path() + "/History.sqlite", FForm.get());
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "History: Имя1 Фамилия");
        EXPECT_EQ(TTextFits::Problems(&dialog), "");
    }
}

// The choice is kept as a code, whatever language the dialog speaks.
TEST_F(EnglishWindowsTest, TheLanguageChoiceIsSavedForTheNextStart)
{
    StartWithOnePerson(true, "Language=ru\n");
    TSettingsForm dialog;
    dialog.CopyFrom(*Settings);
    auto* choice = Control<QComboBox>(dialog, "cbLanguage");
    // With Language=ru the combo box shows the Russian name, and item 0 stands for the system's
    // language.
    EXPECT_EQ(choice->currentText(), "Русский");
    EXPECT_EQ(choice->itemText(0), "As the system");
    choice->setCurrentText("English");
    dialog.CopyTo(*Settings);
    // Choosing "English" is saved as the code "en". Index 0 is saved as an empty string.
    EXPECT_EQ(Settings->Language(), "en");
    choice->setCurrentIndex(0);
    dialog.CopyTo(*Settings);
    EXPECT_EQ(Settings->Language(), "");
}
