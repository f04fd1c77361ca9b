/*
 * Drives the settings dialog's service group (today's API, app ID, return address, service key)
 * through the main-window fixture, and checks what reaches the fake API, the settings file, the
 * password store and the tray balloon. Each test starts the window with Start, optionally passing
 * a general settings text and a deployment text; a value the deployment sets wins over the user's
 * and shows greyed in the dialog. The fake API records every request, and LastBearer reads the
 * newest one's Authorization header, so tests poll with WaitUntil rather than checking once. A
 * dialog opened from the menu is handled by a step registered with OnNextModal before the menu
 * action is triggered.
 */
#include "MainFormFixture.h"
#include "TextFits.h"

#include "support/IniFile.h"
#include "ui/SettingsForm.h"
#include "vk/AuthInfo.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Today's API chosen by the user in the settings dialog, unless the deployment fixes it.
class ServiceSettingsTest : public MainFormFixture {
protected:
    // Looks the named line edit up in the dialog through the fixture's Control helper.
    static QLineEdit* Edit(QWidget& dialog, const char* name) { return Control<QLineEdit>(dialog, name); }
    // Clears first so the typed text replaces what CopyFrom filled in instead of being appended to
    // it.
    static void Type(QWidget& dialog, const char* name, const QString& text)
    {
        Edit(dialog, name)->clear();
        // Sends real key presses, so the edit changes the way a user's typing would change it.
        QTest::keyClicks(Edit(dialog, name), text);
    }
    QString LastBearer() const
    {
        // Copies the recorded requests and reads the Authorization header of the last one; with no
        // request yet it answers an empty QString, which never equals an expected "Bearer ..."
        // value, so a wait keeps polling.
        const std::vector<TFakeRequest> requests = FApi.Requests();
        return requests.empty() ? QString() : QString::fromStdString(requests.back().Header("Authorization"));
    }
    QString Balloon() const { return FForm->TrayIcon().BalloonHint(); }
};
}

// Runs twice with the same user settings: first with no deployment text, so the user's key from
// [Service] is sent, then with a deployment that sets ServiceKey, whose key must replace the
// user's in the header.
TEST_F(ServiceSettingsTest, TheUsersKeyIsSentUnlessTheDeploymentFixesOne)
{
    Store(1);
    // One person whom the fake API reports online, so a successful users.get marks the first list
    // entry online.
    FApi.SetPeople({Person(1, true)});
    // The fake API accepts both keys, so only the header tells which one was used.
    FApi.SetLiveTokens({"user-key", "deployed-key"});
    const QString service = "[Service]\nApiVersion=5.199\nServiceKey=user-key\n";
    const std::pair<QString, QString> cases[] = {{"", "Bearer user-key"}, {"ServiceKey=deployed-key\n", "Bearer deployed-key"}};
    for (const auto& [deployment, bearer] : cases) {
        SCOPED_TRACE(bearer.toStdString());
        // The first pass has no window yet; every later pass ends the previous window so Start
        // reads the new deployment text.
        if (FForm)
            EndWindow();
        Start(service, deployment);
        // The init-capture copies the structured binding, which a C++17 lambda cannot capture by
        // name.
        ASSERT_TRUE(WaitUntil([this, bearer = bearer] { return LastBearer() == bearer; }));
        ASSERT_TRUE(WaitForRefresh());
        // After the keyed refresh, the newest request is the users.get call of the newer API.
        EXPECT_EQ(FApi.Requests().back().Path, "/method/users.get");
        EXPECT_TRUE(FForm->UserList().GetUser(0)->Online());
    }
}

TEST_F(ServiceSettingsTest, TheApiGroupShowsWithItsBoxAndTheDialogGrowsByIt)
{
    Start();
    TSettingsForm dialog;
    dialog.CopyFrom(*Settings); // the proxy and today's API are off by default
    // Height with both optional groups hidden, the baseline for every growth check below.
    const int shortHeight = dialog.height();
    auto* group = Control<QGroupBox>(dialog, "gbService");
    auto* save = Control<QPushButton>(dialog, "Button1");
    EXPECT_FALSE(group->isVisibleTo(&dialog));
    Control<QCheckBox>(dialog, "cbModernApi")->click();
    EXPECT_TRUE(group->isVisibleTo(&dialog));
    // Worked check: the dialog grows by the group's own height plus 10 pixels.
    EXPECT_EQ(dialog.height() - shortHeight, group->height() + 10);
    // Save stays 34 pixels above the bottom edge whichever groups are open.
    EXPECT_EQ(dialog.height() - save->y(), 34);
    // The proxy group opens above it and pushes it down.
    const int groupTop = group->y();
    Control<QCheckBox>(dialog, "cbProxyEnabled")->click();
    // The proxy group adds 187 pixels above, the same growth SettingsFormTest expects of it, and
    // moves the API group down by exactly that.
    EXPECT_EQ(group->y() - groupTop, 187);
    EXPECT_EQ(dialog.height() - save->y(), 34);
    Control<QCheckBox>(dialog, "cbProxyEnabled")->click();
    Control<QCheckBox>(dialog, "cbModernApi")->click();
    // Closing both groups returns to the exact starting height, so no growth is left over from
    // opening them.
    EXPECT_EQ(dialog.height(), shortHeight);
    EXPECT_EQ(dialog.height() - save->y(), 34);
}

