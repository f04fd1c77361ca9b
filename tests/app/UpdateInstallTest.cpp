/*
 * Tests the start that installs a downloaded update. The program, run as a separate process, finds
 * signed files under Updates with the pending flag set, moves them into bin and hands over to a
 * fresh process of itself. The helpers find that process by scanning /proc for the binary's exe
 * link, read its arguments from its cmdline and poll until its entry is gone, so they need a Linux
 * /proc. WriteSigned signs each file for the next version with the maker's key and
 * WritePendingSettings gives the program the flag and that key, so a case only spoils what it
 * wants refused.
 */
#include "ProgramProcess.h"

#include "fakes/MinisignTool.h"
#include "fakes/TestFiles.h"
#include "support/IniFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace {
void Write(const QString& path, const QByteArray& bytes)
{
    // An ASSERT failure here returns only from this helper; the calling test goes on.
    ASSERT_TRUE(WriteTestFile(path, bytes)) << path.toStdString();
}

// The running process of that program file, by its /proc entry; 0 when none.
qint64 ProcessOf(const QString& binary)
{
    // Non-numeric entries are tried too, but their exe link does not match; the first matching
    // process wins.
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs))
        if (QFile::symLinkTarget("/proc/" + pid + "/exe") == binary)
            return pid.toLongLong();
    return 0;
}

