// The demo: a simulated VK service on this machine in which twenty people come and go, and the
// program run against it from a folder of its own. Closing the program ends the demo.
//   peerglow_demo PROGRAM DEMO_DIR [--live]
// With --live the service speaks today's JSON API, and the account signs in with VK ID.

#include "fakes/FakeOAuthSite.h"
#include "fakes/FakeVkApi.h"
#include "fakes/FakeVkId.h"
#include "fakes/TestCertificates.h"
#include "fakes/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>
#include <cstdio>

namespace {
const char* const Names[][2] = {
    {"Мария", "Козлова"},   {"Олег", "Смирнов"},   {"Анна", "Иванова"},     {"Дмитрий", "Волков"},
    {"Екатерина", "Орлова"}, {"Иван", "Соколов"},   {"Ольга", "Лебедева"},   {"Сергей", "Новиков"},
    {"Татьяна", "Морозова"}, {"Алексей", "Павлов"}, {"Наталья", "Фёдорова"}, {"Михаил", "Егоров"},
    {"Юлия", "Николаева"},  {"Андрей", "Зайцев"},   {"Елена", "Васильева"},  {"Павел", "Семёнов"},
    {"Ирина", "Голубева"},  {"Никита", "Виноградов"}, {"Светлана", "Богданова"}, {"Артём", "Кузнецов"},
};
constexpr int People = 20;
constexpr int FirstUid = 1001;

TFakePerson DemoAccount()
{
    TFakePerson account;
    account.Uid = 1;
    account.FirstName = QStringLiteral("Демо");
    account.LastName = QStringLiteral("Аккаунт");
    return account;
}

// A face of a colour of its own with the person's initials.
QByteArray Picture(int index)
{
    QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromHsv(index * 360 / People, 110, 210));
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter,
                     QString::fromUtf8(Names[index][0]).left(1) + QString::fromUtf8(Names[index][1]).left(1));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The program in a folder of its own: bin/ with its sounds, UserData/ with the list and settings.
bool PrepareFolder(const QString& program, const QString& dir, const QString& deployment)
{
    QDir(dir + "/bin").removeRecursively();
    QDir().mkpath(dir + "/bin/audio");
    const QString programDir = QFileInfo(program).absolutePath();
    for (const char* sound : {"online.mp3", "offline.mp3"})
        QFile::copy(programDir + "/audio/" + sound, dir + "/bin/audio/" + sound);
    if (!QFile::copy(program, dir + "/bin/peerglow")
        || !QFile::copy(programDir + "/peerglow-login", dir + "/bin/peerglow-login"))
        return false;
    QString settings = "[General]\nAutoLoad=0\nUpdateInterval=3\nDisableUpdates=1\nShowOfflineNotifications=1\n"
                       "MinimizeOnClose=0\n[Deployment]\nCAFile=" + TTestCertificates::Shared().CAFile() + "\n" + deployment;
    if (!WriteTestFile(dir + "/UserData/Settings.ini", settings.toUtf8()))
        return false;
    for (int i = 0; i < People; ++i) {
        const int uid = FirstUid + i;
        const QString person = QString("[User]\nProfileID=%1\nPageID=id%1\nName=%2 %3\n")
                                   .arg(uid).arg(QString::fromUtf8(Names[i][0]), QString::fromUtf8(Names[i][1]));
        WriteTestFile(QString("%1/UserData/Users/%2.ini").arg(dir).arg(uid), person.toUtf8());
    }
    return true;
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // the service draws its pictures without a screen
    QGuiApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: peerglow_demo PROGRAM DEMO_DIR [--live]\n");
        return 2;
    }
    const bool live = argc > 3 && QByteArray(argv[3]) == "--live";
    const QString program = QString::fromLocal8Bit(argv[1]);
    const QString dir = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();

    TFakeVkApi api;
    std::vector<TFakePerson> people;
    for (int i = 0; i < People; ++i) {
        TFakePerson person;
        person.Uid = FirstUid + i;
        person.FirstName = QString::fromUtf8(Names[i][0]);
        person.LastName = QString::fromUtf8(Names[i][1]);
        const std::string photo = "/photos/" + std::to_string(person.Uid) + ".png";
        api.SetPicture(photo, Picture(i));
        person.Photo50 = api.Url(photo);
        person.Online = i % 3 == 0;
        person.LastSeen = QDateTime::currentSecsSinceEpoch() - 600 * (i + 1);
        person.Platform = 1 + i % 7;
        if (i % 5 == 4) // some hide when they were last seen
            person.SeenStatus = i % 2 ? "recently" : "last_week";
        people.push_back(person);
    }
    api.SetPeople(people);
    // "Подключить аккаунт..." logs in on a fake login page as a demo account.
    TFakeOAuthSite oauth;
    oauth.SetRedirectFragment(TFakeOAuthSite::Granted(std::to_string(DemoAccount().Uid), "demo", "demo"));
    TFakeVkId vkId(DemoAccount().Uid);
    people.push_back(DemoAccount()); // known to the service, not on the list
    api.SetPeople(people);
    QString deployment = "ApiHost=" + api.HostPort() + "\nSiteHost=" + api.HostPort() + "\nOAuthHost=" + oauth.HostPort()
        + "\n";
    if (live) {
        QStringList tokens {"demo-key"};
        for (int n = 1; n < 100; ++n)
            tokens << "access-" + QString::number(n);
        api.SetLiveTokens(tokens);
        deployment += QString("ApiVersion=%1\nServiceKey=demo-key\nIdHost=%2\nAppID=%3\nRedirectUri=https://peerglow.invalid/demo\n")
                          .arg(TFakeVkApi::LiveVersion, vkId.HostPort(), TFakeVkId::AppID);
    }
    if (!PrepareFolder(program, dir, deployment)) {
        std::fprintf(stderr, "peerglow_demo: cannot prepare %s\n", qPrintable(dir));
        return 1;
    }

    // Every few seconds one to three people come or go, some of them from a phone.
    QTimer changes;
    QObject::connect(&changes, &QTimer::timeout, [&] {
        auto* random = QRandomGenerator::global();
        for (int n = int(random->bounded(1, 4)); n > 0; --n) {
            TFakePerson& person = people[size_t(random->bounded(People))];
            person.Online = !person.Online;
            person.OnlineMobile = person.Online && random->bounded(3) == 0;
            if (!person.Online)
                person.LastSeen = QDateTime::currentSecsSinceEpoch();
        }
        api.SetPeople(people);
    });
    changes.start(5000);

    QProcess peerglow;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QDir().mkpath(dir + "/run");
    QFile::setPermissions(dir + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert("XDG_RUNTIME_DIR", dir + "/run"); // never taken for a real instance's second start
    environment.remove("QT_QPA_PLATFORM");
    peerglow.setProcessEnvironment(environment);
    peerglow.setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(&peerglow, &QProcess::finished, &application, &QCoreApplication::quit);
    QObject::connect(&peerglow, &QProcess::errorOccurred, &application, [&](QProcess::ProcessError) {
        std::fprintf(stderr, "peerglow_demo: the program did not start\n");
        application.exit(1);
    });
    peerglow.start(dir + "/bin/peerglow", {});
    return application.exec();
}