// Three keys in turn: an accepted one shows the person's name and status, a refused one shows the
// API's error text, and an empty one a prompt to enter a key.
TEST_F(ServiceSettingsTest, CheckSaysWhoCameBackOrWhyNot)
{
    FApi.SetPeople({Person(1, true)});
    FApi.SetLiveToken("good-key");
    Start();
    TSettingsForm dialog;
    dialog.CopyFrom(*Settings);
    Control<QCheckBox>(dialog, "cbModernApi")->click();
    QLabel* result = Control<QLabel>(dialog, "lblCheckResult");
    const std::pair<QString, QString> cases[] = {
        {"good-key", "Имя1 Фамилия — Онлайн"},
        {"refused-key", "User authorization failed: invalid access_token (4)."},
        {"", "Введите сервисный ключ, чтобы проверить его"},
    };
    for (const auto& [key, said] : cases) {
        Type(dialog, "edtServiceKey", key);
        Control<QPushButton>(dialog, "btnCheck")->click();
        // The result label is filled asynchronously; on failure the message shows the text
        // actually reached.
        EXPECT_TRUE(WaitUntil([&, said = said] { return result->text() == said; })) << result->text().toStdString();
    }
    // Waits until the thread manager counts no threads, so no check is still running when the
    // dialog and fixture are torn down.
    ASSERT_TRUE(WaitUntil([] { return ThreadManager->Count() == 0; }));
}

TEST_F(ServiceSettingsTest, SavingWritesTheChoiceDisconnectsTheOldAccountAndTheNextRefreshFollows)
{
    Store(1);
    FApi.SetPeople({Person(1, true)});
    FApi.SetLiveToken("good-key");
    Start();
    ASSERT_TRUE(WaitForRefresh()); // the first one, with the old protocol
    // Gives the old account a profile, a token and a secret, so the test can see that saving
    // disconnects it.
    AuthInfo->User()->SetProfileID(5);
    AuthInfo->SetToken("old-token");
    AuthInfo->SetSecret("old-secret");
    // Registered before the menu action, because the action opens the dialog modally and only
    // returns once Save has closed it.
    OnNextModal([](QWidget& dialog) {
        Control<QCheckBox>(dialog, "cbModernApi")->click();
        Type(dialog, "edtAppID", "51234");
        Type(dialog, "edtRedirectUri", "https://example.org/peerglow");
        Type(dialog, "edtServiceKey", "good-key");
        Control<QPushButton>(dialog, "Button1")->click();
    });
    Action("Настройки...")->trigger();
    // Read right after the action returns: Save has written the file by then.
    const TIniFile ini(ReadFile(FDir.path() + "/Settings.ini"));
    EXPECT_EQ(ini.ReadString("Service", "ApiVersion", ""), "5.199");
    EXPECT_EQ(ini.ReadString("Service", "AppID", ""), "51234");
    EXPECT_EQ(ini.ReadString("Service", "RedirectUri", ""), "https://example.org/peerglow");
    EXPECT_EQ(ini.ReadString("Service", "ServiceKey", ""), "good-key");
    // Switching the API drops the old account, and the tray balloon tells the user.
    EXPECT_FALSE(AuthInfo->Connected());
    EXPECT_TRUE(Balloon().startsWith("Аккаунт отключён")) << Balloon().toStdString();
    Refresh();
    // The next refresh after saving sends the new service key.
    EXPECT_EQ(LastBearer(), "Bearer good-key");
    EXPECT_TRUE(FForm->UserList().GetUser(0)->Online());
}

