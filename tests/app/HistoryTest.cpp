/*
 * Exercises the online-history store and the recorder above it by feeding presence samples at
 * chosen refresh times, then reading back each person's sessions as (start, end, mobile) spans.
 * Most tests drive THistoryStore directly. Two go through TOnlineHistory with a retention of two,
 * and the last runs the real program against a fake API and kills it. Reopening a store on the
 * same path between steps checks what reached the file, not only what was held in memory.
 */
#include "ProgramProcess.h"

#include "app/HistoryStore.h"
#include "app/OnlineHistory.h"
#include "fakes/FakeVkApi.h"
#include "fakes/TestCertificates.h"
#include "vk/VKUsers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {
// Builds one person's sample for one refresh. Mobile and the last-seen time default to false and
// zero, and the fourth field is always zero here.
TPresenceSample Seen(qint64 id, bool online, bool mobile = false, qint64 lastSeen = 0)
{
    return {id, online, mobile, 0, lastSeen};
}

using TSpans = std::vector<std::tuple<qint64, qint64, bool>>;
// Flattens every stored session of one person into comparable tuples, in the order Sessions
// returns them, so a whole history can be checked with one EXPECT_EQ.
TSpans Spans(const THistoryStore& store, qint64 id)
{
    TSpans spans;
    for (const TOnlineSession& s : store.Sessions(id, 0))
        spans.emplace_back(s.Start, s.End, s.Mobile);
    return spans;
}
}

TEST(History, SessionsGoOnWhileOnlineAndEndWhenLastSeen)
{
    QTemporaryDir dir;
    THistoryStore store(dir.path() + "/h.sqlite");
    store.Record({Seen(1, true), Seen(2, false)}, 1000);
    store.Record({Seen(1, true), Seen(2, true, true)}, 1010);
    // Person 1 goes offline with a last-seen of 1015, earlier than this refresh, so the session
    // ends at 1015. Person 2 switching from mobile closes the mobile span at 1020 and opens a new
    // one at the same time.
    store.Record({Seen(1, false, false, 1015), Seen(2, true, false)}, 1020); // 2 now from a computer
    // With a last-seen of zero, the end falls back to the last refresh that saw person 2 online,
    // 1020, which gives the zero-length second span.
    store.Record({Seen(1, false, false, 1015), Seen(2, false, false, 0)}, 1030);
    EXPECT_EQ(Spans(store, 1), TSpans({{1000, 1015, false}}));
    EXPECT_EQ(Spans(store, 2), TSpans({{1010, 1020, true}, {1020, 1020, false}}));

    // A last-seen time the service gives beyond the next refresh is not believed.
    store.Record({Seen(3, true)}, 2000);
    // 9999 lies past this refresh at 2010, so the session is cut at 2010 instead.
    store.Record({Seen(3, false, false, 9999)}, 2010);
    EXPECT_EQ(Spans(store, 3), TSpans({{2000, 2010, false}}));
}

TEST(History, SessionOpenAtExitEndsAtTheLastRefreshThatSawIt)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/h.sqlite";
    {
        THistoryStore run(path);
        run.Record({Seen(1, true)}, 5000);
        run.Record({Seen(1, true)}, 5010);
    } // the program ends with the person online
    THistoryStore next(path);
    // The gap from 5010 to 9000 is not bridged: the session left open by the earlier run stays
    // closed at 5010.
    next.Record({Seen(1, true)}, 9000); // still online at the next start: a new session
    EXPECT_EQ(Spans(next, 1), TSpans({{5000, 5010, false}, {9000, 9000, false}}));
}

TEST(History, RetentionDropsOldSessionsAndForgettingDropsAPerson)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/h.sqlite";
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 t = now.toSecsSinceEpoch();
    {
        THistoryStore old(path);
        // Both people get a 60-second session three days back and one more starting an hour back;
        // that last one ends at t - 3600, the last refresh that saw it.
        old.Record({Seen(1, true), Seen(2, true)}, t - 3 * 86400);
        old.Record({Seen(1, false), Seen(2, false)}, t - 3 * 86400 + 60);
        old.Record({Seen(1, true), Seen(2, true)}, t - 3600);
    }
    TOnlineHistory history(path, 2);
    TVKUsers none;
    // Nobody is listed, so this refresh adds no samples; the test relies on the retention and
    // Forget reaching the file by the Flush below.
    history.Record(none, now);
    history.Forget(2);
    history.Flush();
    THistoryStore store(path);
    EXPECT_EQ(Spans(store, 1).size(), 1u); // only what ended within two days
    EXPECT_EQ(Spans(store, 2).size(), 0u);
}

// A folder not there at the first refresh (or any other failure to open) costs only the
// refreshes until it can be opened.
TEST(History, OpenedAtALaterRefreshWhenTheFirstCouldNotOpenIt)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/later/h.sqlite";
    auto person = std::make_shared<TVKUser>();
    person->SetProfileID(1);
    person->SetOnline(true);
    TVKUsers users;
    users.Add(person);
    TOnlineHistory history(path, 2);
    // The folder of path does not exist yet, so this sample is expected to be lost rather than
    // kept for later.
    history.Record(users, QDateTime::fromSecsSinceEpoch(5000));
    history.Flush();
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/later"));
    history.Record(users, QDateTime::fromSecsSinceEpoch(5010));
    history.Flush();
    // Only the second refresh's sample is expected, as a session of zero length at 5010.
    EXPECT_EQ(Spans(THistoryStore(path), 1), TSpans({{5010, 5010, false}}));
}

// The real program, killed while someone is online: what it wrote stays, up to its last refresh.
TEST(History, KilledProgramLeavesTheSessionUpToItsLastRefresh)
{
    TFakeVkApi api;
    TFakePerson person = TFakePerson::Named(7, true);
    api.SetPeople({person});
    TProgramInstall install;
    ASSERT_TRUE(install.StorePerson(7));
    install.WriteSettings(("[General]\nAutoLoad=0\nUpdateInterval=3\nAudioNotification=0\nDisableUpdates=1\n"
                           "[Deployment]\nApiHost=" + api.HostPort() + "\nCAFile=" +
                           TTestCertificates::Shared().CAFile() + "\n").toUtf8());
    const QString path = install.Root() + "/UserData/History.sqlite";
    QProcess& program = install.Start({"-hidden"});
    // The store may not exist or be openable while the program starts up; any exception counts as
    // no sessions yet.
    const auto sessions = [&] {
        try {
            return THistoryStore(path).Sessions(7, 0);
        } catch (...) {
            return TOnlineSessions();
        }
    };
    QElapsedTimer timer;
    timer.start();
    // Polls every 200 ms, for up to 20 s, until the first session spans at least 3 seconds (one
    // UpdateInterval), so that at least two refreshes have been written.
    while (timer.elapsed() < 20000 && (sessions().empty() || sessions()[0].End < sessions()[0].Start + 3))
        QThread::msleep(200);
    ::kill(pid_t(program.processId()), SIGKILL);
    ASSERT_TRUE(program.waitForFinished(5000));
    const TOnlineSessions kept = sessions();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_GE(kept[0].End, kept[0].Start + 3);
    // The end can be no later than the moment of checking, since it comes from a refresh the
    // killed program made.
    EXPECT_LE(kept[0].End, QDateTime::currentSecsSinceEpoch());
}
