/*
 * Benchmarks the refresh path against a fake VK API holding 999 people: whole refreshes through
 * the worker thread, and the parse and main-thread apply of one fetched answer in the XML and JSON
 * protocols. TWorld installs the program-wide Settings, InstanceCounter, ThreadManager and
 * AuthInfo and points the deployment at the fake API, and each benchmark builds it before reading
 * the current API access or HTTP options. Workers are awaited by pumping events until
 * ThreadManager counts none. main installs the main-thread dispatcher before any benchmark runs
 * and removes it after shutdown.
 */
#include "app/ProgramObjects.h"
#include "base/ManagedThreads.h"
#include "fakes/FakeVkApi.h"
#include "support/Clock.h"
#include "support/Directories.h"
#include "support/ProgramSettings.h"
#include "vk/AuthInfo.h"
#include "vk/InstanceCounter.h"
#include "vk/RefreshWork.h"
#include "vk/UpdateUsersThread.h"
#include "vk/UsersGet.h"
#include "vk/VKStoredUser.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int People = 999;

// The program-wide objects and a fake API holding 999 people, a third of them online.
struct TWorld {
    QTemporaryDir Dir;
    TFakeVkApi Api;
    TVKUsers List;

    TWorld()
    {
        OverrideUserDataDir(Dir.path());
        Settings = new TProgramSettings(Dir.path() + "/Settings.ini");
        InstanceCounter = new TInstanceCounter;
        ThreadManager = new TThreadManager;
        AuthInfo = new TAuthInfo;
        // Points the API host and CA file at the fake server and its test certificates.
        TDeploymentValues deployment;
        deployment.ApiHost = Api.HostPort();
        deployment.CAFile = TTestCertificates::Shared().CAFile();
        Settings->SetDeployment(deployment);
        std::vector<TFakePerson> people;
        for (int i = 1; i <= People; ++i) {
            TFakePerson person;
            // Uids run 100001 to 100999; 333 people are online (i % 3 == 0) and 166 of them on a
            // phone (i % 6 == 0).
            person.Uid = 100000 + i;
            person.FirstName = QString::fromUtf8("Имя");
            person.LastName = QString::fromUtf8("Фамилия") + QString::number(i);
            person.ScreenName = "user" + QString::number(i);
            person.Online = i % 3 == 0;
            person.OnlineMobile = i % 6 == 0;
            person.LastSeen = 1785938400 + i;
            people.push_back(person);
            // The stored list mirrors the fake people by uid and screen name, with automatic
            // avatar loading off.
            auto user = std::make_shared<TVKStoredUser>(PeopleFolders());
            user->SetProfileID(person.Uid);
            user->SetPageID(person.ScreenName);
            user->SetAutoLoadAvatar(false);
            List.Add(user);
        }
        Api.SetPeople(people);
    }
};

void WaitForWorkers()
{
    // Pumps events in 1 ms slices so work the workers post to the main thread still runs; returns
    // only once no managed thread is left.
    while (ThreadManager->Count() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// Person files written since the moment.
int FilesWrittenSince(const QDateTime& moment)
{
    int written = 0;
    for (const QFileInfo& file : QDir(UsersDir()).entryInfoList(QDir::Files))
        written += file.lastModified() >= moment ? 1 : 0;
    return written;
}

// Request, parse, apply and deliveries, end to end, after a first refresh has stored everyone:
// the refreshes of a program that runs all day, a third of its people online.
void WholeRefresh(benchmark::State& state)
{
    TWorld world;
    // An untimed first refresh stores everyone, so the timed ones see the program's steady state.
    TUpdateUsersThread(world.List, CurrentApiAccess()).Start();
    WaitForWorkers();
    // Without the pause, writes of the first refresh could share a file time with start and be
    // counted.
    QThread::msleep(10); // file times have a resolution: the first refresh's writes are older
    const QDateTime start = QDateTime::currentDateTime();
    for (auto _ : state) {
        TUpdateUsersThread(world.List, CurrentApiAccess()).Start();
        // Waiting is inside the timing, so each iteration covers the deliveries back on the main
        // thread.
        WaitForWorkers();
    }
    state.counters["people"] = People;
    // For example, 40 files newer than start over 20 iterations gives 2.0 per refresh.
    state.counters["files_written_per_refresh"] = double(FilesWrittenSince(start)) / double(state.iterations());
}
BENCHMARK(WholeRefresh)->Unit(benchmark::kMillisecond)->Iterations(20);

// The main thread's part of applying an answer for 999 people, and the parse on the worker, in
// the signed XML protocol or in today's JSON one.
void ParseAndApply(benchmark::State& state, bool live)
{
    TWorld world;
    // The live variant switches to the JSON API version with service key "key", which the fake API
    // is told to accept.
    if (live) {
        TDeploymentValues deployment = Settings->Deployment();
        deployment.ApiVersion = TFakeVkApi::LiveVersion;
        deployment.ServiceKey = "key";
        Settings->SetDeployment(deployment);
        world.Api.SetLiveToken("key");
    }
    QStringList pageIds;
    for (const auto& user : world.List)
        pageIds.append(user->PageID());
    // Fetched once outside the loop: every iteration re-reads the same answer, so no network time
    // is counted.
    const TUsersGet request(CurrentApiAccess(), pageIds);
    const TUsersAnswer answer = request.Fetch(CurrentHttpOptions());
    qint64 applyNs = 0;
    qint64 parseNs = 0;
    for (auto _ : state) {
        QElapsedTimer parse;
        parse.start();
        const std::vector<TUserInfo> people = request.Read(answer, false);
        parseNs += parse.nsecsElapsed();
        benchmark::DoNotOptimize(people.size());
        TRefreshWork work(CurrentHttpOptions());
        QElapsedTimer timer;
        timer.start();
        world.List.ApplyPeople(people, work);
        applyNs += timer.nsecsElapsed();
        // Run falls between the two timed spans, so it counts toward the iteration time but not
        // main_thread_ms.
        work.Run();
        timer.restart();
        work.Finish();
        applyNs += timer.nsecsElapsed();
    }
    // Totals become per-iteration milliseconds: 200,000,000 ns over 20 iterations gives 10 ms.
    state.counters["parse_ms"] = benchmark::Counter(double(parseNs) / 1e6 / double(state.iterations()));
    state.counters["main_thread_ms"] = benchmark::Counter(double(applyNs) / 1e6 / double(state.iterations()));
}
BENCHMARK_CAPTURE(ParseAndApply, xml, false)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(ParseAndApply, json, true)->Unit(benchmark::kMillisecond)->Iterations(20);
}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    InstallMainThreadDispatcher();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveMainThreadDispatcher();
}