TEST_F(ServiceSettingsTest, WhatTheDeploymentFixesIsShownGreyedAndNotWritten)
{
    // The deployment fixes the key and the version; the user's general text is empty.
    Start("", "ServiceKey=deployed-key\nApiVersion=5.199\n");
    TSettingsForm dialog;
    dialog.CopyFrom(*Settings);
    EXPECT_TRUE(Control<QCheckBox>(dialog, "cbModernApi")->isChecked());
    // A value the deployment fixes is greyed, while the app ID, which it leaves open, stays
    // editable.
    EXPECT_FALSE(Control<QCheckBox>(dialog, "cbModernApi")->isEnabled());
    EXPECT_EQ(Edit(dialog, "edtServiceKey")->text(), "deployed-key");
    EXPECT_FALSE(Edit(dialog, "edtServiceKey")->isEnabled());
    EXPECT_TRUE(Edit(dialog, "edtAppID")->isEnabled());
    // CopyTo leaves the fixed values out of the user's settings, so saving cannot write them to
    // the user's file.
    dialog.CopyTo(*Settings);
    EXPECT_EQ(Settings->ServiceKey(), "");
    EXPECT_EQ(Settings->ApiVersion(), "");
}

TEST_F(ServiceSettingsTest, WithoutAKeyThePanelSaysWhatIsMissingAndTheLoginOpensNothing)
{
    // The notice must show even though the user's setting hides the account panel.
    Start("AuthInfoPanelHidden=1\n[Service]\nApiVersion=5.199\n");
    auto* info = FForm->findChild<QLabel*>("lblConnectInfo");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->text().startsWith("Нет ключа доступа")) << info->text().toStdString();
    EXPECT_TRUE(info->isVisibleTo(FForm.get()));
    bool settingsOpened = false;
    // Records that the settings dialog opened and rejects it, so nothing is saved.
    OnNextModal([&settingsOpened](QWidget& dialog) {
        settingsOpened = dialog.objectName() == "TSettingsForm";
        static_cast<QDialog&>(dialog).reject();
    });
    // Fires the label's "settings" link as a click on it would.
    emit info->linkActivated("settings");
    EXPECT_TRUE(settingsOpened);

    // With no app ID or return address, logging in gives only a balloon and opens no window.
    Action("Подключить аккаунт...")->trigger();
    EXPECT_EQ(Balloon(), "Для входа через VK ID укажите ID приложения и адрес возврата в настройках");
    EXPECT_TRUE(FForm->isEnabled()); // no login window took the input
}

// No password store on the session: the service key stays in Settings.ini, and the dialog and
// the account panel say so.
TEST_F(ServiceSettingsTest, WithoutAPasswordStoreTheKeyStaysInItsFileAndTheWindowsSaySo)
{
    const QString notice = "Ключи хранятся в файле: хранилище паролей недоступно";
    // Created before the store is chosen and filled right after Start, before the store's answer
    // is awaited; it is the height baseline for the dialog that carries the notice line.
    TSettingsForm before;
    UsePasswordStore(TTestKeyring::TStore::Absent);
    Start("", "[Service]\nApiVersion=5.199\nServiceKey=user-key\n");
    before.CopyFrom(*Settings);
    // With no store, the key is left in the file it came from.
    EXPECT_EQ(TIniFile(ReadFile(FDir.path() + "/Settings.ini")).ReadString("Service", "ServiceKey", ""), "user-key");
    EXPECT_EQ(Settings->ServiceKey(), "user-key");
    // The store's answer comes while the window runs.
    EXPECT_TRUE(WaitUntil([&] { return Control<QWidget>(*FForm, "pnlAuthInfo")->toolTip() == notice; }));
    TSettingsForm dialog;
    dialog.CopyFrom(*Settings);
    // Shown so that isVisible reports the notice line itself, not only its state relative to the
    // dialog.
    dialog.show();
    QLabel* line = Control<QLabel>(dialog, "lblSecretsPlace");
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), notice);
    // Under the key, inside its group, which the dialog makes room for.
    EXPECT_GT(line->y(), Control<QLineEdit>(dialog, "edtServiceKey")->y());
    EXPECT_LT(line->geometry().bottom(), Control<QGroupBox>(dialog, "gbService")->height());
    EXPECT_GT(dialog.height(), before.height());
    // Growing for the notice must not clip or overlap any text.
    EXPECT_EQ(TTextFits::Problems(&dialog), "");
}

