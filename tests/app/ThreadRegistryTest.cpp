/*
 * Tests TThreadManager, a registry of TManagedThread workers, and how it cuts them off at exit.
 * TTestWorker runs a lambda as its work, deletes itself when it ends and bumps a shared atomic
 * counter in its destructor, so a test waits on that counter instead of joining threads. The
 * fixture counts every worker it creates, and TearDown spins the Qt event loop until as many have
 * been destroyed and the registry is empty. This keeps a worker from outliving the locals its
 * lambda captured. SpinUntil processes events while it waits, because Synchronize handlers run on
 * the main thread.
 */
#include "app/ProgramObjects.h"
#include "base/ManagedThreads.h"
#include "vk/VKStoredUser.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
// A registered worker running a given body; it frees itself and counts its destruction.
class TTestWorker : public TManagedThread {
public:
    // The counter is held by reference, so it must outlive the worker; each test keeps it in the
    // fixture or on its stack and waits on it before returning.
    TTestWorker(TThreadManager* manager, std::function<void(TTestWorker&)> body, std::atomic<int>& destroyed)
        : TManagedThread(manager), FBody(std::move(body)), FDestroyed(destroyed)
    {
        // Free-on-terminate makes the worker delete itself when done, so the tests never delete
        // one and only read the counter afterwards.
        SetFreeOnTerminate(true);
    }
    ~TTestWorker() override { ++FDestroyed; }

protected:
    void DoExecute() override { FBody(*this); }

private:
    std::function<void(TTestWorker&)> FBody;
    std::atomic<int>& FDestroyed;
};

bool SpinUntil(const std::function<bool()>& done, int ms = 5000)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The condition is checked once more after the deadline, so a state reached just at expiry
    // still counts.
    return done();
}

void SleepUntilTerminated(TTestWorker& self)
{
    // Polls every 2 ms; this is how a worker honours Terminate, unlike the bodies that ignore it.
    while (!self.Terminated())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

class ThreadRegistryTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Every worker of a test has freed itself before the next begins.
        EXPECT_TRUE(SpinUntil([&] { return FDestroyed == FStarted && FRegistry.Count() == 0; }));
    }
    // With run false the worker is registered but not started, for tests that inspect it first or
    // never start it; it is still counted, so TearDown waits for it to free itself.
    TTestWorker* Start(std::function<void(TTestWorker&)> body, bool run = true)
    {
        auto* worker = new TTestWorker(&FRegistry, std::move(body), FDestroyed);
        ++FStarted;
        if (run)
            worker->Start();
        return worker;
    }

    TThreadManager FRegistry;
    std::atomic<int> FDestroyed {0};
    // Only touched on the main thread, so unlike FDestroyed it needs no atomic.
    int FStarted = 0;
};
}

TEST_F(ThreadRegistryTest, KillAllOnEmptyRegistryReturnsAtOnce)
{
    QElapsedTimer timer;
    timer.start();
    // Nothing is registered, so there is nothing to wait for whatever the timeout.
    FRegistry.KillAll(5000);
    EXPECT_LT(timer.elapsed(), 2500); // well short of the 5 s it may wait
}

