#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

// One notification sound. Opening only checks the file: a missing one leaves the player closed,
// and playing a closed player does nothing. The media machinery is a module loaded at the first
// sound played. No audio device, or no module: nothing is played, quietly.
class TSoundPlayer {
public:
    TSoundPlayer() = default;
    ~TSoundPlayer();
    TSoundPlayer(const TSoundPlayer&) = delete;
    TSoundPlayer& operator=(const TSoundPlayer&) = delete;

    void SetFileName(const QString& path) { FFileName = path; }
    // Opening an open player opens it again.
    void Open();
    bool IsOpen() const { return FOpen; }
    void Play();
    // A sound is being played now.
    bool Playing() const { return !FPlayer.isNull(); }

private:
    void Release();

    QString FFileName;
    bool FOpen = false;
    QPointer<QObject> FPlayer;
};
