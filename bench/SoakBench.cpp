// A long run of the whole program at the shortest interval, people coming and going and pictures
// changing at every tick, its resident size sampled from outside, and how fast that size still
// rises over the second half of the run:
//   soak_bench [--accelerated] [MINUTES] [PROGRAM]      (QT_QPA_PLATFORM=offscreen is set)
// 30 minutes by default. Accelerated: everyone comes or goes at every tick and a fifth of the
// people change pictures, so what grows per change shows in 10 minutes (the default then).
#include "ResidentSize.h"

#include "fakes/FakeVkApi.h"
#include "fakes/TestCertificates.h"
#include "fakes/TestPictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <vector>

namespace {
constexpr int People = 999;
constexpr int Pictures = 20;
constexpr int TickMs = 3000; // the shortest interval the settings allow

// Every tick a third of the people change state and a fiftieth get a new picture (accelerated:
// everyone changes state and a fifth change pictures).
std::vector<TFakePerson> PeopleAt(int tick, const TFakeHttpsServer& pictures, bool accelerated)
{
    const int stateCycle = accelerated ? 2 : 3;
    const int pictureCycle = accelerated ? 5 : 50;
    std::vector<TFakePerson> people;
    for (int id = 1; id <= People; ++id) {
        TFakePerson person = TFakePerson::Named(id, (id + tick) % stateCycle == 0);
        person.LastSeen = 1785938400 + tick;
        const int picture = (id % pictureCycle == tick % pictureCycle) ? tick : id;
        person.Photo50 = pictures.Url("/p/" + std::to_string(picture % Pictures) + ".png");
        people.push_back(person);
    }
    return people;
}

struct TSample {
    double Minute = 0;
    long ResidentKb = 0;
};

// The least-squares slope of the resident size over the samples of the run's second half, in MB
// an hour: single samples jump with the allocator's free lists.
double SecondHalfSlope(const std::vector<TSample>& samples, double minutes)
{
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const TSample& sample : samples) {
        if (sample.Minute < minutes / 2)
            continue;
        const double mb = sample.ResidentKb / 1024.0;
        n += 1;
        sx += sample.Minute;
        sy += mb;
        sxx += sample.Minute * sample.Minute;
        sxy += sample.Minute * mb;
    }
    const double spread = n * sxx - sx * sx;
    return n < 2 || spread <= 0 ? 0 : 60 * (n * sxy - sx * sy) / spread;
}
}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const bool accelerated = arguments.removeAll(QStringLiteral("--accelerated")) > 0;
    const int minutes = !arguments.isEmpty() ? arguments[0].toInt() : accelerated ? 10 : 30;
    const QString program = arguments.size() > 1 ? arguments[1] : QString(PEERGLOW_BINARY);
    TFakeHttpsServer pictures;
    for (int i = 0; i < Pictures; ++i)
        pictures.On("/p/" + std::to_string(i) + ".png", Answer(200, PngBytes(QColor::fromHsv(i * 360 / Pictures, 200, 200))));
    TFakeVkApi api;
    api.SetPeople(PeopleAt(0, pictures, accelerated));

    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/bin");
    QDir().mkpath(dir.path() + "/run");
    QFile::setPermissions(dir.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::copy(program, dir.path() + "/bin/peerglow");
    QDir().mkpath(dir.path() + "/UserData/Users");
    QFile settings(dir.path() + "/UserData/Settings.ini");
    settings.open(QIODevice::WriteOnly);
    settings.write(("[General]\nAutoLoad=0\nUpdateInterval=3\nAudioNotification=0\nDisableUpdates=1\n[Deployment]\nApiHost="
                    + api.HostPort() + "\nCAFile=" + TTestCertificates::Shared().CAFile() + "\n")
                       .toUtf8());
    settings.close();
    for (int id = 1; id <= People; ++id) {
        QFile person(dir.path() + QString("/UserData/Users/%1.ini").arg(id));
        person.open(QIODevice::WriteOnly);
        person.write(QString("[User]\nProfileID=%1\nPageID=id%1\n").arg(id).toUtf8());
    }

    QProcess peerglow;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", dir.path() + "/run");
    environment.insert("HOME", dir.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    peerglow.setProcessEnvironment(environment);
    peerglow.setStandardErrorFile(QProcess::nullDevice());
    peerglow.start(dir.path() + "/bin/peerglow", {"-hidden"});
    QElapsedTimer clock;
    clock.start();
    std::printf("minute  resident_kb  requests\n");
    std::vector<TSample> samples;
    for (int tick = 1; clock.elapsed() < minutes * 60000LL; ++tick) {
        QThread::msleep(TickMs);
        api.SetPeople(PeopleAt(tick, pictures, accelerated));
        if (tick % 10 != 0) // a sample every 30 seconds
            continue;
        samples.push_back({clock.elapsed() / 60000.0, ResidentKb(QString::number(peerglow.processId()))});
        std::printf("%6.1f  %11ld  %8zu\n", samples.back().Minute, samples.back().ResidentKb, api.Requests().size());
        std::fflush(stdout);
    }
    const double slope = SecondHalfSlope(samples, minutes);
    std::printf("second half: %.2f MB an hour, %.2f MB over its %.1f minutes\n", slope, slope * minutes / 120.0,
                minutes / 2.0);
    peerglow.terminate();
    peerglow.waitForFinished(10000);
    return 0;
}
