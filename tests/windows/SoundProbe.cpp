// Plays a file twice through the program's sound player and writes how that went, in a process
// of its own: Wine 8 faults in its own threads when a process that played through DirectShow ends.
//   sound_probe FILE OUT      OUT gets, for each play, "started" or "not started", then "ended"
//                             or "playing"
#include "desktop/SoundPlayer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSaveFile>

namespace {
void RunEventsFor(int ms, const TSoundPlayer* untilDone = nullptr)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired() && (!untilDone || untilDone->Playing()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}
}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3)
        return 2;
    TSoundPlayer player;
    player.SetFileName(arguments[1]);
    player.Open();
    QByteArray report;
    // Twice: the second play shows a player plays again, and a new Wine prefix's first sound
    // may not reach the output at all.
    for (int play = 0; play < 2; ++play) {
        player.Play();
        report += player.Playing() ? "started\n" : "not started\n";
        RunEventsFor(20000, &player);
        report += player.Playing() ? "playing\n" : "ended\n";
        // The sound's last part may still be on its way out when its device has closed.
        RunEventsFor(1000);
    }
    QSaveFile out(arguments[2]);
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    out.write(report);
    return out.commit() ? 0 : 1;
}
