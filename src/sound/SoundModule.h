#pragma once

#include <QObject>
#include <QString>

// What the program finds in the sound module, by this name.
inline constexpr char PlaySoundSymbol[] = "PeerglowPlaySound";
// Starts playing the file once; the player deletes itself when done, and stops when deleted
// earlier. nullptr when there is no audio output.
using TPlaySound = QObject* (*)(const QString& file);
