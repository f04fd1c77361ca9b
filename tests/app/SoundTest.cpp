#include "ProgramProcess.h"
#include "SoundServer.h"

#include "fakes/FakeVkApi.h"
#include "fakes/TestCertificates.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>

namespace {
// The loudest slice between two moments of the recording.
double LoudestBetween(const QVector<double>& peaks, qint64 fromMs, qint64 toMs, int sliceMs)
{
    double loudest = 0;
    for (qsizetype i = qMax<qint64>(0, fromMs / sliceMs); i < qMin(peaks.size(), qsizetype(toMs / sliceMs)); ++i)
        loudest = qMax(loudest, peaks[i]);
    return loudest;
}
}

// A program that has run for a while plays both sounds, audibly, on a real sound server.
TEST(Sound, BothNoticesAreHeardAfterTheProgramHasRunAWhile)
{
    TSoundServer server;
    if (!server.Start())
        GTEST_SKIP() << "no PulseAudio here";
    TFakeVkApi api;
    api.SetPeople({TFakePerson::Named(1, false)});
    TProgramInstall install;
    ASSERT_TRUE(install.StorePerson(1));
    install.WriteSettings(("[General]\nAutoLoad=0\nUpdateInterval=3\nShowOfflineNotifications=1\n"
                           "[Deployment]\nApiHost=" + api.HostPort() + "\nCAFile=" + TTestCertificates::Shared().CAFile() + "\n")
                              .toUtf8());
    QDir().mkpath(install.Root() + "/bin/audio");
    for (const char* sound : {"online.mp3", "offline.mp3"})
        QFile::copy(QFileInfo(PEERGLOW_BINARY).path() + "/audio/" + sound, install.Root() + "/bin/audio/" + sound);

    server.StartRecording();
    QElapsedTimer clock;
    clock.start();
    qputenv("PULSE_SERVER", server.Address().toUtf8());
    // GStreamer scans its plugins in the program itself, not in a forked helper: a sanitized
    // program must not start threads in a forked child.
    qputenv("GST_REGISTRY_FORK", "no");
    install.Start({"-hidden"});
    qunsetenv("PULSE_SERVER");
    qunsetenv("GST_REGISTRY_FORK");

    constexpr int Slice = 250;
    // The recording so far, and the moment (on the clock) it began: the recorder starts a moment
    // after it is asked to.
    QVector<double> peaks;
    qint64 start = 0;
    const auto listen = [&] {
        QThread::msleep(Slice);
        peaks = server.Peaks(Slice);
        start = clock.elapsed() - peaks.size() * Slice;
    };
    // Waits for what the recording must come to hold; a slow (sanitized, busy) program gets a minute.
    const auto until = [&](const std::function<bool()>& done) {
        const QDeadlineTimer deadline(60000);
        do
            listen();
        while (!done() && !deadline.hasExpired());
        return done();
    };
    const auto loudSince = [&](qint64 moment) {
        return LoudestBetween(peaks, moment - start, clock.elapsed() - start, Slice) > 0.1;
    };
    const auto quietForTwoSeconds = [&] {
        return LoudestBetween(peaks, peaks.size() * Slice - 2000, peaks.size() * Slice, Slice) < 0.01;
    };

    // A while of refreshes with nobody coming or going.
    QThread::msleep(11000);
    ASSERT_TRUE(until([&] { return api.Requests().size() >= 2; })) << "the program never asked";
    const qint64 online = clock.elapsed();
    api.SetPeople({TFakePerson::Named(1, true)});
    EXPECT_TRUE(until([&] { return loudSince(online); })) << "the online sound was not heard";
    ASSERT_TRUE(until(quietForTwoSeconds)) << "the online sound never ended";
    const qint64 offline = clock.elapsed();
    api.SetPeople({TFakePerson::Named(1, false)});
    EXPECT_TRUE(until([&] { return loudSince(offline); })) << "the offline sound was not heard";
    EXPECT_LT(LoudestBetween(peaks, 0, online - start, Slice), 0.01) << "a sound before anyone came or went";
}
