/*
 * Tests the settings dialog on its own and through the main window's "Настройки..." command: how
 * it lays out its optional groups, which values it clamps or parses, and what Save does to the
 * settings file, the autostart entry, the refresh timer and the proxy, while Cancel, the close box
 * and Escape change nothing. SetUp loads the defaults so that a dialog made without Start still
 * has values to show. InSettings registers a step for the next modal dialog and then triggers the
 * menu action, which returns once that step has closed the dialog, so checks can follow straight
 * after.
 */
#include "MainFormFixture.h"
#include "TextFits.h"

#include "fakes/FakeProxy.h"
#include "ui/SettingsForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {
class SettingsFormTest : public MainFormFixture {
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        // Loaded before every test, so a dialog created without Start is filled from the defaults.
        Settings->Load(); // no file yet: the defaults
    }
    static QCheckBox* Box(QWidget& dialog, const char* name) { return Control<QCheckBox>(dialog, name); }
    static QLineEdit* Edit(QWidget& dialog, const char* name) { return Control<QLineEdit>(dialog, name); }
    // Opens the settings from the menu and runs step in the dialog.
    void InSettings(std::function<void(QWidget&)> step)
    {
        OnNextModal(std::move(step));
        Action("Настройки...")->trigger();
    }
    QByteArray SettingsFile() const { return ReadFile(FDir.path() + "/Settings.ini"); }
    // The autostart entry the dialog writes when AutoLoad is on, kept under the test directory's
    // config.
    QString AutoRunEntry() const { return FDir.path() + "/config/autostart/peerglow.desktop"; }
};
}

TEST_F(SettingsFormTest, ProxyGroupShowsWithTheProxyAndTheDialogGrowsBy187)
{
    TSettingsForm dialog;
    dialog.CopyFrom(*Settings); // the proxy is off by default
    const int shortHeight = dialog.height();
    EXPECT_FALSE(Control<QGroupBox>(dialog, "gbProxy")->isVisibleTo(&dialog));
    Box(dialog, "cbProxyEnabled")->click();
    // Worked check: opening the proxy group makes the dialog exactly 187 pixels taller.
    EXPECT_EQ(dialog.height() - shortHeight, 187);
    EXPECT_TRUE(Control<QGroupBox>(dialog, "gbProxy")->isVisibleTo(&dialog));
    auto* save = Control<QPushButton>(dialog, "Button1");
    EXPECT_EQ(dialog.height() - save->y(), 34); // the buttons keep to the bottom edge
    Box(dialog, "cbProxyEnabled")->click();
    // Closing the group returns the exact starting height.
    EXPECT_EQ(dialog.height(), shortHeight);
    EXPECT_EQ(dialog.height() - save->y(), 34);
}

TEST_F(SettingsFormTest, SoundIsOfferedWhileSomeNoticeIsOnAndKeepsItsTickWhenGreyed)
{
    Settings->SetShowOnlineNotifications(false);
    Settings->SetShowOfflineNotifications(false);
    Settings->SetAudioNotification(true);
    TSettingsForm dialog;
    dialog.CopyFrom(*Settings); // filled by code: the rule holds already
    QCheckBox* sound = Box(dialog, "cbAudioNotification");
    EXPECT_FALSE(sound->isEnabled());
    EXPECT_TRUE(sound->isChecked());
    Box(dialog, "cbShowOfflineNotifications")->click();
    EXPECT_TRUE(sound->isEnabled());
    Box(dialog, "cbShowOfflineNotifications")->click();
    EXPECT_FALSE(sound->isEnabled());
    // setChecked, a change made by code rather than a click, must move the rule too.
    Box(dialog, "cbShowOnlineNotifications")->setChecked(true);
    EXPECT_TRUE(sound->isEnabled());
    Box(dialog, "cbShowOnlineNotifications")->setChecked(false);
    // Set to false first, so a true after CopyTo can only come from the greyed box's tick.
    Settings->SetAudioNotification(false);
    dialog.CopyTo(*Settings);
    EXPECT_TRUE(Settings->AudioNotification()); // greyed, but its tick is what is saved
}

TEST_F(SettingsFormTest, IntervalIsShownAsANumberAndHeldTo3To300)
{
    TSettingsForm dialog;
    dialog.CopyFrom(*Settings);
    auto* interval = Control<QSpinBox>(dialog, "udInterval");
    EXPECT_EQ(interval->text(), "10");
    const struct {
        int set;
        int saved;
    } cases[] = {{3, 3}, {2, 3}, {300, 300}, {301, 300}, {57, 57}};
    for (const auto& c : cases) {
        interval->setValue(c.set);
        dialog.CopyTo(*Settings);
        EXPECT_EQ(Settings->UpdateInterval(), c.saved) << c.set;
    }
    interval->setValue(10);
    // One Down arrow steps the box by 1, from 10 to 9.
    QTest::keyClick(interval, Qt::Key_Down);
    EXPECT_EQ(interval->value(), 9);
}

TEST_F(SettingsFormTest, PortIsSavedAsANumberOrZero)
{
    TSettingsForm dialog;
    dialog.CopyFrom(*Settings);
    QLineEdit* port = Edit(dialog, "edtProxyPort");
    EXPECT_EQ(port->text(), "8080");
    const struct {
        const char* typed;
        int saved;
    } cases[] = {{"", 0}, {"3128", 3128}, {"99999999999", 0}, {"x1y2", 12}};
    for (const auto& c : cases) {
        port->clear();
        QTest::keyClicks(port, c.typed); // only digits are taken
        dialog.CopyTo(*Settings);
        EXPECT_EQ(Settings->ProxyPort(), c.saved) << c.typed;
    }
}

