// The whole program as a user runs it, against the floor of any program that does its job, built
// here and measured in the same interleaved run. Needs a display (Xvfb) and a session bus:
//   dbus-run-session -- xvfb-run -a process_bench [PROGRAM]   PROGRAM: the one built beside it
// The floor ("process_bench --floor SOCKET URL CAFILE") is a Qt Widgets window with a list of
// 999 names, a tray icon with a count drawn in it, and one HTTPS GET of the same users.get every
// 3 s through Qt Network. Both run against the fake VK API on loopback, 999 people, a third
// online; the program has the people's cached pictures. Start-up is the median of many short
// starts; resident size, libraries and CPU per refresh come from a few long runs.
#include "ResidentSize.h"

#include "fakes/FakeVkApi.h"
#include "fakes/TestCertificates.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QLocalServer>
#include <QLocalSocket>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <unistd.h>
#include <vector>

namespace {
constexpr int People = 999;
constexpr int StartRuns = 15; // start-ups are short and spread widely on a shared machine
constexpr int Runs = 3;
constexpr int AfterStartMs = 1500;
constexpr int TickMs = 3000;
constexpr int SettleMs = 10000; // a few refreshes before the resident size is read
constexpr int SteadyTicks = 10; // CPU is counted over this many refreshes after that

QIcon CountIcon(int count)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkBlue);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(count));
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

int RunFloor(char** argv)
{
    int argc = 1;
    char name[] = "floor";
    char* args[] = {name, nullptr};
    QApplication application(argc, args);
    QListWidget list;
    for (int id = 1; id <= People; ++id)
        list.addItem(QStringLiteral("Человек %1").arg(id));
    list.resize(280, 374);
    list.show();
    QSystemTrayIcon tray(CountIcon(0));
    tray.show();
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QString::fromLocal8Bit(argv[3])));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromPath(QString::fromLocal8Bit(argv[4])));
    request.setSslConfiguration(tls);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        QNetworkReply* reply = network.get(request);
        QObject::connect(reply, &QNetworkReply::finished, [&tray, reply] {
            tray.setIcon(CountIcon(int(reply->readAll().count("<online>1</online>"))));
            reply->deleteLater();
        });
    });
    tick.start(TickMs);
    QLocalServer server;
    server.listen(QString::fromLocal8Bit(argv[2]));
    return application.exec();
}

QString UsersGetUrl(const TFakeVkApi& api)
{
    QStringList ids;
    for (int id = 1; id <= People; ++id)
        ids << QString("id%1").arg(id);
    return api.Url("/method/users.get.xml?uids=" + ids.join(',').toStdString()
                   + "&fields=online,photo_50,screen_name,last_seen,online_mobile");
}

// A copy of the program beside 999 stored people with cached pictures.
struct TInstall {
    QTemporaryDir Dir;

    TInstall(const QString& program, const TFakeVkApi& api)
    {
        QDir().mkpath(Dir.path() + "/bin");
        QDir().mkpath(Dir.path() + "/run");
        QFile::setPermissions(Dir.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::copy(program, Dir.path() + "/bin/peerglow");
        QFile::copy(QFileInfo(program).path() + "/peerglow-sound.so", Dir.path() + "/bin/peerglow-sound.so");
        const QString data = Dir.path() + "/UserData/";
        QDir().mkpath(data + "Users");
        QDir().mkpath(data + "Avatars");
        QFile settings(data + "Settings.ini");
        settings.open(QIODevice::WriteOnly);
        settings.write(("[General]\nAutoLoad=0\nUpdateInterval=3\nDisableUpdates=1\nShowNotifications=0\n"
                        "[Deployment]\nApiHost=" + api.HostPort() + "\nCAFile=" + TTestCertificates::Shared().CAFile() + "\n")
                           .toUtf8());
        QImage picture(50, 50, QImage::Format_RGB32);
        for (int id = 1; id <= People; ++id) {
            QFile person(data + QString("Users/%1.ini").arg(id));
            person.open(QIODevice::WriteOnly);
            person.write(QString("[User]\nUrl=http://vk.com/id%1\nName=Человек %1\nProfileID=%1\nPageID=id%1\n"
                                 "AvatarUrl=%2\nLastOnline=05.08.2026 14:03:07\n")
                             .arg(id)
                             .arg(api.Url("/photos/" + std::to_string(id) + ".png"))
                             .toUtf8());
            picture.fill(QColor::fromHsv(id % 360, 200, 200));
            picture.save(data + QString("Avatars/%1.png").arg(id));
        }
    }
    QString RuntimeDir() const { return Dir.path() + "/run"; }
};

bool Listening(const QString& socket)
{
    QLocalSocket probe;
    probe.connectToServer(socket);
    return probe.waitForConnected(5);
}

// User and system time of a process so far, in milliseconds.
double CpuMs(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    stat.open(QIODevice::ReadOnly);
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// How many shared libraries the process has mapped.
int Libraries(qint64 pid)
{
    QFile maps(QString("/proc/%1/maps").arg(pid));
    maps.open(QIODevice::ReadOnly);
    std::set<QByteArray> files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.contains(".so"))
            files.insert(line.mid(slash));
    }
    return int(files.size());
}

