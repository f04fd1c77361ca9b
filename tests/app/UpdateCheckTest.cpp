/*
 * Drives TProgramUpdates against a fake update service, with no window, and checks what it
 * downloads under Updates, what it writes to the settings and what it tells the user. The fixture
 * writes settings that point at the service and give a public key, creates TProgramUpdates with an
 * empty list of people, and turns its two by-hand signals into one outcome string: Found, Latest,
 * or Failed followed by the message. CheckByHand starts the command and spins until that string is
 * set, so each check has finished before a test looks at files. TUpdateOffers supplies the signing
 * key and serves each offer and signed file through the fake service.
 */
#include "ProgramFixture.h"
#include "UpdateOffers.h"

#include "app/ProgramUpdates.h"
#include "support/Clock.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTimer>

namespace {
const QString Latest = "latest";
const QString Found = "found";
const QString Failed = "failed: ";

// Program updates with no window, against the fake update service.
class UpdateCheckTest : public ProgramFixture, public TUpdateOffers {
public: // the cases serve their offers through it
    void TearDown() override
    {
        // The updates object goes first and its workers are waited for before the fixture's own
        // teardown; then the clock is put back, so a faked now does not reach the next test.
        FUpdates.reset();
        WaitForWorkers();
        ProgramFixture::TearDown();
        SetNowProvider({});
    }
    void StartWithService(const QString& key)
    {
        WriteSettings(General(), Deployment(key));
        // The lambda hands over FPeople by reference, so the list must outlive FUpdates; TearDown
        // resets FUpdates first.
        FUpdates = std::make_unique<TProgramUpdates>([this]() -> const TVKUsers& { return FPeople; });
        QObject::connect(FUpdates.get(), &TProgramUpdates::ByHandEnded,
                         [this](bool found) { FOutcome = found ? Found : Latest; });
        QObject::connect(FUpdates.get(), &TProgramUpdates::ByHandFailed,
                         [this](const QString& message) { FOutcome = Failed + message; });
        FUpdates->Start();
    }
    void StartWithService() { StartWithService(Maker.PublicKey()); }
    // The user's command and how it ended: Found, Latest, or Failed and why.
    QString CheckByHand()
    {
        // Cleared first, because the wait below ends on any non-empty outcome.
        FOutcome.clear();
        FUpdates->CheckByHand();
        EXPECT_TRUE(FUpdates->CheckingByHand());
        // CheckingByHand is true right after the command and false once either signal has set the
        // outcome.
        WaitUntil([&] { return !FOutcome.isEmpty(); });
        EXPECT_FALSE(FUpdates->CheckingByHand());
        return FOutcome;
    }
    QString Updates() const { return FDir.path() + "/Updates/"; }
    QStringList UpdateFiles() const
    {
        QStringList files;
        // Hidden files and subfolders are included, so a leftover anywhere under Updates shows up;
        // cutting the Updates prefix turns …/Updates/audio/online.mp3 into audio/online.mp3.
        QDirIterator it(Updates(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next().mid(Updates().size());
        files.sort();
        return files;
    }
    // Reads the file on disk rather than Settings->UpdateOnNextLoad, so it shows whether the flag
    // was saved and not only set.
    bool FlagSaved() const { return ReadFile(FDir.path() + "/Settings.ini").contains("UpdateOnNextLoad=1"); }
    // The automatic check timer is found by its object name, so renaming it would break these
    // tests.
    QTimer* CheckTimer() const { return FUpdates->findChild<QTimer*>("CheckAppUpdateTimer"); }

    TVKUsers FPeople;
    std::unique_ptr<TProgramUpdates> FUpdates;
    QString FOutcome;
};
}

TEST_F(UpdateCheckTest, AnOfferLandsUnderUpdatesAndWaitsForTheNextStart)
{
    // The offer lists one file per line after the files address; each file and its signature must
    // be served.
    Service.SetAnswer(Offer("peerglow\naudio/online.mp3"));
    SetSignedFile("peerglow", "new program");
    SetSignedFile("audio/online.mp3", "new sound");
    StartWithService();
    EXPECT_EQ(CheckByHand(), Found);
    // The signatures wait beside their files, to be checked again before they are installed.
    EXPECT_EQ(UpdateFiles(), QStringList({"audio/online.mp3", "audio/online.mp3.minisig", "peerglow", "peerglow.minisig"}));
    EXPECT_TRUE(Settings->UpdateOnNextLoad());
    EXPECT_TRUE(FlagSaved());
    ASSERT_EQ(Service.Checks().size(), 1u);
    // rfind at position 0 only tests that the request starts with this path and query; the rest of
    // the query is not compared.
    EXPECT_EQ(Service.Checks()[0].rfind("/update?ver=2130&verinfo=", 0), 0u) << Service.Checks()[0];
    EXPECT_FALSE(CheckTimer()->isActive()); // no automatic check after the user's for this run
}

TEST_F(UpdateCheckTest, WhatCountsAsNoUpdateAndWhatAsOne)
{
    // Every answer here ends as Latest; flag is whether an update is waiting afterwards, false in
    // all four.
    const struct {
        std::string answer;
        bool flag;
    } cases[] = {
        {"", false},
        {"one line", false},
        {"NO\nhttps://elsewhere.test/\nx", false},
        {"OK\nhttps://elsewhere.test/", false}, // an offer of nothing has nothing to install
    };
    StartWithService();
    for (const auto& c : cases) {
        Service.SetAnswer(c.answer);
        Settings->SetUpdateOnNextLoad(false);
        // Set in the past before each check, so the check below shows it was stamped again within
        // the last minute.
        Settings->SetLastUpdateCheck(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
        EXPECT_EQ(CheckByHand(), Latest) << c.answer;
        EXPECT_EQ(Settings->UpdateOnNextLoad(), c.flag) << c.answer;
        EXPECT_GT(Settings->LastUpdateCheck(), QDateTime::currentDateTime().addSecs(-60)) << c.answer;
    }
}

TEST_F(UpdateCheckTest, HostileOfferWritesNothingAnywhere)
{
    // The escape is named after this test's own folder: nothing else in its parent has that name.
    const std::string escaped = QFileInfo(FDir.path()).fileName().toStdString() + "-escaped";
    // Each line is a path the program must refuse: climbing out with .., an absolute path, a
    // backslash, a drive-like prefix and an empty segment.
    const std::string lines[] = {"../../" + escaped, "/etc/x", "a\\b", "C:x", "a//b"};
    Service.SetFile("good.txt", "good");
    StartWithService();
    for (const std::string& line : lines) {
        // Each offer pairs a good file with the bad line, so the bad line alone must make the
        // whole offer fail with nothing kept.
        Service.SetAnswer(Offer("good.txt\n" + line));
        EXPECT_TRUE(CheckByHand().startsWith(Failed)) << line;
        EXPECT_EQ(UpdateFiles(), QStringList()) << line;
        EXPECT_FALSE(Settings->UpdateOnNextLoad()) << line;
    }
    EXPECT_FALSE(QFile::exists(FDir.path() + "/../" + QString::fromStdString(escaped)));
    Service.SetAnswer("OK\nhttp://" + Service.FilesUrl().mid(8).toStdString() + "\ngood.txt");
    EXPECT_TRUE(CheckByHand().startsWith(Failed));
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
         [](UpdateCheckTest& t) { t.SetSignedFile("peerglow", "new program"); t.Service.SetFile("peerglow", "changed"); },
         refused + "подпись файла peerglow не сходится с файлом"},
        {"another key", [&](UpdateCheckTest& t) { t.SetSignedFile("peerglow", "new program", newer, &stranger); },
         refused + "файл peerglow подписан чужим ключом"},
        {"two files served under each other's names",
         [](UpdateCheckTest& t) {
             const std::string sound = t.SetSignedFile("audio/online.mp3", "new sound");
             t.Service.SetFile("peerglow", "new sound");
             t.Service.SetFile("peerglow.minisig", sound);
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
    // Each case first serves a correct signed offer of both files and then spoils it, so only the
    // spoiled part can be the reason.
    for (const auto& c : cases) {
        SetSignedFile("peerglow", "new program");
        SetSignedFile("audio/online.mp3", "new sound");
        Service.SetAnswer(Offer("peerglow\naudio/online.mp3"));
        c.serve(*this);
        // A stray file under Updates must also be gone after a refused offer.
        ASSERT_TRUE(WriteTestFile(Updates() + "left/over.bin", "from an earlier download"));
        const QString outcome = CheckByHand();
        // The reason must match whole, so the message names the file and versions exactly; for
        // example, the running version offered again is refused as not newer than itself.
        EXPECT_EQ(outcome, Failed + c.reason) << c.name;
        EXPECT_EQ(UpdateFiles(), QStringList()) << c.name;
        EXPECT_FALSE(Settings->UpdateOnNextLoad()) << c.name;
        EXPECT_FALSE(FlagSaved()) << c.name;
    }

    Service.SetFile("unsigned.bin", "no signature is served");
    Service.SetAnswer(Offer("unsigned.bin"));
    // Tested with contains, since the reason for a missing signature carries the service's own
    // error text in brackets.
    EXPECT_TRUE(CheckByHand().contains(refused + "у файла unsigned.bin нет подписи (Такая страница не найдена на сайте)"));
    EXPECT_EQ(UpdateFiles(), QStringList());
}

TEST_F(UpdateCheckTest, WithoutAKeyNoOfferIsFetchedAndTheCheckByHandSaysSo)
{
    Service.SetAnswer(Offer("peerglow"));
    SetSignedFile("peerglow", "new program");
    // An empty key in the settings: no offer is fetched, and the check by hand reports why.
    StartWithService("");
    EXPECT_TRUE(CheckByHand().contains("В программе нет ключа для проверки обновлений: обновления не принимаются"));
    EXPECT_EQ(UpdateFiles(), QStringList());
    EXPECT_FALSE(FlagSaved());
}

TEST_F(UpdateCheckTest, DownloadCutShortLeavesNoFileUnderItsNameAndTheFlagClear)
{
    Service.SetAnswer(Offer("first.bin\nsecond.bin"));
    SetSignedFile("first.bin", "whole");
    SetSignedFile("second.bin", std::string(100000, 'x'));
    // The signature covers all 100000 bytes, but the second file is served with an extra limit so
    // its download is cut short after the first file arrived whole.
    Service.SetFile("second.bin", std::string(100000, 'x'), 1000);
    StartWithService();
    EXPECT_TRUE(CheckByHand().startsWith(Failed));
    EXPECT_EQ(UpdateFiles(), QStringList()); // half an update is no update
    EXPECT_FALSE(Settings->UpdateOnNextLoad());
    EXPECT_FALSE(FlagSaved());
}

TEST_F(UpdateCheckTest, FailedCheckByHandIsReportedOnceAndStopsAutomaticChecks)
{
    // Every request fails with 404; the check by hand gets the service's message for it.
    Service.SetStatus(404);
    StartWithService();
    // The automatic timer runs from the start; one failed check by hand stops it.
    ASSERT_TRUE(CheckTimer()->isActive());
    EXPECT_EQ(CheckByHand(), Failed + "Такая страница не найдена на сайте");
    EXPECT_FALSE(CheckTimer()->isActive());
    // Only the check by hand reached the service, so the stopped timer started no other.
    EXPECT_EQ(Service.Checks().size(), 1u);
}

TEST_F(UpdateCheckTest, AutomaticChecksAreSilentRetriedAndSixHoursApart)
{
    const QDateTime now(QDate(2026, 12, 12), QTime(12, 0));
    // Now is fixed, so the six-hour window is measured against a known time.
    SetNowProvider([now] { return now; });
    Service.SetStatus(500);
    StartWithService();
    // A 20 ms interval lets the timer fire many times within each 300 ms wait.
    CheckTimer()->setInterval(20);
    const auto noBox = [this] { return FOutcome.isEmpty(); }; // an automatic check tells nobody

    // Seven hours since the last check would be due, but a waiting update blocks the check.
    Settings->SetLastUpdateCheck(now.addSecs(-7 * 3600));
    Settings->SetUpdateOnNextLoad(true); // an update waits: never checked for
    EXPECT_FALSE(WaitUntil([&] { return !Service.Checks().empty(); }, 300));
    Settings->SetUpdateOnNextLoad(false);
    // 6 × 3600 − 60 = 21540 s, 5 h 59 min ago: not yet due.
    Settings->SetLastUpdateCheck(now.addSecs(-(6 * 3600 - 60)));
    EXPECT_FALSE(WaitUntil([&] { return !Service.Checks().empty(); }, 300));
    // Exactly six hours counts as due, and the failing 500 answers make the timer retry without
    // telling anyone.
    Settings->SetLastUpdateCheck(now.addSecs(-6 * 3600));
    EXPECT_TRUE(WaitUntil([&] { return Service.Checks().size() >= 3 || !noBox(); })); // retried, silently
    EXPECT_TRUE(noBox());

    // An empty body counts as no update, so this check succeeds and stamps the last check with the
    // fixed now.
    Service.SetStatus(0);
    Service.SetAnswer("");
    EXPECT_TRUE(WaitUntil([&] { return Settings->LastUpdateCheck() == now || !noBox(); }));
    EXPECT_TRUE(noBox());
    EXPECT_FALSE(CheckTimer()->isActive()); // one successful automatic check a run
}

TEST_F(UpdateCheckTest, CommandDuringAnAutomaticCheckStartsNoSecondAndReportsItsOutcome)
{
    // Each answer is delayed 400 ms, so the command arrives while the automatic check is still
    // waiting.
    Service.SetDelay(400);
    StartWithService();
    CheckTimer()->setInterval(20);
    ASSERT_TRUE(WaitUntil([&] { return Service.Checks().size() == 1; }));
    // The command joins the running check and reports its Latest outcome without a second request.
    EXPECT_EQ(CheckByHand(), Latest);
    EXPECT_EQ(Service.Checks().size(), 1u);
}
