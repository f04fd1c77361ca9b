// The sound machinery, in a module of its own that the program loads at its first sound: Qt
// Multimedia and what it brings (GStreamer, PulseAudio, codecs) cost megabytes and dozens of
// libraries to a program that plays two short sounds a few times a day.

#include "SoundModule.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

// A player is made for each sound and let go once it has played: one kept for minutes plays
// silence (Qt 6.4 with GStreamer), and an idle one costs megabytes.
extern "C" Q_DECL_EXPORT QObject* PeerglowPlaySound(const QString& file)
{
    if (QMediaDevices::audioOutputs().isEmpty())
        return nullptr;
    auto* player = new QMediaPlayer;
    player->setAudioOutput(new QAudioOutput(player));
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player, [player](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
            player->deleteLater();
    });
    QObject::connect(player, &QMediaPlayer::errorOccurred, player, &QObject::deleteLater);
    player->setSource(QUrl::fromLocalFile(file));
    player->play();
    return player;
}
