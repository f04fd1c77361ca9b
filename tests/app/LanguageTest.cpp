#include "ProgramProcess.h"

#include "fakes/FakeNotificationServer.h"
#include "fakes/FakeVkApi.h"
#include "fakes/TestCertificates.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

namespace {
bool Spin(const std::function<bool()>& done, int ms = 30000)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The notice the program gives when the one person on its list comes online, the program started
// with the system's language variables and the setting given.
QString NoticeIn(const QProcessEnvironment& system, const QString& setting)
{
    TPrivateSessionBus bus;
    TFakeNotificationServer server(bus.Address());
    TFakeVkApi api;
    api.SetPeople({TFakePerson::Named(1)});
    TProgramInstall install;
    EXPECT_TRUE(install.StorePerson(1));
    install.WriteSettings(("[General]\nAutoLoad=0\nUpdateInterval=3\nDisableUpdates=1\nLanguage=" + setting
                           + "\n[Deployment]\nApiHost=" + api.HostPort() + "\nCAFile=" + TTestCertificates::Shared().CAFile()
                           + "\n")
                              .toUtf8());
    for (const QString& name : system.keys())
        install.SetVariable(name, system.value(name));
    install.Start();
    // The second request comes once the first answer, offline, is taken.
    if (!Spin([&] { return api.Requests().size() >= 2; }))
        return "no refresh";
    api.SetPeople({TFakePerson::Named(1, true)});
    if (!Spin([&] { return !server.Notices().empty(); }))
        return "no notice";
    return server.Notices().front().Body;
}

QProcessEnvironment System(std::initializer_list<std::pair<QString, QString>> variables)
{
    QProcessEnvironment environment;
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    return environment;
}

const QString English = "Имя1 Фамилия is now online";
const QString Russian = "Имя1 Фамилия теперь онлайн";
}

// What the program does not speak falls back to Russian for the neighbours that read it and to
// English for the others.
TEST(LanguageTest, TheSystemsLanguageChooses)
{
    struct Case { QProcessEnvironment system; QString notice; };
    const Case cases[] = {
        {System({{"LANG", "en_US.UTF-8"}}), English},
        {System({{"LANG", "ru_RU.UTF-8"}}), Russian},
        {System({{"LANG", "uk_UA.UTF-8"}}), Russian},
        {System({{"LANG", "C"}}), Russian},
        {System({{"LANG", "de_DE.UTF-8"}}), English},
        {System({{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "de:ru"}}), Russian},
        {System({{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}), English},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NoticeIn(c.system, ""), c.notice) << c.system.toStringList().join(' ').toStdString();
}

TEST(LanguageTest, TheSettingOverridesTheSystem)
{
    EXPECT_EQ(NoticeIn(System({{"LANG", "ru_RU.UTF-8"}}), "en"), English);
    EXPECT_EQ(NoticeIn(System({{"LANG", "en_US.UTF-8"}}), "ru"), Russian);
}
