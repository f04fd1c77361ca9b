#include "base/Thread.h"
#include "support/ProgramLanguage.h"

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
    // The tests read the program's own texts, Russian, with Qt's messages as Qt writes them; the
    // programs they start choose theirs as on a system with no language chosen, whatever the
    // machine's. A test that wants another language says so.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        qunsetenv(name);
    qputenv("LANG", "C.UTF-8");
    QApplication application(argc, argv);
    InstallLanguage(QStringLiteral("ru"), TQtOwnTexts::AsWritten);
    InstallMainThreadDispatcher();
    const int result = RUN_ALL_TESTS();
    RemoveMainThreadDispatcher();
    return result;
}
