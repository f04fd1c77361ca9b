#include "base/Thread.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Window tests run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests never reach the session of whoever runs them (its password store above all): a test
    // that needs a session bus starts one of its own.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/peerglow-tests-have-no-session-bus");
    QApplication application(argc, argv);
    InstallMainThreadDispatcher();
    const int result = RUN_ALL_TESTS();
    RemoveMainThreadDispatcher();
    return result;
}
