/*
 * Builds a release folder in a temporary directory and signs each file with the maker's minisign
 * key for the version after the running one. Each case spoils the folder and compares
 * RefusalOfUpdate's text, where an empty text means the update is accepted. Further tests cover a
 * missing or broken key, the listing and removal of waiting files, and four-part version
 * comparison.
 */
#include "fakes/MinisignTool.h"
#include "fakes/TestFiles.h"
#include "update/SignedUpdate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {
// The build's own version, used as the installed version in every check.
const QString Running = PEERGLOW_VERSION;

// A release folder of two files, each signed with the maker's key for the next version.
class SignedUpdateTest : public ::testing::Test {
public: // the cases spoil the folder through it
    // Also called at the start of each case to rewrite both files and re-sign them, undoing the
    // previous case's damage in the same directory.
    void SetUp() override
    {
        ASSERT_TRUE(WriteTestFile(Path("peerglow"), "new program"));
        ASSERT_TRUE(WriteTestFile(Path("audio/online.mp3"), "new sound"));
        SignBoth(VersionAfterRunning());
    }
    // Paths are relative to the release folder, with '/' separators.
    QString Path(const QString& line) const { return FDir.path() + "/" + line; }
    void SignBoth(const QString& version) const
    {
        // The relative name is signed along with the version. The case that swaps files together
        // with their signatures is refused because of this name.
        for (const QString line : {"peerglow", "audio/online.mp3"})
            FMaker.SignUpdateFile(Path(line), version, line);
    }
    void Swap(const QString& a, const QString& b) const
    {
        // Three renames through a ".swap" name exchange two files. The test fails if any rename
        // fails.
        ASSERT_TRUE(QFile::rename(a, a + ".swap") && QFile::rename(b, a) && QFile::rename(a + ".swap", b));
    }
    QString Refusal(const QString& key) const
    {
        // Checks exactly the files WaitingUpdateFiles lists, with the given public key against the
        // running version.
        return RefusalOfUpdate(FDir.path(), WaitingUpdateFiles(FDir.path()), key, Running);
    }

    QTemporaryDir FDir;
    TMinisignTool FMaker;
};
}

TEST_F(SignedUpdateTest, OnlyFilesAllSignedByTheKeyForOneNewerVersionPass)
{
    const QString refused = "Обновление отклонено: ";
    const struct {
        const char* name;
        std::function<void(SignedUpdateTest&)> spoil;
        QString refusal;
    } cases[] = {
        {"as signed", [](SignedUpdateTest&) {}, ""},
        {"a file changed after signing",
         [](SignedUpdateTest& t) { WriteTestFile(t.Path("audio/online.mp3"), "other sound"); },
         refused + "подпись файла audio/online.mp3 не сходится с файлом"},
        {"signed by another key",
         [](SignedUpdateTest& t) { TMinisignTool().SignUpdateFile(t.Path("peerglow"), VersionAfterRunning(), "peerglow"); },
         refused + "файл peerglow подписан чужим ключом"},
        {"two signatures swapped",
         [](SignedUpdateTest& t) { t.Swap(t.Path("peerglow.minisig"), t.Path("audio/online.mp3.minisig")); },
         refused + "подпись файла audio/online.mp3 не сходится с файлом"},
        {"two files swapped with their signatures",
         [](SignedUpdateTest& t) {
             t.Swap(t.Path("peerglow"), t.Path("audio/online.mp3"));
             t.Swap(t.Path("peerglow.minisig"), t.Path("audio/online.mp3.minisig"));
         },
         refused + "подпись файла audio/online.mp3 дана другому файлу"},
        {"the running version", [](SignedUpdateTest& t) { t.SignBoth(Running); },
         refused + "версия " + Running + " не новее установленной " + Running},
        {"an older version", [](SignedUpdateTest& t) { t.SignBoth("1.0.0.0"); },
         refused + "версия 1.0.0.0 не новее установленной " + Running},
        {"two versions mixed",
         [](SignedUpdateTest& t) { t.FMaker.SignUpdateFile(t.Path("peerglow"), "99.0.0.0", "peerglow"); },
         refused + "файл peerglow из версии 99.0.0.0, остальные из версии " + VersionAfterRunning()},
        {"a signature missing", [](SignedUpdateTest& t) { QFile::remove(t.Path("peerglow.minisig")); },
         refused + "у файла peerglow нет подписи"},
        {"a signature of nonsense", [](SignedUpdateTest& t) { WriteTestFile(t.Path("peerglow.minisig"), "x\ny\n"); },
         refused + "подпись файла peerglow не читается"},
        {"a legacy signature of the whole file",
         [](SignedUpdateTest& t) {
             const QString comment = "peerglow " + VersionAfterRunning() + " peerglow";
             // The last argument asks SignFile for the old whole-file form, which must be rejected
             // as unreadable even though its comment looks right.
             WriteTestFile(t.Path("peerglow.minisig"), t.FMaker.SignFile(t.Path("peerglow"), comment, true));
         },
         refused + "подпись файла peerglow не читается"},
    };
    for (const auto& c : cases) {
        // Rebuilds the folder before each spoil so damage from one case never reaches the next.
        SetUp();
        c.spoil(*this);
        EXPECT_EQ(Refusal(FMaker.PublicKey()), c.refusal) << c.name;
    }
}

TEST_F(SignedUpdateTest, WithoutAUsableKeyNothingIsAccepted)
{
    // An empty key and a malformed key "RWQ=" get different messages, and both refuse every
    // update.
    EXPECT_EQ(Refusal(""), "В программе нет ключа для проверки обновлений: обновления не принимаются");
    EXPECT_EQ(Refusal("RWQ="), "Ключ для проверки обновлений испорчен: обновления не принимаются");
    // An empty file list is refused even with a valid key.
    EXPECT_EQ(RefusalOfUpdate(FDir.path(), {}, FMaker.PublicKey(), Running),
              "Обновление отклонено: в нём нет ни одного файла");
}

TEST_F(SignedUpdateTest, SignaturesWaitBesideTheirFilesUntilRemoved)
{
    // Lists files relative to the folder and sorted, without their .minisig companions.
    EXPECT_EQ(WaitingUpdateFiles(FDir.path()), QStringList({"audio/online.mp3", "peerglow"}));
    RemoveSignatures(FDir.path());
    EXPECT_FALSE(QFile::exists(Path("audio/online.mp3.minisig")));
    // Removing the signatures leaves the update files themselves listed.
    EXPECT_EQ(WaitingUpdateFiles(FDir.path()), QStringList({"audio/online.mp3", "peerglow"}));
    ClearUpdates(FDir.path());
    // ClearUpdates empties the folder, hidden entries included, but keeps the folder itself.
    EXPECT_TRUE(QDir(FDir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QDir(FDir.path()).exists());
}

TEST(UpdateVersion, FourNumbersComparedAsNumbers)
{
    const struct {
        QString version, than;
        bool newer;
    } cases[] = {
        {"10.10.0.0", "10.9.0.0", true},  {"10.5.9.1", "10.5.9.0", true}, {"11.0.0.0", "10.99.99.99", true},
        {"10.5.9.0", "10.5.9.0", false},  {"9.99.0.0", "10.0.0.0", false}, {"10.6", "10.5.9.0", false},
        {"10.6.0.0.1", "10.5.9.0", false}, {"10.6.0.x", "10.5.9.0", false}, {"10.6.0.0", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNewerVersion(c.version, c.than), c.newer) << c.version.toStdString() << " " << c.than.toStdString();
}