TEST_F(SettingsFormTest, SavingWithoutChangesRewritesTheFileAndAppliesAgain)
{
    Start();
    const QByteArray before = SettingsFile();
    EXPECT_FALSE(QFile::exists(AutoRunEntry()));
    Settings->SetAutoLoad(true); // held, not yet applied
    // Moves the window, so the rewritten file must carry the new position, FormLeft=40 and
    // FormTop=50.
    FForm->move(40, 50);
    InSettings([](QWidget& dialog) {
        EXPECT_TRUE(Box(dialog, "cbAutoLoad")->isChecked());
        Control<QPushButton>(dialog, "Button1")->click();
    });
    FinishFileWrites(); // the entry is queued
    EXPECT_TRUE(QFile::exists(AutoRunEntry()));
    const QByteArray after = SettingsFile();
    // Saving with nothing changed in the dialog still rewrites the file, now with AutoLoad and the
    // position held in memory.
    EXPECT_NE(after, before);
    EXPECT_TRUE(after.contains("AutoLoad=1"));
    EXPECT_TRUE(after.contains("FormLeft=40"));
    EXPECT_TRUE(after.contains("FormTop=50"));
}

TEST_F(SettingsFormTest, CancelCloseBoxAndEscapeChangeNothing)
{
    const std::pair<const char*, std::function<void(QDialog&)>> ways[] = {
        {"Отмена", [](QDialog& dialog) { Control<QPushButton>(dialog, "Button2")->click(); }},
        {"close box", [](QDialog& dialog) { dialog.close(); }},
        {"Escape", [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
    };
    Start();
    const QByteArray before = SettingsFile();
    for (const auto& [way, leave] : ways) {
        // Proves the step ran; if the dialog never opened, the checks below would pass without
        // testing anything.
        bool shown = false;
        InSettings([&, leave = leave](QWidget& window) {
            auto& dialog = static_cast<QDialog&>(window);
            shown = true;
            Box(dialog, "cbShowOnlineNotifications")->setChecked(false);
            Box(dialog, "cbAutoLoad")->setChecked(true);
            Control<QSpinBox>(dialog, "udInterval")->setValue(5);
            leave(dialog);
        });
        EXPECT_TRUE(shown) << way;
        // The file is byte for byte what it was, and the in-memory settings keep the values Start
        // gave them, such as the 3600 interval.
        EXPECT_EQ(SettingsFile(), before) << way;
        EXPECT_TRUE(Settings->ShowOnlineNotifications()) << way;
        EXPECT_EQ(Settings->UpdateInterval(), 3600) << way;
        EXPECT_FALSE(QFile::exists(AutoRunEntry())) << way;
    }
}

TEST_F(SettingsFormTest, NewIntervalTakesEffectAtTheNextTick)
{
    Store(1);
    FApi.SetPeople({Person(1, true)});
    Start(); // an hour between refreshes
    ASSERT_TRUE(WaitForRefresh());
    // Lookups made so far; a larger count later means the timer fired again.
    const size_t asked = FApi.LookedUp().size();
    InSettings([](QWidget& dialog) {
        Control<QSpinBox>(dialog, "udInterval")->setValue(3);
        Control<QPushButton>(dialog, "Button1")->click();
    });
    EXPECT_EQ(Settings->UpdateInterval(), 3);
    // 6000 ms allows about two ticks of the new 3-second interval.
    EXPECT_TRUE(WaitUntil([&] { return size_t(FApi.LookedUp().size()) > asked; }, 6000));
}

TEST_F(SettingsFormTest, ProxySwitchedOnCarriesTheNextRefresh)
{
    // A local proxy that expects this user name and password.
    TFakeProxy proxy("user", "пароль");
    Store(1);
    FApi.SetPeople({Person(1, true)});
    Start();
    ASSERT_TRUE(WaitForRefresh());
    // Before the proxy is switched on, no request goes through it.
    EXPECT_EQ(proxy.Tunnels(), 0);
    InSettings([&](QWidget& dialog) {
        Box(dialog, "cbProxyEnabled")->setChecked(true);
        Edit(dialog, "edtProxyHost")->setText("127.0.0.1");
        Edit(dialog, "edtProxyPort")->setText(QString::number(proxy.Port()));
        Edit(dialog, "edtProxyUsername")->setText("user");
        Edit(dialog, "edtProxyPassword")->setText("пароль");
        Control<QPushButton>(dialog, "Button1")->click();
    });
    Refresh();
    EXPECT_GE(proxy.Tunnels(), 1);
    // At least one tunnel and no refusal: the refresh used the proxy and its credentials were
    // accepted.
    EXPECT_EQ(proxy.Refusals(), 0);
    EXPECT_EQ(FForm->windowTitle(), "1 пользователь онлайн");
    // The password appears in the settings file as typed, under Password=.
    EXPECT_TRUE(SettingsFile().contains("Password=пароль"));
}

TEST_F(SettingsFormTest, EveryTextIsWholeWithTheProxyAndTheApiGroupOnAndOff)
{
    TSettingsForm dialog;
    // One dialog is refilled for each of the four combinations and shown so its layout is real
    // before TTextFits checks it; hiding it lets the next show lay it out again.
    for (const bool proxy : {true, false}) {
        for (const bool api : {true, false}) {
            Settings->SetProxyEnabled(proxy);
            Settings->SetApiVersion(api ? "5.199" : "");
            dialog.CopyFrom(*Settings);
            dialog.show();
            EXPECT_EQ(TTextFits::Problems(&dialog), "") << proxy << api;
            dialog.hide();
        }
    }
}
