#include "SoundPlayer.h"

#include "sound/SoundModule.h"
#include "support/Directories.h"

#include <QFileInfo>
#include <QLibrary>

namespace {
// Loaded once, when first wanted, and kept for the program's life.
TPlaySound PlaySoundFunction()
{
    static const TPlaySound play = [] {
        QLibrary module(SoundModulePath());
        return reinterpret_cast<TPlaySound>(module.resolve(PlaySoundSymbol));
    }();
    return play;
}
}

TSoundPlayer::~TSoundPlayer()
{
    Release();
}

void TSoundPlayer::Open()
{
    const QFileInfo file(FFileName);
    FOpen = file.isFile() && file.isReadable();
}

void TSoundPlayer::Play()
{
    if (!FOpen)
        return;
    const TPlaySound play = PlaySoundFunction();
    if (!play)
        return;
    Release(); // a sound still playing starts again from its beginning
    FPlayer = play(FFileName);
}

void TSoundPlayer::Release()
{
    if (FPlayer) {
        QMetaObject::invokeMethod(FPlayer, "stop");
        FPlayer->deleteLater();
    }
    FPlayer.clear();
}