QStringList ArgumentsOf(qint64 pid)
{
    QFile file(QString("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // cmdline holds the arguments separated by NUL bytes; the first part, the program path, is
    // dropped, and empty parts are skipped, so an empty argument would vanish.
    QStringList parts = QString::fromLocal8Bit(file.readAll()).split(QChar('\0'), Qt::SkipEmptyParts);
    return parts.mid(1);
}

bool WaitForEnd(qint64 pid)
{
    QElapsedTimer timer;
    timer.start();
    // Polls every 50 ms for up to 10 s; the check after the loop lets an end at the deadline still
    // count.
    while (QFile::exists(QString("/proc/%1/exe").arg(pid)) && timer.elapsed() < 10000)
        QThread::msleep(50);
    return !QFile::exists(QString("/proc/%1/exe").arg(pid));
}

class UpdateInstallTest : public ::testing::Test {
public: // the cases spoil the update through it
    QString Updates() const { return FInstall.Root() + "/Updates/"; }
    QString Bin() const { return FInstall.Root() + "/bin/"; }
    // A file of the update waiting under Updates, signed as downloaded.
    void WriteSigned(const QString& line, const QByteArray& bytes)
    {
        Write(Updates() + line, bytes);
        // The signature is written beside the file under the same line name, as a download leaves
        // it.
        FMaker.SignUpdateFile(Updates() + line, VersionAfterRunning(), line);
    }
    void WritePendingSettings()
    {
        // The key given is the maker's, so the signatures made by WriteSigned verify.
        FInstall.WriteSettings(("[State]\nUpdateOnNextLoad=1\n[Info]\nProgramID={X}\n[Deployment]\nUpdatePublicKey="
                                + FMaker.PublicKey() + "\n")
                                   .toUtf8());
    }
    bool FlagLeft() const { return TIniFile(FInstall.ReadSettings()).ReadBool("State", "UpdateOnNextLoad", false); }
    // Runs the installing start, then the program it handed over to: what that one was given.
    QStringList InstallAndRestart()
    {
        WritePendingSettings();
        // The installing process exits 0 after starting its successor, which must then listen;
        // "two words" checks that an argument with a space is passed on as one.
        EXPECT_EQ(FInstall.RunToEnd({"-hidden", "two words"}, 10000), 0); // hands over and ends
        EXPECT_TRUE(FInstall.WaitUntilListening());
        // The successor is not a child of the test, so it is found through /proc by its binary.
        const qint64 pid = ProcessOf(FInstall.Binary());
        EXPECT_NE(pid, 0);
        const QStringList arguments = ArgumentsOf(pid);
        FInstall.SendMessage("exit");
        EXPECT_TRUE(WaitForEnd(pid));
        return arguments;
    }

    TMinisignTool FMaker;
    TProgramInstall FInstall;
};
}

TEST_F(UpdateInstallTest, UpdateHoldingTheProgramReplacesItAndTheNewOneTakesOver)
{
    QFile program(FInstall.Binary());
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    // The new program is the current binary with bytes appended, so it still runs and its bytes
    // prove it was installed.
    const QByteArray newProgram = program.readAll() + "-- the new build";
    program.close();
    WriteSigned("peerglow", newProgram);
    WriteSigned("audio/new.mp3", "sound");
    WriteSigned("share/deep/notes.txt", "notes");

    // -afterupdate is put first, and the original arguments follow in order.
    EXPECT_EQ(InstallAndRestart(), QStringList({"-afterupdate", "-hidden", "two words"}));
    QFile installed(FInstall.Binary());
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), newProgram); // it ran, so it is runnable too
    EXPECT_FALSE(QFile::exists(FInstall.Binary() + ".old"));
    EXPECT_TRUE(QFile::exists(Bin() + "audio/new.mp3"));
    EXPECT_TRUE(QFile::exists(Bin() + "share/deep/notes.txt"));
    EXPECT_FALSE(QFile::exists(Bin() + "audio/new.mp3.minisig")); // signatures are never installed
    EXPECT_TRUE(QFileInfo(Updates()).isDir());
    // Updates must remain as an empty folder, with no files or signatures left.
    EXPECT_TRUE(QDir(Updates()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_FALSE(TIniFile(FInstall.ReadSettings()).ReadBool("State", "UpdateOnNextLoad", true));
}

TEST_F(UpdateInstallTest, UpdateWithoutTheProgramLeavesItInPlace)
{
    // The modification time shows whether the binary was rewritten.
    const QDateTime built = QFileInfo(FInstall.Binary()).lastModified();
    WriteSigned("audio/new.mp3", "sound");
    EXPECT_EQ(InstallAndRestart().first(), "-afterupdate");
    EXPECT_EQ(QFileInfo(FInstall.Binary()).lastModified(), built);
    EXPECT_TRUE(QFile::exists(Bin() + "audio/new.mp3"));
    EXPECT_FALSE(TIniFile(FInstall.ReadSettings()).ReadBool("State", "UpdateOnNextLoad", true));
}

TEST_F(UpdateInstallTest, LeftoverOfAnEarlierInstallationStopsThisOneUntilTheNextStart)
{
    WriteSigned("peerglow", "never started");
    // A .old leftover beside the binary stops the install on this start.
    Write(FInstall.Binary() + ".old", "leftover");
    WritePendingSettings();
    QProcess& first = FInstall.Start({"-hidden"});
    ASSERT_TRUE(FInstall.WaitUntilListening()); // started normally: nothing was moved
    EXPECT_TRUE(QFile::exists(Updates() + "peerglow"));
    EXPECT_TRUE(QFile::exists(Updates() + "peerglow.minisig"));
    EXPECT_FALSE(QFile::exists(FInstall.Binary() + ".old")); // the leftover is gone for next time
    FInstall.SendMessage("exit");
    EXPECT_TRUE(first.waitForFinished(10000));
    // The flag stays set, so the waiting update is tried again at the next start.
    EXPECT_TRUE(FlagLeft());
}

// Checked again at the start: a file changed, added or unsigned since the download, or a key
// that no longer matches, and nothing is installed; the update is gone and the program starts
// as it is.
TEST_F(UpdateInstallTest, AnUpdateChangedOnDiskSinceTheDownloadIsNotInstalled)
{
    // Each case starts from the same built binary, so its bytes show whether anything was
    // replaced.
    const QByteArray built = ReadTestFile(FInstall.Binary());
    const struct {
        const char* name;
        std::function<void(UpdateInstallTest&)> spoil;
    } cases[] = {
        {"a file swapped", [](UpdateInstallTest& t) { Write(t.Updates() + "audio/new.mp3", "swapped"); }},
        {"a file added", [](UpdateInstallTest& t) { Write(t.Updates() + "audio/extra.mp3", "unsigned"); }},
        {"a signature gone", [](UpdateInstallTest& t) { QFile::remove(t.Updates() + "peerglow.minisig"); }},
        {"signed for the version running",
         [](UpdateInstallTest& t) { t.FMaker.SignUpdateFile(t.Updates() + "peerglow", PEERGLOW_VERSION, "peerglow"); }},
    };
    for (const auto& c : cases) {
        // Each pass writes a good update again before spoiling it, since the previous pass emptied
        // Updates.
        WriteSigned("peerglow", built + "-- the new build");
        WriteSigned("audio/new.mp3", "sound");
        c.spoil(*this);
        WritePendingSettings();
        QProcess& program = FInstall.Start({"-hidden"});
        ASSERT_TRUE(FInstall.WaitUntilListening()) << c.name;
        // The program must start on the old binary, while the spoiled update is removed and the
        // flag cleared.
        EXPECT_EQ(ReadTestFile(FInstall.Binary()), built) << c.name;
        EXPECT_FALSE(QFile::exists(Bin() + "audio/new.mp3")) << c.name;
        EXPECT_TRUE(QDir(Updates()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) << c.name;
        EXPECT_FALSE(FlagLeft()) << c.name;
        FInstall.SendMessage("exit");
        EXPECT_TRUE(program.waitForFinished(10000)) << c.name;
    }
}