// A session with a store: what the dialog saves goes there, and clearing the key removes it.
TEST_F(ServiceSettingsTest, TheDialogsKeysGoToThePasswordStoreAndClearingOneRemovesIt)
{
    // A running store that answers, so saved keys can move out of the file.
    const TTestKeyring& keyring = UsePasswordStore(TTestKeyring::TStore::Running);
    ASSERT_TRUE(keyring.Running());
    Start();
    // An empty tooltip: no file-storage notice while the store works.
    EXPECT_EQ(Control<QWidget>(*FForm, "pnlAuthInfo")->toolTip(), "");
    // Each call registers the step for the next dialog; the API box is clicked only when unticked,
    // because the second dialog opens with it already on and a click would turn it off.
    const auto save = [](const QString& key) {
        OnNextModal([key](QWidget& dialog) {
            EXPECT_FALSE(Control<QLabel>(dialog, "lblSecretsPlace")->isVisible());
            if (!Control<QCheckBox>(dialog, "cbModernApi")->isChecked())
                Control<QCheckBox>(dialog, "cbModernApi")->click();
            Edit(dialog, "edtProxyPassword")->setText("proxy-password");
            Type(dialog, "edtServiceKey", key);
            Control<QPushButton>(dialog, "Button1")->click();
        });
    };
    save("user-key");
    Action("Настройки...")->trigger();
    // The file holds the keys until the store has confirmed them.
    const auto settingsHold = [this](const char* key) { return ReadFile(FDir.path() + "/Settings.ini").contains(key); };
    // Both secrets must leave the file once the store has confirmed them.
    EXPECT_TRUE(WaitUntil([&] { return !settingsHold("user-key") && !settingsHold("proxy-password"); }))
        << ReadFile(FDir.path() + "/Settings.ini").constData();
    EXPECT_EQ(keyring.Lookup(EntryKey("ServiceKey")), "user-key");
    EXPECT_EQ(keyring.Lookup(EntryKey("ProxyPassword")), "proxy-password");

    // After the restart the key comes back from the store, whose answer arrives later, hence the
    // wait.
    Restart();
    EXPECT_TRUE(WaitUntil([] { return Settings->ServiceKey() == "user-key"; }));
    // Saving an empty key deletes its store entry, so its lookup becomes a null QString.
    save("");
    Action("Настройки...")->trigger();
    EXPECT_TRUE(WaitUntil([&] { return keyring.Lookup(EntryKey("ServiceKey")).isNull(); }));
    EXPECT_EQ(Settings->ServiceKey(), "");
}

// A store that never answers holds up neither the window nor the dialog's Save: the keys serve
// from their file meanwhile and stay there, and the panel gives the notice once the store's time
// is up.
TEST_F(ServiceSettingsTest, AStoreThatNeverAnswersHoldsUpNeitherTheWindowNorTheDialogsSave)
{
    UsePasswordStore(TTestKeyring::TStore::Silent);
    FStoreAnswerMs = 8000;
    Store(1);
    FApi.SetPeople({Person(1, true)});
    // Both keys are accepted, so a failed request cannot be what the header checks see.
    FApi.SetLiveTokens({"user-key", "new-key"});
    Start("[Service]\nApiVersion=5.199\nServiceKey=user-key\n");
    ASSERT_TRUE(WaitUntil([this] { return LastBearer() == "Bearer user-key"; }));
    ASSERT_TRUE(WaitForRefresh());
    EXPECT_TRUE(FForm->UserList().GetUser(0)->Online());
    OnNextModal([](QWidget& dialog) {
        Type(dialog, "edtServiceKey", "new-key");
        Control<QPushButton>(dialog, "Button1")->click();
    });
    Action("Настройки...")->trigger();
    EXPECT_FALSE(Secrets->StoreFailed()); // all of it while the store was still asked
    const auto fileKey = [this] { return TIniFile(ReadFile(FDir.path() + "/Settings.ini")).ReadString("Service", "ServiceKey", ""); };
    // The new key is written to the file at once, without waiting for the silent store.
    EXPECT_EQ(fileKey(), "new-key");
    EXPECT_TRUE(WaitUntil([this] { return LastBearer() == "Bearer new-key"; }));

    const QString notice = "Ключи хранятся в файле: хранилище паролей недоступно";
    // The 20000 ms allowance outlasts the 8000 ms set in FStoreAnswerMs above, after which the
    // panel shows the notice.
    EXPECT_TRUE(WaitUntil([&] { return Control<QWidget>(*FForm, "pnlAuthInfo")->toolTip() == notice; }, 20000));
    // Even after the store is given up on, the key stays in its file.
    EXPECT_EQ(fileKey(), "new-key");
}
