#include "MainFormFixture.h"
#include "TextFits.h"

#include "fakes/FakeBrowser.h"
#include "support/DisplayVersion.h"
#include "ui/AboutForm.h"
#include "ui/WindowLook.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {
const QString Id = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";

class AboutFormTest : public MainFormFixture {
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        Settings->Load();
        Settings->SetProgramID(Id);
        TDeploymentValues deployment;
        deployment.ProgramSiteUrl = "https://site.test/";
        deployment.GroupUrl = "https://vk.test/group";
        Settings->SetDeployment(deployment);
    }
    template <class T>
    static T* Control(QWidget& dialog, const char* name)
    {
        T* control = dialog.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    static QColor TextColour(const QWidget* widget) { return widget->palette().color(QPalette::WindowText); }
};
}

TEST_F(AboutFormTest, FirstClickSelectsTheWholeIdAndAClickElsewhereLetsGo)
{
    TAboutForm dialog;
    dialog.show();
    auto* id = Control<QLineEdit>(dialog, "edtGuid");
    EXPECT_EQ(id->text(), Id);
    // Drawn in grey: its darkest pixels are the text's own colour, none black.
    const QImage drawn = id->grab().toImage();
    int darkest = 255;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            darkest = std::min(darkest, qGray(drawn.pixel(x, y)));
    EXPECT_NEAR(darkest, 91, 12);
    QTest::mouseClick(id, Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_EQ(id->selectedText(), Id);
    QTest::mouseClick(id, Qt::LeftButton, {}, QPoint(20, 5)); // the box's own: a caret
    EXPECT_EQ(id->selectedText(), "");
    for (const char* elsewhere : {"Image1", "Label1", "lblVersion", "Label4", "Label5"}) {
        QTest::mouseClick(id, Qt::LeftButton, {}, QPoint(20, 5));
        ASSERT_EQ(id->selectedText(), Id);
        QTest::mouseClick(Control<QLabel>(dialog, elsewhere), Qt::LeftButton);
        EXPECT_EQ(id->selectedText(), "") << elsewhere;
    }
    QTest::mouseClick(id, Qt::LeftButton, {}, QPoint(20, 5));
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(dialog.width() - 5, 5)); // the background
    EXPECT_EQ(id->selectedText(), "");
}

TEST_F(AboutFormTest, EmptyIdSelectsNothing)
{
    Settings->SetProgramID("");
    TAboutForm dialog;
    dialog.show();
    auto* id = Control<QLineEdit>(dialog, "edtGuid");
    QTest::mouseClick(id, Qt::LeftButton);
    EXPECT_EQ(id->text(), "");
    EXPECT_FALSE(id->hasSelectedText());
}

TEST_F(AboutFormTest, EnterAndEscapeClose)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        TAboutForm dialog;
        dialog.show();
        ASSERT_TRUE(dialog.isVisible());
        QTest::keyClick(&dialog, key);
        EXPECT_FALSE(dialog.isVisible()) << key;
    }
}

TEST_F(AboutFormTest, LinksShowTheConfiguredAddressesAndOpenThemWhileTheDialogStays)
{
    TFakeBrowser browser(FDir.path());
    TAboutForm dialog;
    dialog.show();
    auto* site = Control<QLabel>(dialog, "urlSite");
    auto* group = Control<QLabel>(dialog, "urlGroup");
    EXPECT_EQ(site->text(), "https://site.test/");
    EXPECT_EQ(group->text(), "https://vk.test/group");
    EXPECT_EQ(Control<QLabel>(dialog, "lblVersion")->text(), "Версия " + DisplayVersion());

    EXPECT_EQ(TextColour(site), LinkColour);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(site, &enter);
    EXPECT_EQ(TextColour(site), HotTrackColour(&dialog));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(site, &leave);
    EXPECT_EQ(TextColour(site), LinkColour);

    QTest::mouseClick(site, Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return browser.Opened().size() == 1; }));
    QTest::mouseClick(group, Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return browser.Opened().size() == 2; }));
    EXPECT_TRUE(WaitUntil([] { return WaitForAllThreadsEnded(0); }));
    EXPECT_EQ(browser.Opened(), QStringList({"https://site.test/", "https://vk.test/group"}));
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(AboutFormTest, OpensFromTheMenuWithEveryTextWhole)
{
    Start();
    bool shown = false;
    OnNextModal([&](QWidget& dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle(), "О программе");
        EXPECT_EQ(TTextFits::Problems(&dialog), "");
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    Action("О программе")->trigger();
    EXPECT_TRUE(shown);
}
