#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(WindowsSingleInstance, OneHolderAtATimeAndTheMutexGoesWithIt)
{
    auto first = std::make_unique<TSingleInstance>();
    ASSERT_TRUE(first->Acquire());
    TSingleInstance second;
    EXPECT_FALSE(second.Acquire());
    first.reset();
    EXPECT_TRUE(second.Acquire());
}

TEST(WindowsSingleInstance, BroadcastMessagesReachTheListeningInstance)
{
    TSingleInstance instance;
    ASSERT_TRUE(instance.Acquire());
    instance.Listen();
    QSignalSpy activated(&instance, &TSingleInstance::ActivateRequested);
    QSignalSpy exiting(&instance, &TSingleInstance::ExitRequested);
    ASSERT_TRUE(TSingleInstance::Send("activate"));
    ASSERT_TRUE(TSingleInstance::Send("exit"));
    EXPECT_FALSE(TSingleInstance::Send("something else"));
    const QDeadlineTimer deadline(10000);
    while ((activated.isEmpty() || exiting.isEmpty()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(activated.size(), 1);
    EXPECT_EQ(exiting.size(), 1);
}
