/*
 * Runs the built program as a separate process against a scratch installation and checks what its
 * start and end do to the settings file and the install folder. Each test makes its own
 * TProgramInstall, starts the program, waits until it listens, ends it by the "exit" message, a
 * signal or a kill, and reads the settings back through TIniFile. RunAndExit turns failed waits
 * into negative codes: -100 when the program never listens and -101 when it does not end within 10
 * s. Neither can be mistaken for the normal exit code 0.
 */
#include "ProgramProcess.h"

#include "support/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {
// Starts the program, waits until it runs, then asks it to quit and waits for its end.
int RunAndExit(TProgramInstall& install, const QStringList& arguments = {"-hidden"})
{
    QProcess& program = install.Start(arguments);
    // The "exit" message needs a listening program, so a start that never gets there returns -100
    // rather than sending into nothing.
    if (!install.WaitUntilListening())
        return -100;
    install.SendMessage("exit");
    if (!program.waitForFinished(10000))
        return -101;
    return program.exitCode();
}
}

TEST(StartUp, FirstStartWritesSettingsWithANewInstallationId)
{
    TProgramInstall install;
    // On this first run the program must create the settings file itself and fill in an id.
    ASSERT_EQ(RunAndExit(install), 0);
    ASSERT_TRUE(QFile::exists(install.SettingsPath()));
    const TIniFile ini(install.ReadSettings());
    // QStringList equality compares element by element, so the order of the sections is checked
    // too.
    EXPECT_EQ(ini.Sections(), QStringList({"General", "Proxy", "Service", "State", "Info"}));
    const QString id = ini.ReadString("Info", "ProgramID", "");
    // The id must be an uppercase GUID in braces, such as {0123ABCD-0000-1111-2222-0123456789AB};
    // lowercase hex or a missing brace fails the match.
    EXPECT_TRUE(QRegularExpression("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$").match(id).hasMatch())
        << id.toStdString();

    // A second run on the same install must keep the id written by the first, not make a new one.
    ASSERT_EQ(RunAndExit(install), 0);
    EXPECT_EQ(TIniFile(install.ReadSettings()).ReadString("Info", "ProgramID", ""), id);
}

TEST(StartUp, SecondStartEndsAtOnceAndTouchesNoFile)
{
    TProgramInstall install;
    // This first instance stays running, so the next start meets an instance that is already
    // listening.
    install.Start({"-hidden"});
    ASSERT_TRUE(install.WaitUntilListening());
    const QByteArray before = install.ReadSettings();
    const QDateTime modified = QFileInfo(install.SettingsPath()).lastModified();
    // The pause means any later write would show up as a different modification time.
    QThread::msleep(20);
    qint64 elapsed = 0;
    // Even with -afterupdate, the second start must end with 0 within 2 s and leave the settings
    // file byte for byte as it was.
    EXPECT_EQ(install.RunToEnd({"-afterupdate"}, 5000, &elapsed), 0);
    EXPECT_LT(elapsed, 2000);
    EXPECT_EQ(install.ReadSettings(), before);
    EXPECT_EQ(QFileInfo(install.SettingsPath()).lastModified(), modified);
}

TEST(StartUp, TerminationSignalSavesTheSettings)
{
    TProgramInstall install;
    install.WriteSettings("[General]\nUpdateInterval=1\n[Info]\nProgramID={KEEP}\n");
    QProcess& program = install.Start({"-hidden"});
    ASSERT_TRUE(install.WaitUntilListening());
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
    // SIGTERM must lead to a normal exit with code 0; a death by the signal would be reported by
    // QProcess as CrashExit.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // Saved on the way out: the interval read as 3 is written back, and every section is there.
    const TIniFile ini(install.ReadSettings());
    EXPECT_EQ(ini.ReadInteger("General", "UpdateInterval", 0), 3);
    EXPECT_EQ(ini.ReadString("Info", "ProgramID", ""), "{KEEP}");
    // LastUpdateCheck was not in the written file, so its presence shows the whole state was saved
    // and not just the keys read in.
    EXPECT_TRUE(ini.ValueExists("State", "LastUpdateCheck"));
}

TEST(StartUp, PendingUpdateFlag)
{
    // flagAfter is whether UpdateOnNextLoad=1 is still set after a normal run and exit.
    struct Case { const char* name; QStringList arguments; bool flagAfter; };
    // The cases expect only the hyphened switch to clear the flag, in any letter case; afterupdate
    // without the hyphen leaves it set.
    const Case cases[] = {
        {"restarted by the installer", {"-hidden", "-AfterUpdate"}, false},
        {"nothing to install", {"-hidden"}, true},
        {"switch without its hyphen", {"-hidden", "afterupdate"}, true},
    };
    for (const Case& c : cases) {
        // A fresh install for each case keeps one case's settings out of the next.
        TProgramInstall install;
        install.WriteSettings("[State]\nUpdateOnNextLoad=1\n[Info]\nProgramID={X}\n");
        ASSERT_EQ(RunAndExit(install, c.arguments), 0) << c.name;
        EXPECT_EQ(TIniFile(install.ReadSettings()).ReadBool("State", "UpdateOnNextLoad", false), c.flagAfter)
            << c.name;
    }
}

TEST(StartUp, AfterUpdateWithoutPendingFlagChangesNoSetting)
{
    TProgramInstall install;
    // CRLF line ends: any rewrite of the file, even with the same values, would change these
    // bytes.
    const QByteArray settings = "[Info]\r\nProgramID={X}\r\n";
    install.WriteSettings(settings);
    QProcess& program = install.Start({"-afterupdate", "-hidden"});
    ASSERT_TRUE(install.WaitUntilListening());
    EXPECT_EQ(install.ReadSettings(), settings);
    // The comparison is made while the program runs; it is then killed without the exit handshake.
    program.kill();
}

TEST(StartUp, LeftoverOfLastInstallationIsDeleted)
{
    TProgramInstall install;
    // The leftover sits beside the binary, named after it with .old appended.
    const QString leftover = install.Binary() + ".old";
    QFile file(leftover);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // An empty file is enough, since only its name matters for the deletion.
    ASSERT_EQ(RunAndExit(install), 0);
    EXPECT_FALSE(QFile::exists(leftover));
}