struct TRun {
    long ResidentKb;
    int Libraries;
    double CpuPerTickMs;
};

// Started and measured until it listens for messages, which it does once its window is up.
struct TStarted {
    QProcess Process;
    double StartMs = 0;

    TStarted(const QString& program, const QStringList& arguments, const QString& socket,
             const QProcessEnvironment& environment)
    {
        Process.setProcessEnvironment(environment);
        Process.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        Process.start(program, arguments);
        while (!Listening(socket) && timer.elapsed() < 20000)
            QThread::usleep(500);
        StartMs = double(timer.nsecsElapsed()) / 1e6;
    }
    void Stop(const QString& socket)
    {
        Process.kill();
        Process.waitForFinished();
        QFile::remove(socket);
        QThread::msleep(500); // what the ended process leaves to tidy up is not the next one's start
    }
};

double StartOnce(const QString& program, const QStringList& arguments, const QString& socket,
                 const QProcessEnvironment& environment)
{
    TStarted started(program, arguments, socket, environment);
    QThread::msleep(AfterStartMs);
    started.Stop(socket);
    return started.StartMs;
}

// Its resident size and libraries after a few refreshes; its CPU over the steady refreshes that follow.
TRun Measure(const QString& program, const QStringList& arguments, const QString& socket,
             const QProcessEnvironment& environment)
{
    TStarted started(program, arguments, socket, environment);
    const qint64 pid = started.Process.processId();
    TRun run {0, 0, 0};
    QThread::msleep(SettleMs);
    run.ResidentKb = ResidentKb(QString::number(pid));
    run.Libraries = Libraries(pid);
    const double cpuBefore = CpuMs(pid);
    QThread::msleep(SteadyTicks * TickMs);
    run.CpuPerTickMs = (CpuMs(pid) - cpuBefore) / SteadyTicks;
    started.Stop(socket);
    return run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct TMedians {
    double StartMs, ResidentKb, Libraries, CpuPerTickMs;
};

// What is measured of one of the two, and how it is started.
struct TSubject {
    const char* Name;
    QString Program;
    QStringList Arguments;
    QString Socket;
    std::vector<double> Starts;
    std::vector<TRun> Runs;
};

TMedians Report(const TSubject& subject)
{
    std::vector<double> memory, libraries, cpu;
    for (const TRun& run : subject.Runs) {
        memory.push_back(double(run.ResidentKb));
        libraries.push_back(run.Libraries);
        cpu.push_back(run.CpuPerTickMs);
    }
    const TMedians m {Median(subject.Starts), Median(memory), Median(libraries), Median(cpu)};
    std::printf("%-8s start-up %7.1f ms   resident %7.0f KB   libraries %4.0f   CPU per refresh %6.1f ms\n", subject.Name,
                m.StartMs, m.ResidentKb, m.Libraries, m.CpuPerTickMs);
    std::printf("         start-ups:");
    for (double start : subject.Starts)
        std::printf(" %.0f", start);
    std::printf(" ms\n         long runs:");
    for (const TRun& run : subject.Runs)
        std::printf("  %ld KB %.0f ms", run.ResidentKb, run.CpuPerTickMs);
    std::printf("\n");
    return m;
}
}

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--floor") == 0)
        return RunFloor(argv);
    // Connected to the display for the whole run: an X server resets itself, compiling its keymap
    // again, whenever its last client leaves, and that work would land on the next start measured.
    QGuiApplication application(argc, argv);
    const QString program = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(PEERGLOW_BINARY);
    TFakeVkApi api;
    std::vector<TFakePerson> people;
    for (int id = 1; id <= People; ++id)
        people.push_back(TFakePerson::Named(id, id % 3 == 0));
    api.SetPeople(people);
    TInstall install(program, api);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", install.RuntimeDir());
    environment.insert("HOME", install.Dir.path());
    const QString floorSocket = install.RuntimeDir() + "/floor.socket";
    TSubject ours {"program", install.Dir.path() + "/bin/peerglow", {},
                   QString("%1/peerglow-%2.socket").arg(install.RuntimeDir()).arg(getuid()), {}, {}};
    TSubject floor {"floor", QCoreApplication::applicationFilePath(),
                    {"--floor", floorSocket, UsersGetUrl(api), TTestCertificates::Shared().CAFile()}, floorSocket, {}, {}};
    for (int i = 0; i < StartRuns; ++i) // interleaved, so both see the same machine
        for (TSubject* subject : {&ours, &floor})
            subject->Starts.push_back(StartOnce(subject->Program, subject->Arguments, subject->Socket, environment));
    for (int i = 0; i < Runs; ++i)
        for (TSubject* subject : {&ours, &floor})
            subject->Runs.push_back(Measure(subject->Program, subject->Arguments, subject->Socket, environment));
    std::printf("%d people (a third online) with cached pictures, a refresh every %d s; medians of %d start-ups and %d "
                "long runs\n",
                People, TickMs / 1000, StartRuns, Runs);
    const TMedians mine = Report(ours);
    const TMedians base = Report(floor);
    std::printf("ratios   start-up %.2fx   resident %.2fx\n", mine.StartMs / base.StartMs, mine.ResidentKb / base.ResidentKb);
    return 0;
}
