#include "MainFormFixture.h"

#include "fakes/FakeUpdateService.h"
#include "fakes/MinisignTool.h"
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
public: // the cases serve their offers through it
    void TearDown() override
    {
        MainFormFixture::TearDown();
        SetNowProvider({});
    }
    void StartWithService(const QString& key)
    {
        Start("UpdateUrl=" + FService.UpdateUrl() + "\n", "UpdatePublicKey=" + key + "\n");
    }
    void StartWithService() { StartWithService(FMaker.PublicKey()); }
    // A file of the offer and its signature, by the maker's key unless another is given; the signature.
    std::string SetSignedFile(const std::string& line, const std::string& body, const QString& version = VersionAfterRunning(),
                       const TMinisignTool* signer = nullptr)
    {
        const QString comment = "peerglow " + version + " " + QString::fromStdString(line);
        const std::string signature = (signer ? *signer : FMaker).SignBytes(QByteArray::fromStdString(body), comment).toStdString();
        FService.SetFile(line, body);
        FService.SetFile(line + ".minisig", signature);
        return signature;
    }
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

    TMinisignTool FMaker;
    TFakeUpdateService FService;
};
}

TEST_F(UpdateCheckTest, AnOfferLandsUnderUpdatesAndTheUserIsAskedToRestart)
{
    FService.SetAnswer(Offer("peerglow\naudio/online.mp3"));
    SetSignedFile("peerglow", "new program");
    SetSignedFile("audio/online.mp3", "new sound");
    StartWithService();
    EXPECT_EQ(CheckByHand(QMessageBox::No), RestartQuestion);
    // The signatures wait beside their files, to be checked again before they are installed.
    EXPECT_EQ(UpdateFiles(), QStringList({"audio/online.mp3", "audio/online.mp3.minisig", "peerglow", "peerglow.minisig"}));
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
        {"OK\nhttps://elsewhere.test/", LatestText, false}, // an offer of nothing has nothing to install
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

// Each offer is refused whole, says why, and leaves nothing under Updates, not even what an
// earlier broken download left there.
TEST_F(UpdateCheckTest, AnOfferNotSignedAsAnUpdateMustBeIsRefusedWhole)
{
    const QString newer = VersionAfterRunning();
    const QString running = PEERGLOW_VERSION;
    const TMinisignTool stranger;
    const QString refused = "Обновление отклонено: ";
    const struct {
        const char* name;
        std::function<void(UpdateCheckTest&)> serve;
        QString reason;
    } cases[] = {
        {"a file unlike its signature",
         [](UpdateCheckTest& t) { t.SetSignedFile("peerglow", "new program"); t.FService.SetFile("peerglow", "changed"); },
         refused + "подпись файла peerglow не сходится с файлом"},
        {"another key", [&](UpdateCheckTest& t) { t.SetSignedFile("peerglow", "new program", newer, &stranger); },
         refused + "файл peerglow подписан чужим ключом"},
        {"two files served under each other's names",
         [](UpdateCheckTest& t) {
             const std::string sound = t.SetSignedFile("audio/online.mp3", "new sound");
             t.FService.SetFile("peerglow", "new sound");
             t.FService.SetFile("peerglow.minisig", sound);
         },
         refused + "подпись файла peerglow дана другому файлу"},
        {"the running version",
         [&](UpdateCheckTest& t) {
             t.SetSignedFile("peerglow", "new program", running);
             t.SetSignedFile("audio/online.mp3", "new sound", running);
         },
         refused + "версия " + running + " не новее установленной " + running},
        {"an older version",
         [](UpdateCheckTest& t) {
             t.SetSignedFile("peerglow", "new program", "1.0.0.0");
             t.SetSignedFile("audio/online.mp3", "new sound", "1.0.0.0");
         },
         refused + "версия 1.0.0.0 не новее установленной " + running},
        {"two versions",
         [](UpdateCheckTest& t) { t.SetSignedFile("audio/online.mp3", "new sound", "99.0.0.0"); },
         refused + "файл audio/online.mp3 из версии 99.0.0.0, остальные из версии " + newer},
    };
    StartWithService();
    for (const auto& c : cases) {
        SetSignedFile("peerglow", "new program");
        SetSignedFile("audio/online.mp3", "new sound");
        FService.SetAnswer(Offer("peerglow\naudio/online.mp3"));
        c.serve(*this);
        ASSERT_TRUE(WriteTestFile(Updates() + "left/over.bin", "from an earlier download"));
        const QString box = CheckByHand();
        EXPECT_TRUE(box.contains("\r\n" + c.reason + "\r\n")) << c.name << ": " << box.toStdString();
        EXPECT_EQ(UpdateFiles(), QStringList()) << c.name;
        EXPECT_FALSE(Settings->UpdateOnNextLoad()) << c.name;
        EXPECT_FALSE(FlagSaved()) << c.name;
    }

    FService.SetFile("unsigned.bin", "no signature is served");
    FService.SetAnswer(Offer("unsigned.bin"));
    EXPECT_TRUE(CheckByHand().contains(refused + "у файла unsigned.bin нет подписи (Такая страница не найдена на сайте)"));
    EXPECT_EQ(UpdateFiles(), QStringList());
}

TEST_F(UpdateCheckTest, WithoutAKeyNoOfferIsFetchedAndTheCheckByHandSaysSo)
{
    FService.SetAnswer(Offer("peerglow"));
    SetSignedFile("peerglow", "new program");
    StartWithService("");
    EXPECT_TRUE(CheckByHand().contains("В программе нет ключа для проверки обновлений: обновления не принимаются"));
    EXPECT_EQ(UpdateFiles(), QStringList());
    EXPECT_FALSE(FlagSaved());
}

TEST_F(UpdateCheckTest, DownloadCutShortLeavesNoFileUnderItsNameAndTheFlagClear)
{
    FService.SetAnswer(Offer("first.bin\nsecond.bin"));
    SetSignedFile("first.bin", "whole");
    SetSignedFile("second.bin", std::string(100000, 'x'));
    FService.SetFile("second.bin", std::string(100000, 'x'), 1000);
    StartWithService();
    EXPECT_TRUE(CheckByHand().startsWith("Не удалось проверить обновления программы :(\r\n"));
    EXPECT_EQ(UpdateFiles(), QStringList()); // half an update is no update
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