TEST_F(ThreadRegistryTest, KillAllWithoutWaitingNeverWaits)
{
    std::atomic<bool> release {false};
    Start([&](TTestWorker&) {
        while (!release) // ignores Terminate, like a transfer that has not noticed yet
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    QElapsedTimer timer;
    timer.start();
    // A timeout of 0 cuts the worker off without waiting; the registry is emptied at once although
    // the worker still runs.
    FRegistry.KillAll(0);
    EXPECT_LT(timer.elapsed(), 2500); // a wait would never end: the worker ignores the cut
    EXPECT_EQ(FRegistry.Count(), 0);
    // The worker keeps running after KillAll; only here does its loop end so it can free itself.
    release = true;
    EXPECT_TRUE(SpinUntil([&] { return FDestroyed == 1; })); // before release goes out of scope
}

TEST_F(ThreadRegistryTest, KillAllWaitsForTheFirstToEndOnly)
{
    // This worker ends by itself after 100 ms, while the second only ends once terminated.
    Start([](TTestWorker&) { std::this_thread::sleep_for(std::chrono::milliseconds(100)); });
    Start(SleepUntilTerminated);
    QElapsedTimer timer;
    timer.start();
    // KillAll must return well before its 10 s timeout, once the first worker has ended, and leave
    // the registry empty.
    FRegistry.KillAll(10000);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(FRegistry.Count(), 0);
}

TEST_F(ThreadRegistryTest, WorkerThatEndedBeforeIsNotTouched)
{
    // An empty body, so the worker ends and frees itself right away.
    Start([](TTestWorker&) {});
    // Its own destructor has run and it has left the registry.
    ASSERT_TRUE(SpinUntil([&] { return FDestroyed == 1 && FRegistry.Count() == 0; }));
    // KillAll must not reach a worker that has already deleted itself and left the registry.
    FRegistry.KillAll(0);
}

TEST_F(ThreadRegistryTest, TerminateAllLeavesEntriesRegistered)
{
    // Neither worker is started, so their Terminated flags and stamps change only through the
    // registry.
    TTestWorker* first = Start(SleepUntilTerminated, false);
    TTestWorker* second = Start(SleepUntilTerminated, false);
    EXPECT_FALSE(first->TerminateTime().isValid());
    // TerminateAll only flags each worker and stamps its TerminateTime; it removes none.
    FRegistry.TerminateAll();
    EXPECT_EQ(FRegistry.Count(), 2);
    // GetThread and Threads both index in registration order; an index past the end throws
    // std::out_of_range.
    EXPECT_EQ(FRegistry.GetThread(0), first);
    EXPECT_EQ(FRegistry.Threads(1), second);
    EXPECT_TRUE(first->Terminated());
    EXPECT_TRUE(second->TerminateTime().isValid());
    EXPECT_THROW(FRegistry.GetThread(2), std::out_of_range);
    // Never started: killing them still lets them free themselves, without running their work.
    FRegistry.KillAll(0);
    EXPECT_EQ(FRegistry.Count(), 0);
}

TEST_F(ThreadRegistryTest, StampsAreSetAroundTheWorkEvenWhenItRaises)
{
    std::atomic<bool> checked {false};
    // Created unstarted, so ThreadManager can be read before the worker could free itself.
    TTestWorker* worker = Start([&](TTestWorker& self) {
        EXPECT_TRUE(self.ExecuteStartTime().isValid());
        EXPECT_FALSE(self.ExecuteEndTime().isValid());
        // CreateTime is read on the main thread through Synchronize and must be no later than the
        // start of the work.
        self.Synchronize([&] {
            EXPECT_TRUE(self.CreateTime().isValid());
            EXPECT_LE(self.CreateTime(), self.ExecuteStartTime());
            checked = true;
        });
        // The exception escapes the work, yet the worker must still free itself, as the wait on
        // the counter shows.
        throw std::runtime_error("work failed");
    }, false);
    EXPECT_EQ(worker->ThreadManager(), &FRegistry);
    worker->Start();
    EXPECT_TRUE(SpinUntil([&] { return FDestroyed == 1; }));
    EXPECT_TRUE(checked);
}

TEST_F(ThreadRegistryTest, SynchronizeRunsOnTheMainThreadAndRaisesInTheWorker)
{
    const auto mainThread = std::this_thread::get_id();
    std::atomic<bool> ranOnMain {false};
    std::atomic<bool> caught {false};
    Start([&](TTestWorker& self) {
        // The comparison runs inside the handler, so it records which thread the handler ran on.
        self.Synchronize([&] { ranOnMain = std::this_thread::get_id() == mainThread; });
        try {
            // An exception thrown by the handler on the main thread comes back out of Synchronize
            // in the worker, with its message intact.
            self.Synchronize([] { throw std::runtime_error("from the handler"); });
        } catch (const std::runtime_error& error) {
            caught = std::string(error.what()) == "from the handler";
        }
    });
    EXPECT_TRUE(SpinUntil([&] { return FDestroyed == 1; }));
    EXPECT_TRUE(ranOnMain);
    EXPECT_TRUE(caught);
}

TEST_F(ThreadRegistryTest, KilledWorkerWaitingInSynchronizeDeliversNothing)
{
    std::atomic<bool> waiting {false};
    std::atomic<bool> delivered {false};
    std::atomic<bool> returned {false};
    // The worker announces that it is about to wait, then blocks in Synchronize, since the main
    // thread runs no events before KillAll.
    Start([&](TTestWorker& self) {
        waiting = true;
        self.Synchronize([&] { delivered = true; });
        returned = true;
        self.Synchronize([&] { delivered = true; });
    });
    while (!waiting) // no events processed here: the main thread is "busy exiting"
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The extra 20 ms lets the worker get from setting waiting into the Synchronize call itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QElapsedTimer timer;
    timer.start();
    FRegistry.TerminateAll();
    // After the cut, the pending Synchronize must return without running its handler and the next
    // one must not run it either, so delivered stays false.
    FRegistry.KillAll(0);
    EXPECT_LT(timer.elapsed(), 2500); // a wait would never end: nothing runs the delivery
    EXPECT_TRUE(SpinUntil([&] { return FDestroyed == 1; }));
    EXPECT_TRUE(returned);
    EXPECT_FALSE(delivered);
}

TEST(ThreadRegistry, DestroyingTheRegistryLeavesItsWorkersRunning)
{
    std::atomic<int> destroyed {0};
    std::atomic<bool> release {false};
    std::atomic<bool> finished {false};
    {
        // The registry dies while its worker still runs; the worker must carry on and free itself
        // on its own.
        TThreadManager registry;
        auto* worker = new TTestWorker(&registry, [&](TTestWorker&) {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            finished = true;
        }, destroyed);
        worker->Start();
    }
    // Released only after the registry is gone, so the worker finishes without one.
    release = true;
    EXPECT_TRUE(SpinUntil([&] { return destroyed == 1; }));
    EXPECT_TRUE(finished);
}

// At exit the window cuts its workers off; one may still hold the last reference to a person,
// whose end counts it out of the instance counter.
TEST(ProgramObjectsEnd, WaitsForCutOffWorkersBeforeTheObjectsGo)
{
    auto objects = std::make_unique<TProgramObjects>();
    std::atomic<int> destroyed {0};
    auto person = std::make_shared<TVKStoredUser>(PeopleFolders());
    person->SetProfileID(5);
    // The lambda holds a copy of the shared pointer, so after person.reset() the worker holds the
    // last reference.
    auto* worker = new TTestWorker(
        ThreadManager,
        [person](TTestWorker& self) {
            SleepUntilTerminated(self);
            // The worker lives on for 150 ms after the cut, so the counter reads 1 right after the
            // reset below only if the objects' end waited for it.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        },
        destroyed);
    person.reset();
    worker->Start();
    ThreadManager->TerminateAll();
    ThreadManager->KillAll(0);
    // Destroying the objects must wait for the cut-off worker, whose end drops the last reference
    // to the person.
    objects.reset();
    EXPECT_EQ(destroyed, 1);
}
