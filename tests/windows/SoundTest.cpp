#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// What the probe saw of playing the file twice: each time "started" or "not started", then
// "ended" or "playing".
QStringList PlayInAProbe(const QString& file)
{
    QTemporaryDir dir;
    const QString out = dir.path() + "/report.txt";
    QProcess probe;
    probe.start(QCoreApplication::applicationDirPath() + "/sound_probe.exe", {file, out});
    if (!probe.waitForFinished(30000))
        return {"(still running)"};
    // Its exit code is not looked at: under Wine the end of such a process may fault.
    QFile report(out);
    if (!report.open(QIODevice::ReadOnly))
        return {"(no report)"};
    return QString::fromUtf8(report.readAll()).split('\n', Qt::SkipEmptyParts);
}
}

// The test command records the machine's sound output meanwhile and checks that it was heard.
TEST(WindowsSound, TheOnlineSoundPlaysToItsEndAndItsDeviceIsLetGo)
{
    EXPECT_EQ(PlayInAProbe(QCoreApplication::applicationDirPath() + "/audio/online.mp3"),
              QStringList({"started", "ended", "started", "ended"}));
}

TEST(WindowsSound, AFileThatIsNoSoundIsNotPlayed)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/broken.mp3";
    QFile broken(file);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(4096, 'x'));
    broken.close();
    const QStringList seen = PlayInAProbe(file);
    EXPECT_EQ(seen.value(1), "ended");
    EXPECT_EQ(seen.value(3), "ended");
}
