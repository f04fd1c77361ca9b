#include "MainFormFixture.h"

#include "fakes/FakeUpdateService.h"
#include "support/Clock.h"

#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>

namespace {
const QString LatestText = "Вы используете последнюю версию программы";
const QString RestartQuestion = "Новая версия программы загружена и установлена!\r\nДля применения изменений требуется "
                                "перезапуск программы.\r\n\r\nПерезапустить программу сейчас?";

class UpdateCheckTest : public MainFormFixture {
protected:
    void TearDown() override
    {
        MainFormFixture::TearDown();
        SetNowProvider({});
    }
    void StartWithService() { Start("UpdateUrl=" + FService.UpdateUrl() + "\n"); }
    std::string Offer(const std::string& files) const
    {
        return "OK\n" + FService.FilesUrl().toStdString() + "\n" + files;
    }
    // Runs the user's command and answers the box it ends with; its text, or "" when none came.
    QString CheckByHand(QMessageBox::StandardButton answer = QMessageBox::No)
    {
        QString text;
        OnNextModal([&](QWidget& window) {
            auto& box = static_cast<QMessageBox&>(window);
            text = box.text();
            box.button(box.buttons().contains(box.button(answer)) ? answer : QMessageBox::Ok)->click();
        });
        Action("Проверить обновления")->trigger();
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        WaitUntil([&] { return !text.isEmpty(); });
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        return text;
    }
    QString Updates() const { return FDir.path() + "/Updates/"; }
    QStringList UpdateFiles() const
    {
        QStringList files;
        QDirIterator it(Updates(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next().mid(Updates().size());
        files.sort();
        return files;
    }
    bool FlagSaved() const { return ReadFile(FDir.path() + "/Settings.ini").contains("UpdateOnNextLoad=1"); }
    QTimer* CheckTimer() const { return FForm->findChild<QTimer*>("CheckAppUpdateTimer"); }

    TFakeUpdateService FService;
};
}

TEST_F(UpdateCheckTest, AnOfferLandsUnderUpdatesAndTheUserIsAskedToRestart)
{
    FService.SetAnswer(Offer("peerglow\naudio/online.mp3"));
    FService.SetFile("peerglow", "new program");
    FService.SetFile("audio/online.mp3", "new sound");
    StartWithService();
    EXPECT_EQ(CheckByHand(QMessageBox::No), RestartQuestion);
    EXPECT_EQ(UpdateFiles(), QStringList({"audio/online.mp3", "peerglow"}));
    EXPECT_TRUE(Settings->UpdateOnNextLoad());
    EXPECT_TRUE(FlagSaved());
    ASSERT_EQ(FService.Checks().size(), 1u);
    EXPECT_EQ(FService.Checks()[0].rfind("/update?ver=2130&verinfo=", 0), 0u) << FService.Checks()[0];
    EXPECT_FALSE(CheckTimer()->isActive()); // no automatic check after the user's for this run
}

TEST_F(UpdateCheckTest, WhatCountsAsNoUpdateAndWhatAsOne)
{
    const struct {
        std::string answer;
        QString box;
        bool flag;
    } cases[] = {
        {"", LatestText, false},
        {"one line", LatestText, false},
        {"NO\nhttps://elsewhere.test/\nx", LatestText, false},
        {"OK\nhttps://elsewhere.test/", RestartQuestion, true}, // an offer of nothing is still an offer
    };
    StartWithService();
    for (const auto& c : cases) {
        FService.SetAnswer(c.answer);
        Settings->SetUpdateOnNextLoad(false);
        Settings->SetLastUpdateCheck(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
        EXPECT_EQ(CheckByHand(), c.box) << c.answer;
        EXPECT_EQ(Settings->UpdateOnNextLoad(), c.flag) << c.answer;
        EXPECT_GT(Settings->LastUpdateCheck(), QDateTime::currentDateTime().addSecs(-60)) << c.answer;
    }
}

TEST_F(UpdateCheckTest, HostileOfferWritesNothingAnywhere)
{
    // The escape is named after this test's own folder: nothing else in its parent has that name.
    const std::string escaped = QFileInfo(FDir.path()).fileName().toStdString() + "-escaped";
    const std::string lines[] = {"../../" + escaped, "/etc/x", "a\\b", "C:x", "a//b"};
    FService.SetFile("good.txt", "good");
    StartWithService();
    for (const std::string& line : lines) {
        FService.SetAnswer(Offer("good.txt\n" + line));
        const QString box = CheckByHand();
        EXPECT_TRUE(box.startsWith("Не удалось проверить обновления программы :(\r\n")) << line;
        EXPECT_EQ(UpdateFiles(), QStringList()) << line;
        EXPECT_FALSE(Settings->UpdateOnNextLoad()) << line;
    }
    EXPECT_FALSE(QFile::exists(FDir.path() + "/../" + QString::fromStdString(escaped)));
    FService.SetAnswer("OK\nhttp://" + FService.FilesUrl().mid(8).toStdString() + "\ngood.txt");
    EXPECT_TRUE(CheckByHand().startsWith("Не удалось проверить обновления программы :(\r\n"));
    EXPECT_EQ(UpdateFiles(), QStringList());
    EXPECT_FALSE(FlagSaved());
}

TEST_F(UpdateCheckTest, DownloadCutShortLeavesNoFileUnderItsNameAndTheFlagClear)
{
    FService.SetAnswer(Offer("first.bin\nsecond.bin"));
    FService.SetFile("first.bin", "whole");
    FService.SetFile("second.bin", std::string(100000, 'x'), 1000);
    StartWithService();
    EXPECT_TRUE(CheckByHand().startsWith("Не удалось проверить обновления программы :(\r\n"));
    EXPECT_EQ(UpdateFiles(), QStringList({"first.bin"})); // what arrived whole stays, nothing else
    EXPECT_FALSE(Settings->UpdateOnNextLoad());
    EXPECT_FALSE(FlagSaved());
}

TEST_F(UpdateCheckTest, FailedCheckByHandIsReportedOnceAndStopsAutomaticChecks)
{
    FService.SetStatus(404);
    StartWithService();
    ASSERT_TRUE(CheckTimer()->isActive());
    EXPECT_EQ(CheckByHand(), "Не удалось проверить обновления программы :(\r\nТакая страница не найдена на "
                             "сайте\r\n\r\nПопробуйте повторить попытку позже.");
    EXPECT_FALSE(CheckTimer()->isActive());
    EXPECT_EQ(FService.Checks().size(), 1u);
}

TEST_F(UpdateCheckTest, AutomaticChecksAreSilentRetriedAndSixHoursApart)
{
    const QDateTime now(QDate(2026, 12, 12), QTime(12, 0));
    SetNowProvider([now] { return now; });
    FService.SetStatus(500);
    StartWithService();
    CheckTimer()->setInterval(20);
    const auto noBox = [] { return QApplication::activeModalWidget() == nullptr; };

    Settings->SetLastUpdateCheck(now.addSecs(-7 * 3600));
    Settings->SetUpdateOnNextLoad(true); // an update waits: never checked for
    EXPECT_FALSE(WaitUntil([&] { return !FService.Checks().empty(); }, 300));
    Settings->SetUpdateOnNextLoad(false);
    Settings->SetLastUpdateCheck(now.addSecs(-(6 * 3600 - 60)));
    EXPECT_FALSE(WaitUntil([&] { return !FService.Checks().empty(); }, 300));
    Settings->SetLastUpdateCheck(now.addSecs(-6 * 3600));
    EXPECT_TRUE(WaitUntil([&] { return FService.Checks().size() >= 3 || !noBox(); })); // retried, silently
    EXPECT_TRUE(noBox());

    FService.SetStatus(0);
    FService.SetAnswer("");
    EXPECT_TRUE(WaitUntil([&] { return Settings->LastUpdateCheck() == now || !noBox(); }));
    EXPECT_TRUE(noBox());
    EXPECT_FALSE(CheckTimer()->isActive()); // one successful automatic check a run
}

TEST_F(UpdateCheckTest, CommandDuringAnAutomaticCheckStartsNoSecondAndReportsItsOutcome)
{
    FService.SetDelay(400);
    StartWithService();
    CheckTimer()->setInterval(20);
    ASSERT_TRUE(WaitUntil([&] { return FService.Checks().size() == 1; }));
    EXPECT_EQ(CheckByHand(), LatestText);
    EXPECT_EQ(FService.Checks().size(), 1u);
}

TEST_F(UpdateCheckTest, CheckInFlightDoesNotDelayTheExit)
{
    FService.SetDelay(20000);
    StartWithService();
    Action("Проверить обновления")->trigger();
    ASSERT_TRUE(WaitUntil([&] { return FService.Checks().size() == 1; }));
    QElapsedTimer elapsed;
    elapsed.start();
    FForm->CloseForGood();
    EXPECT_LT(elapsed.elapsed(), 10000); // well short of the check's 20 s
    EXPECT_FALSE(FForm->isVisible());
}
